#include "game/scripting/Scripting.h"

#include "base/VuFileInputStream.h"
#include "base/VuMemory.h"
#include "game/DataFileRules.h"
#include "game/Globals.h"
#include "game/WallClock.h"
#include "game/scripting/ScriptResource.h"

#include <cstring>

namespace
{
enum
{
    ENTRY_INIT,
    ENTRY_FRAME,
    ENTRY_DRAW_FIRST,
    ENTRY_DRAW,
    ENTRY_DRAW_ON_TOP
};

char const* const sEntryNames[] = {"init", "frame", "drawFirst", "draw", "drawOnTop"};

const unsigned ALL_ENTRIES = (1u << (ENTRY_DRAW_ON_TOP + 1)) - 1;

// A sequence's script draws the whole scene; a level's draws over the
// level's own.
int screensToFill()
{
    return gState == STATE_SCRIPTED ? ScriptQuota::MAX_SEQUENCE_SCREENS : ScriptQuota::MAX_PLAY_SCREENS;
}
} // namespace

Scripting::Scripting(Registrar registrar)
    : loaded(false), renderer(nullptr), cameraX(0.0f), cameraY(0.0f), cameraZoom(1.0f), mRegistrar(registrar),
      mReported(0), mOutOfBudget(0), mFenceEntries(0), mShareMark(0.0)
{
    // The fence and the frame share read one clock, the game's, so that
    // the tests that drive it drive both.
    setClock(readMonotonicClock);
    for (int i = 0; i < MAX_SCRIPT_TOUCHES; i++)
    {
        touchDown[i] = false;
        touchWasDown[i] = false;
        touchPos[i] = VuVec2(0.0f, 0.0f);
    }
}

Scripting::~Scripting()
{
    unload();
}

bool Scripting::load(VuString const& path)
{
    for (int i = 0; i < MAX_SCRIPT_TOUCHES; i++)
    {
        touchDown[i] = false;
        touchWasDown[i] = false;
    }
    unload();
    mReported = 0;
    mOutOfBudget = 0;
    quota.reset();
    if (!init())
        return false;
    userData = this;
    // The chunk and init share a fence with the entries that follow until
    // an entry point comes round again: a load and the frame it falls in
    // hold it no longer than a fence.
    startFenceWindow();
    mFenceEntries = 0;
    mShare.reset();
    stepWork.reset();
    quota.startFrame(screensToFill());
    if (path.getLength() == 0)
        return true;
    setLogName(path);

    // Read by the rules the start check reads the sequences' scripts by: a
    // file past a script's bound is refused before it is read, and the
    // level plays without it.
    VuFileInputStream file;
    // Every line about the script, these included, goes through its log:
    // its budget, a line's length, the error stream. What stopped the chunk
    // comes back cut to that length (a chunk may raise megabytes).
    VuString why;
    if (!DataFileRules::openScript(file, getPath(path), why))
    {
        log(VuString("Could not load script: ") + path + DataFileRules::refusalNote(why));
        return false;
    }
    double chunkStart = getStateSeconds();
    if (!DataFileRules::runScript(*this, file, path, why))
    {
        log(VuString("Error compiling script: ") + why);
        return false;
    }
    double chunkSeconds = getStateSeconds() - chunkStart;
    if (mRegistrar)
        mRegistrar(this);
    mPath = path;
    // A failing init leaves the script loaded: its other entry points may
    // still work. Init is outside the script's share: it decodes the
    // script's textures and sounds once, as the level's own load does (the
    // about page's takes 40 to 170 ms), and the fence holds it. The chunk's
    // compile and its first run are the script's own work, as its entries
    // are, and count in the share of the frame they fall in: a chunk that
    // takes the compiler most of a fence is stopped like a slow entry.
    runEntry(ENTRY_INIT);
    loaded = true;
    mShareMark = getStateSeconds() - chunkSeconds;
    return true;
}

void Scripting::unload()
{
    for (Resource* resource : resources)
        VU_DELETE(resource);
    resources.clear();
    loaded = false;
    mPath = VuString("");
    // A script that switched the player's controls off must not leave them
    // off once it is gone.
    gControlsEnabled = true;
}

