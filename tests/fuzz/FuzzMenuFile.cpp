/*
 * Feeds fuzzed text to the menu's reader as a file on a device, then asks each box about every
 * selection it read.
 */
#include "base/VuMemory.h"
#include "fuzz/FuzzDataFileDevice.h"
#include "fuzz/FuzzSupport.h"
#include "game/Globals.h"
#include "game/hud/Hud.h"

#include <cstdlib>

// game.xml as the menu reads it into its boxes, then the boxes' lookups.
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    fuzz::quiet();
    static fuzz::DataFileDevice sDevice("data/game.xml");
    gDevice = &sDevice;
    sDevice.write(data, size);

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
            // Commands may repeat, so the lookup may stop at an earlier twin: for selection 3 an
            // index of 1 passes, 4 aborts.
            if (box->getIndex(command) > i)
                abort();
            box->getNext(command);
        }
    }
    VU_DELETE(hud);
    return 0;
}
