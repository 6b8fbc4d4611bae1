/*
 * Builds the game's singletons in one call, then spreads their further set-up over numbered frames
 * behind a progress bar. gameInit fills the globals, creates the objects, hooks them to the scene
 * renderer and starts the workers, so it has to run before load or drawLoadingScreen. Those two
 * both read gFrame: one picks its step from it, the other how many dots are lit. releaseLoading
 * ends the phase and holds it to a minimum length.
 */
#include "game/Game.h"

#include "base/VuMemory.h"
#include "base/VuVec2.h"
#include "game/FrameDriver.h"
#include "game/GameLog.h"
#include "game/Globals.h"
#include "game/KeyCommands.h"
#include "game/Loading.h"
#include "game/Progression.h"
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
#include "game/resources/ResourceManager.h"
#include "game/resources/Snd.h"
#include "game/resources/TexRect.h"
#include "game/scripting/ScriptApi.h"
#include "game/scripting/Scripting.h"
#include "game/threads/DrawThread.h"
#include "game/threads/Workers.h"
#include "game/world/Body.h"
#include "game/world/Handle.h"
#include "game/world/Joint.h"
#include "game/world/World.h"
#include "gfx/VuRenderer.h"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

namespace
{
const float STARTUP_WAIT = 2.0f;
const float STARTUP_WAIT_STEP = 0.1f;
// One dot for each of load's steps, frames 5 to 15. A step added there needs this count raised
// too, or the bar is full before loading ends.
const int BAR_SEGMENTS = 11;
const int BAR_FIRST_FRAME = 5; // segment i is lit once gFrame - 5 > i

// This and the hooks below look their global up at each call and test it, so a missing object
// draws nothing; without a HUD the menu counts as invisible.
float hudMenuAlpha()
{
    return gHud ? gHud->mainBox.alpha : 0.0f;
}

void hudRender(VuRenderer* r)
{
    if (gHud)
        gHud->render(r);
}

void scriptDrawFirst(VuRenderer* r)
{
    if (gScripting)
        gScripting->drawFirst(r);
}

void scriptDraw(VuRenderer* r)
{
    if (gScripting)
        gScripting->draw(r);
}

void scriptDrawOnTop(VuRenderer* r)
{
    if (gScripting)
        gScripting->drawOnTop(r);
}
} // namespace

void gameInit(Device& device, VuInput& input, VuViewport& viewport)
{
    int cpu = device.getCpuCount();
    gameLog(VuString("CPU Count: ") + cpu);
    gameLog(VuString("Model: ") + device.getModel());
    gameLog(VuString("Language: ") + device.getLanguage());
    gameLog(VuString("Phone: ") + (device.isPhone() ? "true" : "false"));
    int workers = workerThreadCountFor(cpu);
    gWorkerThreadCount = workers;

    // Has to come before sound and physics: it sets gMute, which applyMute reads, and nulls
    // gPhysWorld and gStaticPhysBody, which would lose the world if it ran after their creation.
    setGameGlobals(device, input, viewport);
    gFrame = 0;
    gFrameDriver.reset();

    gameLog("Init sound...");
    gSnd = new (VU_MEM_DEFAULT) Snd;
    gSnd->init();
    applyMute();

    gameLog("Init resource manager...");
    gResourceManager = new (VU_MEM_DEFAULT) ResourceManager;

    gameLog("Init progression...");
    gProgression = new (VU_MEM_DEFAULT) Progression;
    gProgression->load();

    gameLog("Init box2d...");
    gPhysWorld = new (VU_MEM_DEFAULT) b2World(b2Vec2(0.0f, -4.0f));
    // Bodies at rest stay simulated instead of sleeping until something wakes them.
    gPhysWorld->SetAllowSleeping(false);
    // A default b2BodyDef describes a static body at the origin, so gravity does not move it; no
    // fixture is added here.
    b2BodyDef ground;
    gStaticPhysBody = gPhysWorld->CreateBody(&ground);

    gameLog("Init world...");
    gWorld = new (VU_MEM_DEFAULT) World;
    gWorld->init();

    gameLog("Init fluid...");
    gFluid = new (VU_MEM_DEFAULT) Fluid(workers > 0);
    gFluid->init(VuVec2(0.0f, 0.0f));

    gameLog("Init smoke...");
    gSmoke = new (VU_MEM_DEFAULT) Smoke;
    gSmoke->life = 1.5f;
    gWaterSmoke = new (VU_MEM_DEFAULT) Smoke;
    gWaterSmoke->drag = 0.95f;
    gWaterSmoke->accel = VuVec2(0.0f, 0.01f);
    gWaterSmoke->life = 0.7f;

    // A null slot means the touch holds nothing; resetLevel releases the body in each gGrabConvex
    // slot that is not null.
    for (int i = 0; i < Device::MAX_TOUCHES; i++)
    {
        gGrabConvex[i] = nullptr;
        gGrabHandle[i] = nullptr;
    }

    // Truck, HUD and fire are only constructed here; their init calls wait for load's frames 5, 14
    // and 9.
    gameLog("Init truck...");
    gTruck = new (VU_MEM_DEFAULT) Truck;
    gameLog("Init HUD...");
    gHud = new (VU_MEM_DEFAULT) Hud;
    gameLog("Init fire...");
    gFire = new (VU_MEM_DEFAULT) Fire;
    gameLog("Init scripting...");
    gScripting = new (VU_MEM_DEFAULT) Scripting(registerScriptApi);
    gameLog("Init renderer...");
    gRenderer = new (VU_MEM_DEFAULT) VuRenderer;

    // The values are matched by position, and the three script hooks share one signature, so
    // swapping them would compile and change the drawing order.
    gSceneHooks = SceneHooks{ hudMenuAlpha, scriptDrawFirst, scriptDraw, scriptDrawOnTop, hudRender };

    // A worker that cannot start leaves the count lower; the fluid stays
    // built for render copies, which works with any count.
    startWorkerThreads(workers);

    gLoading = new (VU_MEM_DEFAULT) TexRect;
    gLoading->init(device.getPath("data/gfx/loading.jpg").getCString(), false, 8);

    // Comes last, so the wait in releaseLoading counts from the end of gameInit, not from its
    // start.
    resetWallClock();
}

