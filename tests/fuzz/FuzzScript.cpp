#include "base/VuMemory.h"
#include "fuzz/FuzzScratchFile.h"
#include "fuzz/FuzzSupport.h"
#include "game/Globals.h"
#include "game/fluid/Fire.h"
#include "game/fluid/Fluid.h"
#include "game/fluid/Truck.h"
#include "game/hud/Hud.h"
#include "game/resources/Snd.h"
#include "game/scripting/ScriptApi.h"
#include "game/scripting/Scripting.h"
#include "game/threads/PhysicsQueue.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuViewport.h"
#include "platform/linux/HeadlessGlContext.h"
#include "support/ClassSounds.h"
#include "support/LevelPhysics.h"
#include "support/RenderScene.h"
#include "support/SharedResources.h"
#include "support/SoundScene.h"
#include "support/TestDevice.h"

namespace
{
// A fence far below a second: the fuzzer's timeout of a few seconds then
// stands for an entry that ran past its fence by more than a small factor,
// on a machine busy with every other fuzzer too.
double const TIME_FENCE = 0.05;

// A level in play as the game's host sees it: the world with its physics,
// fire, water, the truck, the HUD, a sound manager and the shared render
// resources. The script lies in a scratch folder as "scratch/fuzz.lua";
// there is no other data but the game's shaders, so that every image and
// sound the script loads falls back at once and the time goes to the host,
// its sandbox and its API (the decoders have fuzzers of their own).
struct Scene
{
    HeadlessGlContext gl;
    fuzz::ScratchFile file{"fuzz.lua"};
    support::TestDevice device = support::fixtureDataDevice(file.folder());
    Snd snd;
    support::SharedResources resources;
    VuViewport viewport;
    VuRenderer renderer;

    Scene()
    {
        gl.create(64, 64);
        gl.makeCurrent();
        device.scratch = file.folder();
        gDevice = &device;
        gWorldMaxX = 4.0f / 3.0f;
        gWorldMaxY = 1.0f;
        support::startLevelPhysics(support::BODIES_NEVER_SLEEP);
        support::startLoopbackSnd(snd);
        resources.start();
        gFire = new (VU_MEM_DEFAULT) Fire;
        gFluid = new (VU_MEM_DEFAULT) Fluid(false);
        gFluid->init(VuVec2(0.0f, 0.0f));
        gTruck = new (VU_MEM_DEFAULT) Truck;
        gTruck->init();
        gHud = new (VU_MEM_DEFAULT) Hud;
        support::orthoView(viewport);
        gViewport = &viewport;
        support::startRenderer(renderer, viewport);
        gScripting = new (VU_MEM_DEFAULT) Scripting(registerScriptApi);
        gScripting->setTimeFence(TIME_FENCE);
        gState = STATE_PLAY;
    }
};

// Made on the first call, gone at exit.
Scene& scene()
{
    static Scene sScene;
    return sScene;
}
} // namespace

// The level is built before the fuzzing starts, out of the first input's
// time: decoding the game's sounds under the sanitizers takes seconds on a
// busy machine.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet();
    scene();
    return 0;
}

// A level script as the game runs it: loaded by the host (its chunk and its
// init run), then a frame of play and the three draw entry points. Whatever
// the text does, with every library function and every function of the
// game's API at hand, each entry must end within its budget and its fence,
// the process must stay within the fuzzer's memory limit, and the level must
// stay whole.
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    fuzz::quiet();
    Scene& level = scene();
    level.file.write(data, size);

    gState = STATE_PLAY;
    gScripting->load(VuString("scratch/fuzz.lua"));
    gScripting->tick();
    applyPhysicsChanges();
    gScripting->drawFirst(&level.renderer);
    gScripting->draw(&level.renderer);
    gScripting->drawOnTop(&level.renderer);
    // What the script made goes with it, as at a restart.
    gScripting->load(VuString(""));
    gWorld->clear();
    gFire->init();
    return 0;
}
