#pragma once

#include "base/VuArray.h"
#include "base/VuString.h"
#include "base/VuVec2.h"
#include "script/VuScript.h"

class VuRenderer;

// The game's one script host (gScripting): runs the level script, the intro
// movie, the about page or the ending, one at a time, with the game's
// functions registered in it.
class Scripting : public VuScript
{
public:
    class Resource;

    Scripting();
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
};
