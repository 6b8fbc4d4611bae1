#include "game/Game.h"

#include "base/VuInput.h"
#include "base/VuTimer.h"
#include "base/VuVec3.h"
#include "game/FixedStep.h"
#include "game/FrameDriver.h"
#include "game/FrameProfile.h"
#include "game/GameRules.h"
#include "game/Globals.h"
#include "game/KeyCommands.h"
#include "game/Loading.h"
#include "game/SceneRenderer.h"
#include "game/WallClock.h"
#include "game/fluid/Dude.h"
#include "game/fluid/Fire.h"
#include "game/fluid/Fluid.h"
#include "game/fluid/Hut.h"
#include "game/fluid/Liana.h"
#include "game/fluid/Rock.h"
#include "game/fluid/Smoke.h"
#include "game/fluid/Truck.h"
#include "game/hud/Hud.h"
#include "game/resources/Snd.h"
#include "game/scripting/Scripting.h"
#include "game/threads/DrawThread.h"
#include "game/threads/SimThread.h"
#include "game/world/Joint.h"
#include "game/world/World.h"
#include "gfx/VuViewport.h"

#include <box2d/b2_world.h>

#include <cmath>

bool gDeveloperKeys = false;

FrameDriver gFrameDriver;

FrameDriver::FrameDriver()
{
    reset();
}

void FrameDriver::reset()
{
    unloadSplash = true;
    winTimer = 0.0f;
    freeze = false;
    touchControl = TouchControl();
}

namespace
{
const int LOADING_FRAMES = 19;

bool listed(Device::Input const& input, int slot)
{
    for (int k = 0; k < input.touchCount; k++)
    {
        if (input.touchList[k] == slot)
            return true;
    }
    return false;
}

void list(Device::Input& input, int slot)
{
    if (!listed(input, slot) && input.touchCount < Device::MAX_TOUCHES)
        input.touchList[input.touchCount++] = slot;
}

// A projected point that is no number, or lies more than a screen beyond
// the screen's edges, cannot be a touch (and its cast to int would be
// undefined).
bool onScreen(VuVec3 const& p)
{
    int x0, y0, x1, y1;
    gViewport->getBounds(x0, y0, x1, y1);
    float w = float(x1 - x0);
    float h = float(y1 - y0);
    return std::isfinite(p.x) && std::isfinite(p.y) && p.x >= float(x0) - w && p.x <= float(x1) + w &&
           p.y >= float(y0) - h && p.y <= float(y1) + h;
}

// The script's touches as device touches: pressed on their first frame,
// held while the script keeps touching, released on the frame after.
void injectScriptedTouches(Device::Input& input)
{
    Scripting& s = *gScripting;
    for (int i = 0; i < Scripting::MAX_SCRIPT_TOUCHES; i++)
    {
        if (s.touchDown[i])
        {
            VuVec3 p = gViewport->project(VuVec3(s.touchPos[i].x, s.touchPos[i].y, 0.0f));
            if (!onScreen(p))
                continue;
            input.touchPos[i][0] = int(p.x);
            input.touchPos[i][1] = int(p.y);
            input.touchHeld[i] = true;
            input.touchActive[i] = true;
            input.touchPressed[i] = !s.touchWasDown[i];
            list(input, i);
        }
        else if (s.touchWasDown[i])
        {
            input.touchActive[i] = false;
            input.touchHeld[i] = false;
            input.touchPressed[i] = false;
            input.touchReleased[i] = true;
            list(input, i);
        }
    }
}

// The script's tick ages its touches; on frames without a tick they age
// here, so a touch held when the script stopped ticking is let go.
void ageScriptedTouches()
{
    Scripting& s = *gScripting;
    for (int i = 0; i < Scripting::MAX_SCRIPT_TOUCHES; i++)
    {
        s.touchWasDown[i] = s.touchDown[i];
        s.touchDown[i] = false;
    }
}

void winAndLossTest()
{
    Fire& fire = *gFire;
    // A level is complete once it has had a fire and every fire is out.
    if (!gCanComplete && fire.pointCount >= 1)
        gCanComplete = true;
    bool complete = gCanComplete && GameRules::firesOut(fire.points, fire.pointCount);
    if (complete)
        gFrameDriver.winTimer += FIXED_STEP;
    if (GameRules::cleared(gFrameDriver.winTimer))
    {
        gFrameDriver.winTimer = 0.0f;
        gState = STATE_CLEARED;
        Dude::cleared();
    }
    if (GameRules::failed(gTruck->canEmit(), gFluid->count, complete))
    {
        gState = STATE_FAILED;
        Dude::failed();
    }
}

void updateActors()
{
    for (Dude* dude : gWorld->dudes)
        dude->update();
    for (Hut* hut : gWorld->huts)
        hut->update();
    // A rock's body changes wait in the physics queue while a step runs.
    for (int i = 0; i < gWorld->rocks.getCount(); i++)
        gWorld->rocks[i]->update();
}

void endFrame(Device& device)
{
    device.input = gOriginalDevice.input;
    if (gInput)
        gInput->clearKeyEvents();
}
} // namespace

