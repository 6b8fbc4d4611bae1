#include "game/Globals.h"

#include "base/VuInput.h"
#include "base/VuQuat.h"
#include "gfx/VuViewport.h"
#include "support/GlobalsGuard.h"
#include "support/RenderScene.h"
#include "support/TestDevice.h"

#include "game/GameTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

// Tests in this file leave the globals as they found them, so the values seen
// before start-up hold whatever ran earlier in the same process.

TEST(GlobalsTest, BeforeStartUp)
{
    EXPECT_EQ(gState, 0);
    EXPECT_EQ(gGravity.x, 0.0f);
    EXPECT_EQ(gGravity.y, 0.0f);
    EXPECT_EQ(gCropY, 1.0f);
    EXPECT_EQ(gCamZoomAmount, 1.0f);
    EXPECT_TRUE(gControlsEnabled);
    EXPECT_FALSE(gCanComplete);
    EXPECT_EQ(gFrame, 0);
    EXPECT_EQ(gCurrentLevel.getLength(), 0);
    EXPECT_EQ(gCamPoi.x, 0.0f);
    EXPECT_EQ(gCamPoi.y, 0.0f);
    EXPECT_EQ(gOriginalDevice.input.touchCount, 0);
    EXPECT_FALSE(gOriginalDevice.input.touchActive[0]);

    void const* singletons[] = {gDevice, gInput, gViewport, gSnd, gResourceManager, gProgression,
                                gPhysWorld, gStaticPhysBody, gWorld, gFluid, gSmoke, gWaterSmoke,
                                gTruck, gHud, gFire, gScripting, gRenderer, gSimThread,
                                gDrawThread, gLoading};
    for (void const* p : singletons)
        EXPECT_EQ(p, nullptr);
    for (int i = 0; i < Device::MAX_TOUCHES; ++i)
    {
        EXPECT_EQ(gGrabConvex[i], nullptr);
        EXPECT_EQ(gGrabConvexJoint[i], nullptr);
        EXPECT_EQ(gGrabHandle[i], nullptr);
    }
}

TEST(GlobalsTest, StartValues)
{
    Device device;
    VuInput input;
    VuViewport* viewport = reinterpret_cast<VuViewport*>(&input); // only its address is kept
    support::GlobalsGuard guard;
    gState = 0;
    gCurrentLevel = "data/worlds/1/1.xml";
    gTime = 3.0f;
    gPaused = true;
    gMute = true;
    gShakeTimer = 0.5f;
    gShakeAmount = 0.5f;

    setGameGlobals(device, input, *viewport);

    EXPECT_EQ(gDevice, &device);
    EXPECT_EQ(gInput, &input);
    EXPECT_EQ(static_cast<void*>(gViewport), static_cast<void*>(&input));
    EXPECT_EQ(gState, STATE_MENU);
    EXPECT_EQ(gGravity.x, 0.0f);
    EXPECT_EQ(gGravity.y, -0.001f);
    EXPECT_EQ(gAspect, 1.3333334f);
    EXPECT_EQ(gWorldMinX, -1.3333334f);
    EXPECT_EQ(gWorldMaxX, 1.3333334f);
    EXPECT_EQ(gWorldMinY, -1.0f);
    EXPECT_EQ(gWorldMaxY, 1.0f);
    EXPECT_EQ(gCurrentLevel.getLength(), 0);
    EXPECT_EQ(gTime, 0.0f);
    EXPECT_FALSE(gPaused);
    EXPECT_FALSE(gMute);
    EXPECT_EQ(gShakeTimer, 0.0f);
    EXPECT_EQ(gShakeAmount, 0.0f);
    EXPECT_EQ(gPhysWorld, nullptr);
    EXPECT_EQ(gStaticPhysBody, nullptr);
}


TEST(GlobalsTest, GetPathGoesThroughTheDevice)
{
    support::GlobalsGuard guard;
    support::TestDevice device("/app/Dribbo.app");
    gDevice = &device;
    EXPECT_STREQ(getPath("data/game.xml").getCString(), "/app/Dribbo.app/data/game.xml");
}

TEST(GlobalsTest, CameraEffectsRestart)
{
    support::GlobalsGuard guard;
    shakeCamera(1.0f);
    gShakeTimer -= 0.016f;
    shakeCamera(0.5f);
    EXPECT_EQ(gShakeAmount, 0.5f);
    EXPECT_EQ(gShakeTimer, 0.8f);

    zoomCamera(2.0f, VuVec2(0.25f, -0.5f));
    gCamZoomTimer = 0.3f;
    zoomCamera(1.5f, VuVec2(-1.0f, 0.5f));
    EXPECT_TRUE(gCamZoom);
    EXPECT_EQ(gCamZoomAmount, 1.5f);
    EXPECT_EQ(gCamZoomTimer, 0.0f);
    EXPECT_EQ(gCamPoi.x, -1.0f);
    EXPECT_EQ(gCamPoi.y, 0.5f);
}

