#include "fuzz/FuzzScratchFile.h"
#include "fuzz/FuzzSupport.h"
#include "platform/linux/Foundation.h"
#include "platform/linux/HeadlessScript.h"
#include "platform/linux/UiApplicationDelegate.h"
#include "support/TouchPassView.h"

namespace
{
// Enough frames for any script the fuzzer grows in reasonable time, and
// the last frame whatever its number.
int const FRAMES_PLAYED = 300;
} // namespace

// The input is a touch script read from a file, then played frame by frame
// into the touch pass, as a headless run would.
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    fuzz::quiet();
    static fuzz::QuietStream sQuiet;
    Foundation::setLogStream(&sQuiet);
    static fuzz::ScratchFile sFile("touches.txt");
    sFile.write(data, size);

    HeadlessScript script;
    script.loadFile(sFile.path().c_str());
    // The shell's view with the phone's content scale.
    support::TouchPassView view(2.0f);
    UiApplicationDelegate delegate;
    double const accel[3] = {0.0, 0.0, 0.0};
    int last = script.getLastFrame();
    for (int frame = 0; frame <= last && frame < FRAMES_PLAYED; frame++)
    {
        script.deliver(frame, view, &delegate);
        view.pass.beforeFrame(view.device, accel, 640, 960);
        view.pass.afterFrame(view.device);
    }
    if (last >= FRAMES_PLAYED)
    {
        script.deliver(last, view, &delegate);
        view.pass.beforeFrame(view.device, accel, 640, 960);
        view.pass.afterFrame(view.device);
    }
    return 0;
}
