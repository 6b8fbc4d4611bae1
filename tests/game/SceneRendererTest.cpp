#include "game/SceneRenderer.h"

#include "base/VuRnd.h"
#include "engine/gfx/GfxTestSupport.h"
#include "game/GameTestSupport.h"
#include "game/ImageFixtures.h"
#include "game/fluid/Fluid.h"
#include "game/fluid/FluidLook.h"
#include "game/resources/TexRect.h"
#include "game/world/World.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuViewport.h"
#include "support/PlayArea.h"
#include "support/RenderScene.h"
#include "support/SharedResources.h"
#include "support/SilentDevice.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using gametest::GlobalsGuard;
using gametest::ScratchDir;
using gfxtest::near;
using gfxtest::pixelAt;
using gfxtest::Rgba;

namespace
{
// Puts the camera, clock, bounds and hooks back as they were (with every
// other global).
using CameraGuard = GlobalsGuard;

// Scale of the modelview's x axis and its translation.
float scaleOf(VuMatrix4 const& m)
{
    return sqrtf(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
}

// One frame of the camera effects on a fresh modelview.
VuMatrix4 cameraFrame()
{
    VuViewport viewport;
    support::orthoView(viewport, 64, 64);
    viewport.push();
    applyCameraEffects(viewport);
    VuMatrix4 m = viewport.getModelview();
    viewport.pop();
    return m;
}
} // namespace

TEST(SceneCameraTest, ShakeRunsDownOverItsFramesAndRestartsAtFullStrength)
{
    CameraGuard guard;
    gCamZoom = false;
    gTime = 2.0f;
    srand(7);
    shakeCamera(1.0f);

    int frames = 0;
    float last = 1.0f;
    while (gShakeTimer > 0.0f && frames < 100)
    {
        float want = gShakeTimer * 0.01f;
        VuMatrix4 m = cameraFrame();
        float e = scaleOf(m) - 1.0f;
        EXPECT_NEAR(e, want, 1e-5f) << frames;
        EXPECT_LT(e, last) << frames;
        EXPECT_LE(fabsf(m[12]), 1.5f * want + 1e-6f) << frames;
        EXPECT_LE(fabsf(m[13]), 1.5f * want + 1e-6f) << frames;
        if (frames == 0)
        {
            EXPECT_NEAR(e, 0.008f, 1e-6f);
        }
        last = e;
        frames++;
        gTime += 0.016f;
    }
    EXPECT_GE(frames, 50);
    EXPECT_LE(frames, 51);

    // Once over, the camera stays still.
    VuMatrix4 still = cameraFrame();
    EXPECT_FLOAT_EQ(scaleOf(still), 1.0f);
    EXPECT_FLOAT_EQ(still[12], 0.0f);

    // A shake midway is restarted at full strength by a new one.
    shakeCamera(2.0f);
    for (int i = 0; i < 20; i++)
        cameraFrame();
    shakeCamera(2.0f);
    EXPECT_NEAR(scaleOf(cameraFrame()) - 1.0f, 0.016f, 1e-6f);
}

TEST(SceneCameraTest, ShakeTakesTheFirstRandomNumberForX)
{
    CameraGuard guard;
    gCamZoom = false;
    gTime = 0.0f; // both sines are 0: the offsets are the random parts alone
    srand(11);
    float rx = VuRnd(-0.5f, 0.5f);
    float ry = VuRnd(-0.5f, 0.5f);
    srand(11);
    shakeCamera(1.0f);
    VuMatrix4 m = cameraFrame();
    EXPECT_NEAR(m[12], rx * 0.008f, 1e-6f);
    EXPECT_NEAR(m[13], ry * 0.008f, 1e-6f);
}

TEST(SceneCameraTest, ZoomMovesTowardThePointAndEndsByItself)
{
    CameraGuard guard;
    gShakeTimer = 0.0f;
    zoomCamera(1.0f, VuVec2(0.5f, 0.0f));

    struct Frame
    {
        int frame;          // 1-based frame of the zoom
        float translateX;
        float scale;
    } frames[] = {
        { 50, -0.5f, 2.0f },                                            // b = 0.5: full zoom
        { 10, -0.5f * sinf(0.1f * 5.2359877f), 1.0f + sinf(0.1f * 5.2359877f) }, // easing in
        { 90, -0.5f * (1.0f - 0.9f) * 5.0f, 1.0f + 0.5f },             // easing out
    };
    for (Frame const& f : frames)
    {
        zoomCamera(1.0f, VuVec2(0.5f, 0.0f));
        VuMatrix4 m;
        for (int i = 0; i < f.frame; i++)
            m = cameraFrame();
        EXPECT_NEAR(m[12], f.translateX, 1e-3f) << f.frame;
        EXPECT_NEAR(m[13], 0.0f, 1e-6f) << f.frame;
        EXPECT_NEAR(scaleOf(m), f.scale, 2e-3f) << f.frame;
    }

    // It ends in the frame where the timer passes 1.6 s, and the view is
    // back to where it was.
    zoomCamera(1.0f, VuVec2(0.5f, 0.0f));
    int count = 0;
    VuMatrix4 m;
    while (gCamZoom && count < 200)
    {
        m = cameraFrame();
        count++;
    }
    EXPECT_GT(gCamZoomTimer * 0.625f, 1.0f);
    EXPECT_LE((gCamZoomTimer - 0.016f) * 0.625f, 1.0f);
    EXPECT_GE(count, 100);
    EXPECT_LE(count, 101);
    EXPECT_NEAR(scaleOf(m), 1.0f, 0.01f);
    VuMatrix4 still = cameraFrame();
    EXPECT_FLOAT_EQ(scaleOf(still), 1.0f);
    EXPECT_FLOAT_EQ(still[12], 0.0f);
}

namespace
{
// The test's stand-ins for the script's and the HUD's drawing: each covers
// its own area with one flat colour.
TexRect* sBlue = nullptr;
TexRect* sYellow = nullptr;
TexRect* sWhite = nullptr;
float sMenuAlpha = 0.0f;

float menuAlpha()
{
    return sMenuAlpha;
}
void drawFirst(VuRenderer* r)
{
    sBlue->render(r, VuVec2(-1.0f, -1.0f), VuVec2(0.0f, 1.0f), 1.0f); // left half
}
void draw(VuRenderer* r)
{
    sYellow->render(r, VuVec2(0.5f, 0.8f), VuVec2(1.0f, 1.0f), 1.0f); // top right
}
void drawHud(VuRenderer* r)
{
    sWhite->render(r, VuVec2(-1.0f, -1.0f), VuVec2(-0.5f, -0.8f), 1.0f); // bottom left
}

class SceneRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GFX_REQUIRE_GL();
        support::useSilentDevice(mDevice);
        ASSERT_TRUE(mResources.start()->shader2dTex.isLoaded());

