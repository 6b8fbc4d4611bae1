#include "GfxTestSupport.h"

#include "gfx/VuGlExtensions.h"

#include <string>
#include <vector>

namespace
{
// A platform lookup of the test's own: it notes every name asked and answers
// with a function of its own for the three extension entry points.
std::vector<std::string> sAsked;

void fakeMap() {}
void fakeUnmap() {}
void fakeDiscard() {}

VuGlExtensions::Function fakeLookup(char const* name)
{
    sAsked.push_back(name);
    std::string n = name;
    if (n == "glMapBufferOES")
        return fakeMap;
    if (n == "glUnmapBufferOES")
        return fakeUnmap;
    if (n == "glDiscardFramebufferEXT")
        return fakeDiscard;
    return nullptr;
}

VuGlExtensions::Function noFunctions(char const*)
{
    return nullptr;
}

// With the headless context made (which hands the stand-in's lookup over),
// notes the platform's lookup and puts it back after the test.
class GlExtensionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GFX_REQUIRE_GL();
        mPlatformLookup = VuGlExtensions::getLookup();
    }
    void TearDown() override { VuGlExtensions::setLookup(mPlatformLookup); }

    VuGlExtensions::Lookup mPlatformLookup = nullptr;
};

template <class T>
void* address(T function)
{
    return reinterpret_cast<void*>(function);
}

// The engine takes the extension functions from the lookup the platform
// hands it, and only for the extensions the context lists.
TEST_F(GlExtensionsTest, EntryPointsComeFromThePlatformsLookup)
{
    bool mapping = VuGlExtensions::hasExtension("GL_OES_mapbuffer");
    bool discard = VuGlExtensions::hasExtension("GL_EXT_discard_framebuffer");

    sAsked.clear();
    VuGlExtensions::setLookup(fakeLookup);
    EXPECT_EQ(address(VuGlExtensions::getMapBuffer()), mapping ? address(fakeMap) : nullptr);
    EXPECT_EQ(address(VuGlExtensions::getUnmapBuffer()), mapping ? address(fakeUnmap) : nullptr);
    EXPECT_EQ(address(VuGlExtensions::getDiscardFramebuffer()), discard ? address(fakeDiscard) : nullptr);
    for (std::string const& name : sAsked)
        EXPECT_TRUE(name == "glMapBufferOES" || name == "glUnmapBufferOES" || name == "glDiscardFramebufferEXT")
            << name;
    // The answers are kept: a second round asks the platform nothing.
    size_t asked = sAsked.size();
    VuGlExtensions::getMapBuffer();
    VuGlExtensions::getDiscardFramebuffer();
    EXPECT_EQ(sAsked.size(), asked);

    // A platform without the functions, or without any lookup, gives none,
    // and a mapping needs both of its halves.
    VuGlExtensions::Lookup const without[] = {noFunctions, nullptr};
    for (VuGlExtensions::Lookup lookup : without)
    {
        VuGlExtensions::setLookup(lookup);
        EXPECT_EQ(VuGlExtensions::getMapBuffer(), nullptr);
        EXPECT_EQ(VuGlExtensions::getUnmapBuffer(), nullptr);
        EXPECT_EQ(VuGlExtensions::getDiscardFramebuffer(), nullptr);
    }
}

} // namespace