TEST(GlobalsTest, ToScreenInvertsTheViewportProjection)
{
    VuViewport viewport;
    support::orthoView(viewport, 768, 1024);
    // The shell turns the portrait framebuffer to landscape and scales the
    // play area into it.
    viewport.rotate(VuQuat(0.0f, 0.0f, 0.70710678f, 0.70710678f));
    viewport.scale(VuVec3(0.75f, 1.0f, 1.0f));
    support::GlobalsGuard guard;
    gViewport = &viewport;
    VuVec2 points[] = {{0.0f, 0.0f}, {1.0f, 0.5f}, {-1.2f, -0.9f}, {1.3333334f, 1.0f}};
    for (VuVec2 const& p : points)
    {
        VuVec3 pixel = viewport.project(VuVec3(p.x, p.y, 0.0f));
        VuVec2 back = toScreen(VuVec2(pixel.x, pixel.y));
        EXPECT_NEAR(back.x, p.x, 1e-4f);
        EXPECT_NEAR(back.y, p.y, 1e-4f);
    }
    // The top-left window pixel of the plain ortho view is the world's (-1, 1).
    VuViewport plain;
    support::orthoView(plain, 640, 960);
    gViewport = &plain;
    VuVec2 corner = toScreen(VuVec2(0.0f, 0.0f));
    EXPECT_NEAR(corner.x, -1.0f, 1e-6f);
    EXPECT_NEAR(corner.y, 1.0f, 1e-6f);
}

// A name from a level file or a script stays in the data folder as it is
// laid out: not absolute and no ".." step. The links the data tree holds are
// the installation's and are followed, wherever they lead, as the menu's own
// art is read through them; a level only names files. (They were refused
// before, and the level's art behind a packager's link drawn as
// checkerboards while the menu's loaded.)
TEST(GlobalsTest, DataPathsStayInTheDataFolderAsItIsLaidOut)
{
    support::GlobalsGuard guard;
    gametest::ScratchDir dir;
    std::string root = dir.path() + "/root";
    std::string outside = dir.path() + "/outside";
    dir.write("outside/secret.png", std::vector<unsigned char>(4, 1));
    dir.write("root/data/gfx/hut.png", std::vector<unsigned char>(4, 2));
    dir.write("root/data/worlds/9/level01.xml", std::vector<unsigned char>(4, 3));
    std::string level = root + "/data/worlds/9";
    ASSERT_EQ(symlink(outside.c_str(), (level + "/out").c_str()), 0);
    ASSERT_EQ(symlink((outside + "/secret.png").c_str(), (level + "/secret.png").c_str()), 0);
    ASSERT_EQ(symlink("../../../../outside", (level + "/up").c_str()), 0);
    ASSERT_EQ(symlink((root + "/data/gfx").c_str(), (level + "/gfx").c_str()), 0);
    ASSERT_EQ(symlink("level01.xml", (level + "/same.xml").c_str()), 0);
    support::TestDevice device(root);
    gDevice = &device;
    struct Case
    {
        char const* name;
        bool safe;
    } const cases[] = {
        {"data/worlds/9/level01.xml", true},
        {"data/worlds/9/missing.lua", true},
        {"data/gfx/hut.png", true},
        // Links that stay inside.
        {"data/worlds/9/gfx/hut.png", true},
        {"data/worlds/9/same.xml", true},
        // Links that lead out: a folder, a file, a relative link.
        {"data/worlds/9/out/secret.png", true},
        {"data/worlds/9/secret.png", true},
        {"data/worlds/9/up/secret.png", true},
        {"data/worlds/9/out/missing.png", true},
        // Names that step out as written.
        {"/etc/passwd", false},
        {"data/../outside/secret.png", false},
        {"data/worlds/9/../../../outside/secret.png", false},
        {"..", false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(safeDataPath(VuString(c.name)), c.safe) << c.name;
}

// What a script names is a string under "data/", whatever else would lead
// into the data folder: a name spelt another way, or through a link beside
// the folder, reaches the same files but is not the script's to use.
TEST(GlobalsTest, AScriptsNamesStartWithTheDataFolder)
{
    support::GlobalsGuard guard;
    gametest::ScratchDir dir;
    std::string root = dir.path() + "/root";
    dir.write("root/data/gfx/hut.png", std::vector<unsigned char>(4, 2));
    ASSERT_EQ(symlink((root + "/data").c_str(), (root + "/art").c_str()), 0);
    support::TestDevice device(root);
    gDevice = &device;
    struct Case
    {
        char const* name;
        bool allowed;
    } const cases[] = {
        {"data/gfx/hut.png", true},
        {"data/gfx/missing.png", true},
        {"./data/gfx/hut.png", false},
        {"art/gfx/hut.png", false},
        {"Data/gfx/hut.png", false},
        {"gfx/../data/gfx/hut.png", false},
    };
    for (Case const& c : cases)
    {
        // Each reaches the data folder's file, or would were it there.
        EXPECT_TRUE(safeDataPath(VuString(c.name)) || !c.allowed) << c.name;
        EXPECT_EQ(scriptDataPath(VuString(c.name)), c.allowed) << c.name;
    }
}