        support::orthoView(mViewport);
        gViewport = &mViewport;
        gRenderer = &mRenderer;
        gFluid = nullptr;
        gFire = nullptr;
        gSmoke = nullptr;
        gWaterSmoke = nullptr;
        gTruck = nullptr;
        gDrawThread = nullptr;
        gShakeTimer = 0.0f;
        gCamZoom = false;
        support::setPlayArea(-1.0f, 1.0f, -1.0f, 1.0f);
        gCropY = 0.5f; // the foreground spans y in [-0.65, 0.65]
        gTime = 5.0f;
        gState = STATE_PLAY;

        solid(mRed, "red.png", { 255, 0, 0, 255 });
        solid(mBlue, "blue.png", { 0, 0, 255, 255 });
        solid(mYellow, "yellow.png", { 255, 255, 0, 255 });
        solid(mWhite, "white.png", { 255, 255, 255, 255 });
        sBlue = &mBlue;
        sYellow = &mYellow;
        sWhite = &mWhite;
        sMenuAlpha = 0.0f;
        gSceneHooks = SceneHooks{ menuAlpha, drawFirst, draw, nullptr, drawHud };

        mWorld = new (VU_MEM_DEFAULT) World;
        solid(mWorld->background, "bg.png", { 255, 0, 0, 255 });
        solid(mWorld->foreground, "fg.png", { 0, 255, 0, 255 });
        mWorld->properties.add("foreground", "fg.png");
        gWorld = mWorld;
    }

    void TearDown() override
    {
        gWorld = nullptr;
        VU_DELETE(mWorld);
        mResources.stop();
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    }

