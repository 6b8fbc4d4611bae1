#pragma once

#include "PlatformTestSupport.h"

#include "platform/ios/ContentScale.h"
#include "platform/ios/GameHooks.h"
#include "platform/ios/GlView.h"
#include "platform/linux/CaEaglLayer.h"
#include "platform/linux/EaglContext.h"
#include "platform/linux/HeadlessEaglContext.h"
#include "platform/linux/NsRunLoop.h"

#include "base/VuDebug.h"
#include "base/VuFileInputStream.h"
#include "base/VuMemory.h"
#include "gfx/VuPngDecoder.h"

#include <string>
#include <vector>

namespace platformtest
{
// An RGBA picture read from a PNG file, top row first; empty when unreadable.
struct Picture
{
    int width = 0;
    int height = 0;
    bool alpha = false;
    std::vector<unsigned char> pixels;

    bool read(std::string const& path)
    {
        VuFileInputStream stream;
        if (!stream.open(path.c_str()))
            return false;
        VuPngDecoder decoder(stream, stream.getSize());
        if (!decoder.isValid())
            return false;
        width = decoder.getWidth();
        height = decoder.getHeight();
        alpha = decoder.hasAlpha();
        pixels.resize(decoder.getRowBytes() * height);
        return decoder.decode(pixels.data(), false);
    }
    unsigned char const* at(int x, int y) const { return &pixels[((size_t)y * width + x) * (alpha ? 4 : 3)]; }
};

// A stand-in for the game that writes down what the shell asks of it.
struct RecordingGame
{
    static std::vector<std::string>& calls()
    {
        static std::vector<std::string> sCalls;
        return sCalls;
    }
    static void init(Device&, VuInput&, VuViewport&) { calls().push_back("init"); }
    static void frame(Device&) { calls().push_back("frame"); }
    static void stop() { calls().push_back("stop"); }
    static GameHooks hooks()
    {
        GameHooks hooks;
        hooks.init = init;
        hooks.frame = frame;
        hooks.stop = stop;
        return hooks;
    }
    static int count(char const* what)
    {
        int n = 0;
        for (std::string const& call : calls())
            n += call == what;
        return n;
    }
};

// The headless context with one of its calls changed by a subclass.
class AlteredContext : public EaglContext
{
public:
    explicit AlteredContext(EaglContext* inner) : mInner(inner) {}
    ~AlteredContext() override { VU_DELETE(mInner); }
    bool setCurrent() override { return mInner->setCurrent(); }
    bool isCurrent() const override { return mInner->isCurrent(); }
    void clearCurrent() override { mInner->clearCurrent(); }
    bool renderbufferStorage(CaEaglLayer const& layer) override { return mInner->renderbufferStorage(layer); }
    bool presentRenderbuffer() override { return mInner->presentRenderbuffer(); }

    // A maker of the subclass, as EaglContext::setMaker takes it.
    template <class Altered> static EaglContext* make()
    {
        EaglContext* inner = HeadlessEaglContext::make();
        return inner ? new (VU_MEM_DEFAULT) Altered(inner) : nullptr;
    }

private:
    EaglContext* mInner;
};

// A context whose layer gives no storage: the framebuffer stays incomplete.
class NoStorageContext : public AlteredContext
{
public:
    using AlteredContext::AlteredContext;
    static EaglContext* make() { return AlteredContext::make<NoStorageContext>(); }
    bool renderbufferStorage(CaEaglLayer const&) override { return false; }
};

inline EaglContext* noContext()
{
    return nullptr;
}

// Stand-in facts reset, the headless context as the backend, the device's
// input block empty and a fresh record; views made here are deleted after.
class ShellTest : public PlatformTest
{
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        EaglContext::setMaker(HeadlessEaglContext::make);
        gIosDevice.input = Device::Input();
        gContentScale = 1.0f;
        RecordingGame::calls().clear();
        Foundation::setLogStream(&log);
    }
    void TearDown() override
    {
        for (GlView* view : views)
            VU_DELETE(view);
        // The frames drew through the shell's device: the next suite finds
        // its input block as the program starts with it.
        gIosDevice.input = Device::Input();
        EaglContext::setMaker(nullptr);
        VuDebug::setPrintStream(nullptr);
        VuDebug::setWarningStream(nullptr);
        VuDebug::setErrorStream(nullptr);
        PlatformTest::TearDown();
    }
    GlView* makeView()
    {
        GlView* view = GlView::create(RecordingGame::hooks());
        if (view)
            views.push_back(view);
        return view;
    }
    static void refresh(int times)
    {
        for (int i = 0; i < times; ++i)
            NsRunLoop::current().refresh(1.0 / 60.0);
    }
    std::vector<GlView*> views;
    LogCapture log;
};
} // namespace platformtest
