#include "base/VuMemory.h"
#include "fuzz/FuzzScratchFile.h"
#include "fuzz/FuzzSupport.h"
#include "game/Device.h"
#include "game/Globals.h"
#include "game/Hud.h"

#include <cstdlib>
#include <cstring>

namespace
{
class MenuDevice : public Device
{
public:
    VuString getPath(VuString const& name) override
    {
        if (strcmp(name.getCString(), "data/game.xml") == 0)
            return VuString(file.path().c_str());
        return VuString("/nonexistent-dribbo-data/") + name;
    }
    fuzz::ScratchFile file{"game.xml"};
};
} // namespace

// game.xml as the menu reads it into its boxes, then the boxes' lookups.
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    fuzz::quiet();
    static MenuDevice sDevice;
    gDevice = &sDevice;
    sDevice.file.write(data, size);

    Hud* hud = new (VU_MEM_DEFAULT) Hud;
    hud->readMenuFile();
    GuiBox const* boxes[] = {&hud->mainBox,   &hud->pauseMenu, &hud->clearedBox,
                             &hud->failedBox, &hud->optionsBox, &hud->moreBox};
    for (GuiBox const* box : boxes)
    {
        for (int i = 0; i < box->selections.getCount(); i++)
        {
            VuVec2 min, max;
            box->getSelectBounds(i, min, max);
            VuString command = box->getSelection(i);
            if (box->getIndex(command) > i)
                abort();
            box->getNext(command);
        }
    }
    VU_DELETE(hud);
    return 0;
}