    void solid(TexRect& rect, char const* name, Rgba c)
    {
        std::vector<unsigned char> pixels;
        for (int i = 0; i < 4 * 4; i++)
        {
            pixels.push_back((unsigned char)c.r);
            pixels.push_back((unsigned char)c.g);
            pixels.push_back((unsigned char)c.b);
            pixels.push_back((unsigned char)c.a);
        }
        std::string path = mDir.write(name, imagetest::png(4, 4, 6, pixels));
        rect.init(path.c_str(), false, 2);
    }

    // Fills the framebuffer with opaque black, as an earlier frame might
    // have left it.
    void blackOut()
    {
        support::startRenderer(mRenderer, mViewport, true);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    }

    // The framebuffer pixel under world point (x, y).
    static Rgba at(std::vector<unsigned char> const& fb, float x, float y)
    {
        int n = gfxtest::FB_SIZE;
        return pixelAt(fb, int((x + 1.0f) * 0.5f * n), int((y + 1.0f) * 0.5f * n));
    }

    GlobalsGuard mGuard;
    ScratchDir mDir;
    gametest::FolderDevice mDevice{ DRIBBO_SOURCE_DIR, mDir.path() };
    support::SharedResources mResources;
    VuViewport mViewport;
    VuRenderer mRenderer;
    World* mWorld = nullptr;
    TexRect mRed, mBlue, mYellow, mWhite;
};
} // namespace

TEST_F(SceneRenderTest, LaterLayersCoverEarlierOnes)
{
    Rgba const black{ 0, 0, 0, 255 }, clear{ 0, 0, 0, 0 }, red{ 255, 0, 0, 255 }, green{ 0, 255, 0, 255 },
               blue{ 0, 0, 255, 255 }, yellow{ 255, 255, 0, 255 }, white{ 255, 255, 255, 255 };
    struct Case
    {
        char const* what;
        int state;
        float menuAlpha;
        bool level;          // a world to draw
        bool foreground;     // the level names a foreground image
        Rgba topLeft;        // background, then the script's draw-below
        Rgba topMiddle;      // background alone
        Rgba centreLeft;     // the foreground over the script's draw-below
        Rgba topRight;       // the script's main draw over the background
        Rgba bottomLeft;     // the HUD over everything
    } cases[] = {
        { "playing", STATE_PLAY, 0.0f, true, true, blue, red, green, yellow, white },
        { "no foreground", STATE_PAUSE, 0.5f, true, false, blue, red, blue, yellow, white },
        { "main menu shown", STATE_MENU, 1.0f, true, true, black, black, black, black, white },
        { "scripted", STATE_SCRIPTED, 0.0f, true, true, clear, clear, clear, yellow, white },
        { "no level", STATE_PLAY, 0.0f, false, true, black, black, black, yellow, white },
    };
    for (Case const& k : cases)
    {
        gState = k.state;
        sMenuAlpha = k.menuAlpha;
        gWorld = k.level ? mWorld : nullptr;
        mWorld->properties.add("foreground", k.foreground ? "fg.png" : "");
        blackOut();
        renderScene();
        std::vector<unsigned char> fb = gfxtest::readFramebuffer();
        EXPECT_TRUE(near(at(fb, -0.9f, 0.9f), k.topLeft)) << k.what;
        EXPECT_TRUE(near(at(fb, 0.25f, 0.9f), k.topMiddle)) << k.what;
        EXPECT_TRUE(near(at(fb, -0.5f, 0.0f), k.centreLeft)) << k.what;
        EXPECT_TRUE(near(at(fb, 0.75f, 0.9f), k.topRight)) << k.what;
        EXPECT_TRUE(near(at(fb, -0.9f, -0.9f), k.bottomLeft)) << k.what;
        EXPECT_EQ(mViewport.getStackDepth(), 0) << k.what;
    }
}