void gameFrame(Device& device)
{
    gFrame += 1;
    gTime += FIXED_STEP;

    if (gFrame <= LOADING_FRAMES)
    {
        load();
        drawLoadingScreen();
        if (gInput)
            gInput->clearKeyEvents();
        return;
    }

    if (gFrameDriver.unloadSplash)
    {
        releaseLoading();
        gFrameDriver.unloadSplash = false;
    }

    gWallClock = readWallClock();
    gOriginalDevice.input = device.input;

    if (gState != STATE_PLAY)
        gControlsEnabled = true;
    else if (!gControlsEnabled)
        device.clearInput();

    injectScriptedTouches(device.input);

    keyFiresOut();

    // A freeze belongs to the level in play: the pause page, the level's
    // end and the menu all drop it.
    if (gState != STATE_PLAY)
        gFrameDriver.freeze = false;
    bool levelState = gState == STATE_PLAY || gState == STATE_CLEARED || gState == STATE_FAILED;
    gPaused = levelState ? gFrameDriver.freeze : true;

    gHud->update();

    for (Liana* liana : gWorld->lianas)
        liana->update();
    for (Joint* joint : gWorld->joints)
        joint->update();

    startFluidMesh();

    if (!gPaused)
    {
        gFluid->bringOutTheDead();
        keyBoomHeight();
        gTruck->update();
    }

    // Gravity is set before the step starts: the worker reads gGravity.
    gGravity = VuVec2(0.0f, -0.001f);
    gPhysWorld->SetGravity(b2Vec2(0.0f, -4.0f));

    if (!gPaused)
        startFluidStep();

    keyCameraEffects();

    FrameProfile& profile = gFrameProfile;
    double t0 = VuTimer::getMonotonicSeconds();
    if ((gState == STATE_PLAY && !gPaused) || gState == STATE_SCRIPTED)
        gScripting->tick();
    else
        ageScriptedTouches();
    double t1 = VuTimer::getMonotonicSeconds();
    profile.script += t1 - t0;

    gSnd->update();
    gSmoke->update();
    gWaterSmoke->update();

    // A frozen level counts no time towards its clearing.
    if (gState == STATE_PLAY && !gPaused)
        winAndLossTest();

    if (!gPaused)
    {
        t0 = VuTimer::getMonotonicSeconds();
        updateActors();
        t1 = VuTimer::getMonotonicSeconds();
        profile.actors += t1 - t0;
        if (!gSimThread)
        {
            runInlineFluidStep();
            profile.simStep = profile.simStep + (VuTimer::getMonotonicSeconds() - t1);
        }
    }

    t0 = VuTimer::getMonotonicSeconds();
    renderScene();
    profile.scene += VuTimer::getMonotonicSeconds() - t0;

    if (!gPaused)
        waitFluidQueries();
    t0 = VuTimer::getMonotonicSeconds();
    gFire->update();
    profile.actors += VuTimer::getMonotonicSeconds() - t0;
    if (!gPaused)
        finishFluidStep();

    TouchControl& touch = gFrameDriver.touchControl;
    if (gState != STATE_PLAY)
        touch.dropRoles();
    if (gState == STATE_PLAY && !gPaused)
    {
        t0 = VuTimer::getMonotonicSeconds();
        touch.update(device.input, *gTruck, gHud->gaugePos);
        TouchControl::stepPhysics();
        // What the step did for the script's changes is on its share.
        gScripting->takeStepWork();
        profile.touchPhysics += VuTimer::getMonotonicSeconds() - t0;
    }

    keyEndOfFrame();

    endFrame(device);
    profile.frames++;
}
