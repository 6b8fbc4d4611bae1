#pragma once

#include "base/VuArray.h"
#include "base/VuString.h"
#include "base/VuVec2.h"
#include "game/scripting/ScriptQuota.h"
#include "game/scripting/ScriptShare.h"
#include "game/scripting/ScriptStepWork.h"
#include "script/VuScript.h"

class VuRenderer;

// The game's one script host (gScripting): runs the level script, the intro
// movie, the about page or the ending, one at a time, with the game's
// functions registered in it. It owns what the script loads by name, the
// quotas on what the functions make for it, and the per-frame state those
// functions share. Main thread only.
class Scripting : public VuScript
{
public:
    class Resource;
    class Texture;
    class Sound;

    // Registers the functions a script may call in each fresh state; the
    // game hands in registerScriptApi (ScriptApi.h), which works on the host
    // it is given, so the host itself needs to know none of them.
    typedef void (*Registrar)(Scripting* host);

    explicit Scripting(Registrar registrar);
    ~Scripting();

    // Replaces the running script with the one at path (data-relative); ""
    // leaves no script and succeeds.
    bool load(VuString const& path);
    void unload();
    // The script's "frame", with the scripted touches aged by one frame.
    void tick();
    void drawFirst(VuRenderer* renderer);
    void draw(VuRenderer* renderer);
    void drawOnTop(VuRenderer* renderer);
    // After the frame's physics step: the step's work on the bodies the
    // script changed (ScriptStepWork) goes into the script's share of the
    // frame like its entries' own time.
    void takeStepWork();

    // The first resource of that name and type; null when there is none.
    Resource* findResource(VuString const& name, int type) const;

    // The path of the running script ("" when none).
    VuString const& getScriptPath() const { return mPath; }
    // What the script has taken of its frames' time.
    ScriptShare const& getShare() const { return mShare; }

    enum
    {
        MAX_SCRIPT_TOUCHES = 8
    };

    bool loaded;
    VuArray<Resource*> resources;
    VuRenderer* renderer;
    float cameraX;
    float cameraY;
    float cameraZoom;
    bool touchDown[MAX_SCRIPT_TOUCHES];
    bool touchWasDown[MAX_SCRIPT_TOUCHES];
    VuVec2 touchPos[MAX_SCRIPT_TOUCHES];
    // What the natives may still make, load and draw for this script.
    ScriptQuota quota;
    // The bodies the natives changed for it, whose contacts the physics
    // step then resolves.
    ScriptStepWork stepWork;

private:
    Scripting(Scripting const&) = delete;
    Scripting& operator=(Scripting const&) = delete;

    // Calls the entry point when the script defines it, on the script's
    // share of the frame; its first error after a load is printed. One that
    // ran out of instructions is not called again until the next load, and
    // nor is any once the script has taken more than its share.
    void run(int entry);
    void runEntry(int entry);
    // Adds what the state took since the share was last taken to the
    // script's share; past the share the script is stopped, with one line
    // naming the entry that crossed.
    void takeShare(int entry);
    // Takes seconds of work done for the script into its share; past the
    // share it is stopped, the line naming what crossed.
    void takeWork(double seconds, char const* what);
    void runDraw(int entry, VuRenderer* renderer);
    // A frame's entries share one fence and one share of the frame: an
    // entry point that comes round again begins the next frame's.
    void shareFence(int entry);

    Registrar mRegistrar;
    VuString mPath;
    unsigned mReported;    // one bit per entry point whose error was printed
    unsigned mOutOfBudget; // one bit per entry point stopped by the instruction budget
    unsigned mFenceEntries; // one bit per entry point run in the fence's window
    ScriptShare mShare;
    // The state's seconds (getStateSeconds) the share has taken: a load's
    // own are left to the fence.
    double mShareMark;
};
