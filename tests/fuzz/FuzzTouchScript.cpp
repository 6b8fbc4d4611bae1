#include "fuzz/FuzzScratchFile.h"
#include "fuzz/FuzzSupport.h"
#include "game/Device.h"
#include "platform/ios/TouchPass.h"
#include "platform/linux/Foundation.h"
#include "platform/linux/HeadlessScript.h"
#include "platform/linux/UiApplicationDelegate.h"
#include "platform/linux/UiView.h"

namespace
{
// The view as the shell builds it: its touch callbacks feed a touch pass
// with the phone's content scale.
class PassView : public UiView
{
public:
    void touchesBegan(UiTouchSet const& t) override { pass.touchesBegan(t, device, 2.0f); }
    void touchesMoved(UiTouchSet const& t) override { pass.touchesMoved(t, device, 2.0f); }
    void touchesEnded(UiTouchSet const& t) override { pass.touchesEnded(t, device, 2.0f); }
    void touchesCancelled(UiTouchSet const& t) override { pass.touchesCancelled(t, device, 2.0f); }
    Device device;
    TouchPass pass;
};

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
    PassView view;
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
