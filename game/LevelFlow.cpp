#include "game/LevelFlow.h"

#include "base/VuDebug.h"
#include "base/VuVec2.h"
#include "base/VuXmlParser.h"
#include "game/DataFileRules.h"
#include "game/FrameDriver.h"
#include "game/Globals.h"
#include "game/Progression.h"
#include "game/WallClock.h"
#include "game/fluid/Dude.h"
#include "game/fluid/Fire.h"
#include "game/fluid/Fluid.h"
#include "game/fluid/Hut.h"
#include "game/fluid/Truck.h"
#include "game/resources/Snd.h"
#include "game/scripting/Scripting.h"
#include "game/threads/SimThread.h"
#include "game/world/Body.h"
#include "game/world/Joint.h"
#include "game/world/Target.h"
#include "game/world/World.h"

namespace
{
const int SETTLE_STEPS = 16;

// Everything below rebuilds or destroys physics bodies and resets the
// water, which the simulation thread may be stepping right now (a menu
// command or a script can land here at any point of a frame): the running
// step is collected first, and the frame's own waits then find none.
void settleFluidStep()
{
    if (isFluidStepRunning())
        finishFluidStep();
}

void restartClocks()
{
    resetWallClock();
    gWallClock = 0.0f;
}

void startSequence(char const* script)
{
    settleFluidStep();
    gState = STATE_SCRIPTED;
    if (gWorld)
        gWorld->clear();
    if (gFire)
        gFire->init();
    if (gScripting)
        gScripting->load(script);
}
} // namespace

bool openLevel(VuString const& file, VuXmlParser& level)
{
    VuString path = getPath(file);
    VuString why;
    if (DataFileRules::readLevel(path, level, why))
        return true;
    // The level in play, or the page, stays as it was rather than start an
    // empty level that never clears.
    VuDebug::errorLine(VuString("Couldn't load level ") + path + DataFileRules::refusalNote(why));
    return false;
}

void playLevel(VuString const& file, VuXmlParser& level)
{
    gCurrentLevel = file;
    if (gWorld)
        gWorld->loadLevel(level);
    resetLevel();
    gState = STATE_PLAY;
    if (gSnd && gProgression)
        gSnd->setWorldMusic(getPath(VuString("data/worlds/") + (gProgression->world + 1) + "/music.ogg"));
}

// The singletons are checked one by one: a game that is only partly set up
// (a tool, a test of one part) restarts what it has.
void resetLevel()
{
    settleFluidStep();
    if (!gWorld)
        return;

    for (int i = 0; i < Device::MAX_TOUCHES; i++)
    {
        if (gGrabConvex[i])
            releaseBody(gGrabConvex[i]);
    }

    // One rebuild of every body: the joints' physics joints went with the
    // old bodies, their creak channels are given back and taken anew.
    for (Body* body : gWorld->bodies)
        body->loadFromProperties();
    for (Joint* joint : gWorld->joints)
        joint->disconnect();
    for (Joint* joint : gWorld->joints)
        joint->connect();

    while (gWorld->rocks.getCount() > 0)
        gWorld->destroyRock(gWorld->rocks[0]);

    for (Target* target : gWorld->targets)
        target->init();
    for (Dude* dude : gWorld->dudes)
        dude->setInitialPos(dude->initialPos);
    for (Hut* hut : gWorld->huts)
        hut->init();

    if (gFluid)
        gFluid->init(VuVec2(0.0f, 0.0f));
    if (gTruck)
        gTruck->init();
    if (gFire)
        gFire->init();

    gTime = 0.0f;
    restartClocks();
    if (gScripting)
        gScripting->load(gWorld->properties.getString("script"));

    for (int i = 0; gTruck && i < SETTLE_STEPS; i++)
        gTruck->update();

    gCanComplete = false;
    // A restart during the count-out must not clear the new run early, and
    // a frozen level starts again running.
    gFrameDriver.winTimer = 0.0f;
    gFrameDriver.freeze = false;
}

void startMovie()
{
    startSequence("data/movie/intro.lua");
    if (gSnd)
        gSnd->playMusic(getPath("data/snd/intro.ogg"), 1.0f, false);
    restartClocks();
}

void startAbout()
{
    startSequence("data/about/about.lua");
    restartClocks();
}

void startDone()
{
    startSequence("data/done/done.lua");
    restartClocks();
}
