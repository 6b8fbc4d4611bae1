#include "base/VuMemory.h"
#include "fuzz/FuzzDataFileDevice.h"
#include "fuzz/FuzzSupport.h"
#include "game/Globals.h"
#include "game/Progression.h"
#include "game/hud/Hud.h"
#include "platform/linux/HeadlessGlContext.h"

#include <cstdlib>

namespace
{
struct Scene
{
    HeadlessGlContext gl;
    fuzz::DataFileDevice device{"data/worlds/1/world.xml"};
    Progression progression;

    Scene()
    {
        // The page's boxes load textures: the reader needs a GL context.
        gl.create(16, 16);
        gl.makeCurrent();
        gDevice = &device;
        gProgression = &progression;
    }
};
} // namespace

// A world file as the menu reads it, then the lookups the menu and the
// --level start make on its page.
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    fuzz::quiet();
    static Scene sScene;
    sScene.device.write(data, size);

    Hud* hud = new (VU_MEM_DEFAULT) Hud;
    hud->loadWorld("data/worlds/1", 0);
    int count = gLevelsInWorld[0];
    if (count < 0 || count != hud->worldBoxes[0].selections.getCount())
        abort();
    for (int i = 0; i < count; i++)
    {
        VuString file = hud->worldBoxes[0].getSelection(i);
        int found = hud->findLevel(0, file);
        if (found >= 0 && (found > i || found >= count))
            abort();
    }
    for (int l = 0; l < LEVELS_PER_WORLD; l++)
        sScene.progression.isLevelAvailable(0, l);
    VU_DELETE(hud);
    return 0;
}