// gFrame must pass through 5 to 15 one by one: a skipped number leaves its step undone, a repeated
// one runs it again.
void load()
{
    switch (gFrame)
    {
    case 5:
        gTruck->init();
        break;
    case 6:
        Handle::sInit();
        break;
    case 7:
        Smoke::sInit();
        break;
    case 8:
        Liana::sInit();
        break;
    case 9:
        gFire->init();
        break;
    case 10:
        Body::sInit();
        break;
    case 11:
        Dude::sInit();
        break;
    case 12:
        Hut::sInit();
        break;
    case 13:
        Rock::sInit();
        break;
    case 14:
        gHud->init();
        break;
    case 15:
        Joint::sInit();
        break;
    default:
        break;
    }
}

void drawLoadingScreen()
{
    VuRenderer* r = gRenderer;
    r->resetState();
    r->setViewport(*gViewport);
    if (gLoading)
        gLoading->render(r, VuVec2(gWorldMinX, gWorldMinY), VuVec2(gWorldMaxX, gWorldMaxY), 1.0f);

    VuRenderState state = VuRenderState::blended(&gResourceManager->shader2dTex, &gResourceManager->worldDotsTexture);
    r->setState(state);

    for (int i = 0; i < BAR_SEGMENTS; i++)
    {
        // Centres run from -0.25 to 0.25, so the bar is centred on x = 0. Dots are 0.06 wide but
        // 0.05 apart, so neighbours overlap by 0.01.
        float c = 0.05f * float(i) - 0.25f;
        // At frame 8, 8 - 5 = 3 lights dots 0 to 2, for the steps of frames 5 to 7; from frame 16
        // on all eleven are lit.
        VuVec2 t0 = i < gFrame - BAR_FIRST_FRAME ? VuVec2(0.5f, 0.5f) : VuVec2(0.0f, 0.5f);
        r->drawRect(VuVec2(c - 0.03f, 0.07f), VuVec2(c + 0.03f, 0.13f), t0, t0 + VuVec2(0.5f, 0.5f));
    }
}

void releaseLoading()
{
    VU_DELETE(gLoading);
    // The null makes drawLoadingScreen skip the image if it is called again.
    gLoading = nullptr;
    // A clock at 1.75 s sleeps three times, to about 2.05 s; loading that took longer than 2 s
    // does not wait at all.
    while (readWallClock() < STARTUP_WAIT)
        sleepWallClock(STARTUP_WAIT_STEP);
}