TEST_F(SceneRenderTest, TheHudStaysStillWhileTheWorldZooms)
{
    // Zoomed by 2 about the point (-0.5, 0.5), which stays put: the blue
    // left half now reaches x = 0.5 on screen, the HUD corner stays where
    // it was.
    zoomCamera(1.0f, VuVec2(-0.5f, 0.5f));
    gCamZoomTimer = 0.8f - 0.016f;
    mWorld->properties.add("foreground", "");
    gSceneHooks.scriptDraw = nullptr;
    blackOut();
    renderScene();
    std::vector<unsigned char> fb = gfxtest::readFramebuffer();
    EXPECT_TRUE(near(at(fb, 0.3f, -0.5f), { 0, 0, 255, 255 }));
    EXPECT_TRUE(near(at(fb, 0.7f, 0.0f), { 255, 0, 0, 255 }));
    EXPECT_TRUE(near(at(fb, -0.9f, -0.9f), { 255, 255, 255, 255 }));
    EXPECT_TRUE(near(at(fb, -0.4f, -0.9f), { 0, 0, 255, 255 }));
}

TEST_F(SceneRenderTest, NothingIsDrawnWithoutALevelOrAViewport)
{
    gSceneHooks = SceneHooks{ nullptr, nullptr, nullptr, nullptr, nullptr };
    struct Case
    {
        char const* what;
        bool viewport;
    } cases[] = { { "no level", true }, { "no viewport", false } };
    for (Case const& k : cases)
    {
        gWorld = nullptr;
        gViewport = k.viewport ? &mViewport : nullptr;
        blackOut();
        renderScene();
        std::vector<unsigned char> fb = gfxtest::readFramebuffer();
        for (int y = 0; y < gfxtest::FB_SIZE; y += 5)
            for (int x = 0; x < gfxtest::FB_SIZE; x += 5)
                ASSERT_TRUE(near(pixelAt(fb, x, y), { 0, 0, 0, 255 })) << k.what << " " << x << ", " << y;
    }
}

TEST_F(SceneRenderTest, TheFluidMeshIsCollectedWhetherOrNotTheWorldShows)
{
    Fluid* fluid = new (VU_MEM_DEFAULT) Fluid(false);
    gFluid = fluid;
    struct Case
    {
        char const* what;
        float menuAlpha;
    } cases[] = { { "main menu shown", 1.0f }, { "playing", 0.0f } };
    for (Case const& k : cases)
    {
        // A batch left over from an earlier frame; the water itself is empty.
        fluid->look->renderers[1].begin();
        fluid->look->renderers[1].addParticle(VuVec2(0.0f, 0.0f), 0.1f, 255, TC_FULL);
        fluid->look->renderers[1].end();
        ASSERT_EQ(fluid->look->renderers[1].getCount(), 1);
        sMenuAlpha = k.menuAlpha;
        renderScene();
        EXPECT_EQ(fluid->look->renderers[1].getCount(), 0) << k.what;
    }
    gFluid = nullptr;
    VU_DELETE(fluid);
}

namespace
{
// The script's on-top stand-in: the same corner as the HUD's, in blue.
void drawOnTop(VuRenderer* r)
{
    sBlue->render(r, VuVec2(-1.0f, -1.0f), VuVec2(-0.5f, -0.8f), 1.0f);
}
} // namespace

TEST_F(SceneRenderTest, TheScriptDrawsOverTheHudOnlyWhileItsScreenIsUp)
{
    Rgba const blue{ 0, 0, 255, 255 }, white{ 255, 255, 255, 255 };
    struct Case
    {
        char const* what;
        int state;
        float menuAlpha;
        Rgba corner;
    } cases[] = {
        { "playing", STATE_PLAY, 0.0f, blue },
        { "failed page", STATE_FAILED, 0.0f, blue },
        { "sequence running", STATE_SCRIPTED, 0.0f, blue },
        // The sequence has ended, or the level was left: the menu fades in
        // over what the script drew last, not under its text.
        { "menu fading in", STATE_MENU, 0.5f, white },
        { "options fading in", STATE_OPTIONS, 0.5f, white },
        { "menu shown", STATE_SCRIPTED, 1.0f, white },
    };
    gSceneHooks.scriptDrawOnTop = drawOnTop;
    for (Case const& k : cases)
    {
        gState = k.state;
        sMenuAlpha = k.menuAlpha;
        blackOut();
        renderScene();
        std::vector<unsigned char> fb = gfxtest::readFramebuffer();
        EXPECT_TRUE(near(at(fb, -0.9f, -0.9f), k.corner)) << k.what;
    }
}
