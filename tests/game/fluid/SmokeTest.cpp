/*
 * Checks the puff ring behind smoke, steam and mist, from stored numbers to drawn pixels. Emitting
 * writes a puff into the next slot, each update moves it and lowers its life, and rendering
 * rebuilds a batch of quads from the puffs still alive. The numeric tests read the puffs directly,
 * while the drawing tests first start the sound and shared resources, then inspect the batch, the
 * renderer's cached state or the framebuffer. Expected values rest on a fixed time step of 0.016
 * per update.
 */
#include "game/fluid/Smoke.h"

#include "engine/audio/AudioTestSupport.h"
#include "engine/gfx/GfxTestSupport.h"
#include "game/GameTestSupport.h"
#include "game/resources/Snd.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuViewport.h"
#include "support/RenderScene.h"
#include "support/SharedResources.h"
#include "support/SoundScene.h"

#include <cstring>

using gametest::FolderDevice;
using gametest::GlobalsGuard;
using gametest::ScratchDir;

namespace
{
class SmokeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GFX_REQUIRE_GL();
    }

    // The corners and alpha of quad q of the smoke's batch.
    static void quad(Smoke const& smoke, int q, float& x0, float& y0, float& x2, float& y2, int& alpha)
    {
        unsigned char const* p = smoke.renderer.getVertices().getStorage() + q * 4 * 12;
        memcpy(&x0, p, 4);
        memcpy(&y0, p + 4, 4);
        memcpy(&x2, p + 24 + 0, 4);
        memcpy(&y2, p + 24 + 4, 4);
        alpha = p[10];
    }

    // The shared resources from the data folder, for drawing.
    void makeResources()
    {
        gDevice = &mDevice;
        ASSERT_TRUE(support::startLoopbackSnd(mSnd));
        mResources.start();
    }

    GlobalsGuard mGuard;
    // Must stay declared before mDevice, whose initializer calls mDir.path(); members are built in
    // declaration order.
    ScratchDir mDir;
    FolderDevice mDevice{DRIBBO_SOURCE_DIR, mDir.path()};
    Snd mSnd;
    support::SharedResources mResources;
};
} // namespace

TEST_F(SmokeTest, Defaults)
{
    Smoke smoke;
    EXPECT_EQ(smoke.next, 0);
    EXPECT_EQ(smoke.drag, 1.0f);
    EXPECT_EQ(smoke.accel.x, 0.0f);
    EXPECT_EQ(smoke.accel.y, 0.0f);
    EXPECT_EQ(smoke.life, 2.0f);
    EXPECT_EQ(smoke.size, 0.08f);
    // One quad for each of the 24 slots, so a full ring fits.
    EXPECT_EQ(smoke.renderer.getCapacity(), 24);
    for (SmokePuff const& p : smoke.puffs)
    {
        EXPECT_EQ(p.life, 0.0f);
        EXPECT_EQ(p.pos.x, 0.0f);
        EXPECT_EQ(p.vel.y, 0.0f);
    }
    Smoke::sInit();
}

TEST_F(SmokeTest, RingOverwritesTheOldestPuff)
{
    Smoke smoke;
    for (int i = 0; i < 25; ++i)
        smoke.emit(VuVec2(float(i), 0.0f), VuVec2(0.0f, 0.0f));
    // Emissions 0 to 23 fill the slots; number 24 wraps to slot 0, leaving slot 1 as the oldest
    // and next to go.
    EXPECT_EQ(smoke.next, 1);
    EXPECT_EQ(smoke.puffs[0].pos.x, 24.0f);
    EXPECT_EQ(smoke.puffs[1].pos.x, 1.0f);
    EXPECT_EQ(smoke.puffs[23].pos.x, 23.0f);
    EXPECT_EQ(smoke.puffs[0].life, 2.0f);
}

TEST_F(SmokeTest, WaterMistRises)
{
    Smoke mist;
    mist.drag = 0.95f;
    mist.accel = VuVec2(0.0f, 0.01f);
    mist.life = 0.7f;
    mist.emit(VuVec2(0.5f, 0.25f), VuVec2(0.0f, 0.0f));
    mist.update();
    SmokePuff const& p = mist.puffs[0];
    // One step adds 0.01 * 0.016 = 0.00016. Drag scales the old velocity before this is added, and
    // position takes the velocity per update, without the time step.
    EXPECT_FLOAT_EQ(p.vel.y, 0.00016f);
    EXPECT_EQ(p.pos.y, 0.25f); // moved by the old velocity, which was 0
    EXPECT_FLOAT_EQ(p.life, 0.7f - 0.016f);
    mist.update();
    EXPECT_FLOAT_EQ(p.vel.y, 0.95f * 0.00016f + 0.00016f);
    EXPECT_FLOAT_EQ(p.pos.y, 0.25f + 0.00016f);
    EXPECT_EQ(p.vel.x, 0.0f);
    // Dead puffs keep falling below 0.
    for (int i = 0; i < 100; ++i)
        mist.update();
    // After 102 updates 1.632 is gone: 0.7 becomes -0.932, and slot 5, which was never emitted,
    // goes from 0 to -1.632.
    EXPECT_LT(mist.puffs[0].life, -0.9f);
    EXPECT_LT(mist.puffs[5].life, -1.6f);
}