void Scripting::tick()
{
    for (int i = 0; i < MAX_SCRIPT_TOUCHES; i++)
    {
        touchWasDown[i] = touchDown[i];
        touchDown[i] = false;
    }
    if (!loaded)
        return;
    shareFence(ENTRY_FRAME);
    // The store is the host's entry into the state, on the script's share
    // like the frame it is for; a script stopped for good needs no time.
    if (mOutOfBudget != ALL_ENTRIES)
        setGlobalFloat(VuString("time"), gWallClock);
    run(ENTRY_FRAME);
}

void Scripting::drawFirst(VuRenderer* r)
{
    runDraw(ENTRY_DRAW_FIRST, r);
}

void Scripting::draw(VuRenderer* r)
{
    runDraw(ENTRY_DRAW, r);
}

void Scripting::drawOnTop(VuRenderer* r)
{
    runDraw(ENTRY_DRAW_ON_TOP, r);
}

Scripting::Resource* Scripting::findResource(VuString const& name, int type) const
{
    for (Resource* resource : resources)
    {
        if (strcmp(resource->name.getCString(), name.getCString()) == 0)
            return resource->type == type ? resource : nullptr;
    }
    return nullptr;
}

void Scripting::runDraw(int entry, VuRenderer* r)
{
    if (!loaded)
        return;
    shareFence(entry);
    renderer = r;
    quota.startDrawing();
    cameraX = 0.0f;
    cameraY = 0.0f;
    cameraZoom = 1.0f;
    run(entry);
    renderer = nullptr;
}

void Scripting::shareFence(int entry)
{
    unsigned bit = 1u << entry;
    if (mFenceEntries & bit)
    {
        startFenceWindow();
        mFenceEntries = 0;
        mShare.startFrame(readMonotonicClock());
        quota.startFrame(screensToFill());
    }
    mFenceEntries |= bit;
}

void Scripting::run(int entry)
{
    if (!(mOutOfBudget & (1u << entry)))
        runEntry(entry);
    takeShare(entry);
}

void Scripting::takeShare(int entry)
{
    // Whatever the host's calls into the state took since the share was
    // last taken: the entry's look-up and call, a store made for it, the
    // collections they ended with.
    double spent = getStateSeconds() - mShareMark;
    mShareMark += spent;
    takeWork(spent, sEntryNames[entry]);
}

void Scripting::takeStepWork()
{
    if (!loaded || !gPhysWorld || mOutOfBudget == ALL_ENTRIES)
        return;
    takeWork(stepWork.price(*gPhysWorld), "the physics step");
}

void Scripting::takeWork(double seconds, char const* what)
{
    // Nothing taken changes nothing: the share is judged when it grows.
    if (seconds <= 0.0)
        return;
    double now = readMonotonicClock();
    if (mShare.take(seconds, now) || mOutOfBudget == ALL_ENTRIES)
        return;
    // Taking more than its share frame after frame, the script would drag
    // the game down for the rest of the level: the level goes on without it.
    mOutOfBudget = ALL_ENTRIES;
    gControlsEnabled = true;
    log(VuString("Script error in ") + what + " of " + mPath + ": over its share of the frame, " +
        int(ScriptShare::SHARE * ScriptShare::WINDOW * 1000.0 + 0.5) + " ms in " + int(ScriptShare::WINDOW) +
        " frames");
}

void Scripting::runEntry(int entry)
{
    unsigned bit = 1u << entry;
    if (mOutOfBudget & bit)
        return;
    VuString name(sEntryNames[entry]);
    VuString error;
    if (hasFunction(name))
    {
        if (call(name, error))
            return;
    }
    else if (!ranOutOfInstructions())
    {
        return;
    }
    gControlsEnabled = true;
    // An entry that ran out would run out again in every frame and take the
    // frame's time with it: the rest of this run goes on without it.
    if (ranOutOfInstructions())
    {
        mOutOfBudget |= bit;
        if (error.getLength() == 0)
            error = VuString("instruction budget spent while looking it up");
    }
    if (mReported & bit)
        return;
    mReported |= bit;
    log(VuString("Script error in ") + name + " of " + mPath + ": " + error);
}
