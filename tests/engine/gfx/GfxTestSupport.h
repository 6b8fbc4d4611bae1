#pragma once

#include "base/VuDebug.h"
#include "base/VuDebugStream.h"
#include "platform/linux/HeadlessGlContext.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gfxtest
{
enum { FB_SIZE = 64 };

// One headless context for the whole test process, made current on first
// use. It is never destroyed: terminating EGL at exit unloads Mesa's driver
// before the leak checker runs, and the driver's own blocks then show up with
// unreadable stacks that no suppression can name.
inline HeadlessGlContext* glContext()
{
    static HeadlessGlContext& sContext = *new HeadlessGlContext;
    static bool sTried = false;
    if (!sTried)
    {
        sTried = true;
        sContext.create(FB_SIZE, FB_SIZE);
    }
    if (!sContext.isValid())
        return nullptr;
    sContext.makeCurrent();
    return &sContext;
}

#define GFX_REQUIRE_GL()                                                   \
    do                                                                     \
    {                                                                      \
        if (!gfxtest::glContext())                                         \
            GTEST_FAIL() << "no headless GL context (EGL surfaceless)";    \
    } while (0)

struct Rgba
{
    int r, g, b, a;
};

// The framebuffer as read back: row 0 is the bottom row.
inline std::vector<unsigned char> readFramebuffer()
{
    std::vector<unsigned char> pixels(FB_SIZE * FB_SIZE * 4);
    glContext()->readPixels(pixels.data());
    return pixels;
}

// Pixel at column x, row y counted from the bottom.
inline Rgba pixelAt(std::vector<unsigned char> const& pixels, int x, int y)
{
    unsigned char const* p = &pixels[(size_t(y) * FB_SIZE + x) * 4];
    return Rgba{ p[0], p[1], p[2], p[3] };
}

inline ::testing::AssertionResult near(Rgba actual, Rgba expected, int tolerance = 2)
{
    if (abs(actual.r - expected.r) <= tolerance && abs(actual.g - expected.g) <= tolerance &&
        abs(actual.b - expected.b) <= tolerance && abs(actual.a - expected.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.r << ", " << actual.g << ", " << actual.b << ", "
                                         << actual.a << "), expected (" << expected.r << ", " << expected.g
                                         << ", " << expected.b << ", " << expected.a << ")";
}

inline std::string shaderPath(char const* name)
{
    return std::string(DRIBBO_SOURCE_DIR) + "/data/shaders/" + name;
}

// Collects the print stream's lines while alive, and restores the previous
// stream afterwards.
class CapturePrint : public VuDebugStream
{
public:
    CapturePrint() : mPrevious(VuDebug::getPrintStream()) { VuDebug::setPrintStream(this); }
    ~CapturePrint() override { VuDebug::setPrintStream(mPrevious); }
    void print(char const* text) override { mText += text; }
    std::string const& text() const { return mText; }

private:
    VuDebugStream* mPrevious;
    std::string mText;
};
}