TEST_F(SmokeTest, PuffsGrowAndFade)
{
    makeResources();
    VuRenderer renderer;
    Smoke steam;
    steam.life = 1.5f;
    steam.emit(VuVec2(0.25f, -0.5f), VuVec2(0.0f, 0.0f));

    // Half-size is size times age, with age capped at 0.8: 25 updates give 0.08 * 0.4 = 0.032,
    // while 50 and 80 both give 0.064. Alpha is half the remaining share of life, so it starts at
    // int(127.5) = 127. The update counts must ascend, since the loop only steps forward.
    struct Step
    {
        int updates;  // since the emission
        float half;   // half-size of the quad
        int alpha;
    } steps[] = {
        {0, 0.0f, 127},
        {1, 0.08f * 0.016f, int((1.5f - 0.016f) * 0.5f / 1.5f * 255.0f)},
        {25, 0.08f * 0.4f, int((1.5f - 25 * 0.016f) * 0.5f / 1.5f * 255.0f)},
        {50, 0.064f, int((1.5f - 50 * 0.016f) * 0.5f / 1.5f * 255.0f)},
        {80, 0.064f, int((1.5f - 80 * 0.016f) * 0.5f / 1.5f * 255.0f)},
    };
    int done = 0;
    for (Step const& s : steps)
    {
        while (done < s.updates)
        {
            steam.update();
            ++done;
        }
        steam.render(&renderer);
        // Still one after repeated renders, because each starts the batch afresh; a puff of age 0
        // counts too, with a quad of no size.
        ASSERT_EQ(steam.renderer.getCount(), 1) << s.updates;
        float x0, y0, x2, y2;
        int alpha;
        quad(steam, 0, x0, y0, x2, y2, alpha);
        EXPECT_NEAR(x2 - 0.25f, s.half, 2e-5f) << s.updates;
        EXPECT_NEAR(0.25f - x0, s.half, 2e-5f) << s.updates;
        EXPECT_NEAR(y2 + 0.5f, s.half, 2e-5f) << s.updates;
        EXPECT_NEAR(alpha, s.alpha, 1) << s.updates;
    }
    // Past its life the puff is gone.
    while (done < 94)
    {
        steam.update();
        ++done;
    }
    steam.render(&renderer);
    EXPECT_EQ(steam.renderer.getCount(), 0);
}

TEST_F(SmokeTest, NothingLivingDrawsNothing)
{
    makeResources();
    VuRenderer renderer;
    renderer.resetState();
    Smoke smoke;
    // Zeroed right before the render, so that calls made during setup don't count.
    renderer.resetGlCallCount();
    smoke.render(&renderer);
    EXPECT_EQ(renderer.getGlCallCount(), 0);
    EXPECT_EQ(renderer.getCachedState().shader, nullptr);
}

TEST_F(SmokeTest, DrawsSoftPuffs)
{
    makeResources();
    ASSERT_TRUE(mResources->shaderSmoke.isLoaded());
    VuViewport viewport;
    support::orthoView(viewport);
    VuRenderer renderer;
    support::startRenderer(renderer, viewport);

    Smoke smoke;
    smoke.size = 1.0f;
    smoke.life = 1.0f;
    smoke.emit(VuVec2(0.0f, 0.0f), VuVec2(0.0f, 0.0f));
    for (int i = 0; i < 50; ++i)
        smoke.update(); // grown to half-size 0.8
    smoke.render(&renderer);

    VuRenderState const& state = renderer.getCachedState();
    EXPECT_EQ(state.shader, &mResources->shaderSmoke);
    EXPECT_EQ(state.textures[0], &mResources->blobTexture);
    EXPECT_EQ(state.textures[1], nullptr);
    EXPECT_EQ(state.blendMode, BLEND_ALPHA);
    EXPECT_FLOAT_EQ(state.color[3], 0.4f);
    EXPECT_FALSE(state.depthTest);

    // Centre: 0.4 (colour) * 199/255 (blob) * alpha byte, over black.
    int alpha = int(0.2f * 0.5f / 1.0f * 255.0f);
    float want = 255.0f * 0.4f * (199.0f / 255.0f) * (alpha / 255.0f);
    std::vector<unsigned char> fb = gfxtest::readFramebuffer();
    gfxtest::Rgba centre = gfxtest::pixelAt(fb, 32, 32);
    EXPECT_NEAR(centre.r, want, 3.0f);
    EXPECT_EQ(centre.r, centre.g);
    // This pixel lies near -0.95 in the view, outside the quad's 0.8, so it stays black.
    gfxtest::Rgba corner = gfxtest::pixelAt(fb, 1, 1);
    EXPECT_EQ(corner.r, 0);
}
