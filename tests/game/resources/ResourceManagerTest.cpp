/*
 * Builds a ResourceManager against a folder-backed device and checks what its constructor loads
 * and logs. The fixture points gDevice at an empty scratch folder and starts the sound manager
 * first, because construction uses both at once. One test redirects the device to the source tree
 * for real files; the other leaves the folder empty to exercise the fallbacks.
 */
#include "game/resources/ResourceManager.h"

#include "engine/gfx/GfxTestSupport.h"
#include "game/GameTestSupport.h"
#include "game/resources/Snd.h"
#include "support/SoundScene.h"

#include <GLES2/gl2.h>

using gametest::FolderDevice;
using gametest::GlobalsGuard;
using gametest::LogCapture;
using gametest::ScratchDir;

namespace
{
class ResourceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GFX_REQUIRE_GL();
        gDevice = &mDevice;
        ASSERT_TRUE(support::startLoopbackSnd(mSnd));
    }

    // Members are destroyed in reverse order, so this guard outlives the device and the sound
    // manager; mDir must precede mDevice, which takes its path.
    GlobalsGuard mGuard;
    ScratchDir mDir;
    FolderDevice mDevice{mDir.path(), mDir.path()};
    Snd mSnd;
};
} // namespace

TEST_F(ResourceManagerTest, LoadsTheSharedResourcesInOrder)
{
    // Must be set before rm is constructed, since loading happens in the constructor.
    mDevice.root = DRIBBO_SOURCE_DIR;
    LogCapture log;
    ResourceManager rm;
    std::vector<std::string> want = {"Load shaders\n", "Init blob\n", "Load textures\n", "Load sound\n"};
    // Comparing the whole log also proves that no file was reported missing.
    EXPECT_EQ(log.mLines, want);

    EXPECT_TRUE(rm.shader2dTex.isLoaded());
    EXPECT_TRUE(rm.shader2dTexAlpha.isLoaded());
    EXPECT_TRUE(rm.shader2d.isLoaded());
    EXPECT_TRUE(rm.shaderSmoke.isLoaded());
    EXPECT_EQ(rm.blobTexture.getWidth(), 64);
    EXPECT_EQ(rm.blobTexture.getHeight(), 64);
    EXPECT_EQ(rm.blobTexture.getFormat(), GL_ALPHA);
    EXPECT_EQ(rm.defaultTexture.getWidth(), 32);
    EXPECT_EQ(rm.defaultTexture.getFormat(), GL_RGB);
    EXPECT_EQ(rm.worldDotsTexture.getWidth(), 64);
    EXPECT_EQ(rm.worldDotsTexture.getHeight(), 64);
    EXPECT_EQ(rm.worldDotsTexture.getFormat(), GL_RGBA);
    EXPECT_NE(rm.clickSound, nullptr);
}

TEST_F(ResourceManagerTest, CarriesOnWithoutItsFiles)
{
    LogCapture log;
    ResourceManager rm;
    std::string root = mDir.path() + "/data/";
    std::vector<std::string> want = {
        "Load shaders\n",
        "Could not find vertex shader " + root + "shaders/2dtex.glsl\n",
        "Could not find vertex shader " + root + "shaders/2dtexalpha.glsl\n",
        "Could not find vertex shader " + root + "shaders/2d.glsl\n",
        "Could not find vertex shader " + root + "shaders/smoke.glsl\n",
        "Init blob\n",
        "Load textures\n",
        "Couldn't find image " + root + "gfx/world_dots.png, using the default texture\n",
        "Load sound\n",
        "Couldn't find sound " + root + "snd/click.ogg\n",
    };
    EXPECT_EQ(log.mLines, want);
    EXPECT_FALSE(rm.shaderSmoke.isLoaded());
    // Width tells the fallback from the real image, 32 against 64; the format is GL_RGBA for both.
    EXPECT_EQ(rm.worldDotsTexture.getWidth(), 32); // the checkerboard
    EXPECT_EQ(rm.worldDotsTexture.getFormat(), GL_RGBA);
    EXPECT_EQ(rm.clickSound, nullptr);
    // Passes a null sound; returning normally is the whole check.
    gSnd->audio.play(rm.clickSound, 1.0f, 1.0f); // a click then plays nothing
}
