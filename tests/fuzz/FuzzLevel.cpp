#include "fuzz/FuzzSupport.h"
#include "game/Globals.h"
#include "game/TouchControl.h"
#include "game/world/World.h"
#include "platform/linux/HeadlessGlContext.h"
#include "support/LevelPhysics.h"
#include "support/SilentDevice.h"
#include "support/TestDevice.h"

namespace
{
struct Scene
{
    HeadlessGlContext gl;
    // No data folder: every image a level names falls back to the default
    // texture at once, so that the fuzzer spends its time in the loader and
    // the physics rather than in decoding the same background again and
    // again.
    support::TestDevice device{"/nonexistent-dribbo-data"};

    Scene()
    {
        // Bodies build vertex buffers: the loader needs a GL context.
        gl.create(16, 16);
        gl.makeCurrent();
        support::useSilentDevice(device);
        gFluid = nullptr;
    }
};
} // namespace

// A level as the game loads it, then a few physics steps: hostile numbers
// that pass the loader must not trip the physics library later.
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    fuzz::quiet();
    static Scene sScene;

    support::startLevelPhysics(support::BODIES_NEVER_SLEEP);

    fuzz::InputStream in(data, size);
    gWorld->loadLevel(in.stream, int(size));
    for (int i = 0; i < 4; i++)
        TouchControl::stepPhysics();

    support::stopLevelPhysics();
    return 0;
}
