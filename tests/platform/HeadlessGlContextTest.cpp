#include "engine/gfx/GfxTestSupport.h"

#include "gfx/VuGlExtensions.h"

#include <EGL/egl.h>

// The Linux stand-in answers the engine's lookup of GL's extension entry
// points through EGL: its headless context hands EGL's lookup over when it
// is made, and Mesa's buffer mapping reaches the engine.
TEST(HeadlessGlContextTest, HandsOverEglsLookup)
{
    ASSERT_NE(gfxtest::glContext(), nullptr) << "no headless GL context (EGL surfaceless)";
    EXPECT_EQ(reinterpret_cast<void*>(VuGlExtensions::getLookup()), reinterpret_cast<void*>(eglGetProcAddress));
    if (VuGlExtensions::hasExtension("GL_OES_mapbuffer"))
    {
        EXPECT_NE(VuGlExtensions::getMapBuffer(), nullptr);
        EXPECT_NE(VuGlExtensions::getUnmapBuffer(), nullptr);
    }
}
