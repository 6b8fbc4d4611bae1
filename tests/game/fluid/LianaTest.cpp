#include "game/fluid/Liana.h"

#include "base/VuMemory.h"
#include "engine/gfx/GfxTestSupport.h"
#include "game/GameTestSupport.h"
#include "game/Globals.h"
#include "game/fluid/Fluid.h"
#include "game/world/World.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuViewport.h"
#include "support/PlaceParticle.h"
#include "support/RenderScene.h"
#include "support/SharedResources.h"
#include "support/TestDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
using CheckoutDevice = support::TestDevice;

// gWorld of its own, no water unless a test makes some; the globals it
// touches are put back afterwards.
class LianaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gDevice = &mDevice;
        gFluid = nullptr;
        gFrame = 0;
        srand(11);
        gWorld = new (VU_MEM_DEFAULT) World;
        gWorld->init();
    }

    void TearDown() override
    {
        VU_DELETE(gWorld);
        if (mFluid)
            VU_DELETE(mFluid);
    }

    Liana* make(char const* pos, char const* size, char const* type = "0")
    {
        Liana* liana = gWorld->createLiana();
        liana->properties.setString("pos", pos);
        liana->properties.setString("size", size);
        liana->properties.setString("type", type);
        liana->init();
        return liana;
    }

    // An unthreaded fluid with no particles yet.
    void makeFluid()
    {
        ASSERT_NE(gfxtest::glContext(), nullptr);
        mFluid = new (VU_MEM_DEFAULT) Fluid(false);
        mFluid->init(VuVec2(0.0f, 0.0f));
        mFluid->count = 0;
        gFluid = mFluid;
    }

    // One live particle at every rope point, moving at vel.
    void flood(Liana const* liana, VuVec2 const& vel)
    {
        mFluid->count = 0;
        for (int i = 0; i < liana->count; i++)
            support::placeParticle(*mFluid, liana->points[i], vel);
    }

    gametest::GlobalsGuard mGuard;
    CheckoutDevice mDevice;
    Fluid* mFluid = nullptr;
};
} // namespace

TEST_F(LianaTest, ConstructorDefaultsInOrder)
{
    Liana liana;
    ASSERT_EQ(liana.properties.getCount(), 3);
    EXPECT_STREQ(liana.properties.properties[0]->key.getCString(), "pos");
    EXPECT_STREQ(liana.properties.getString("pos").getCString(), "0.0 0.0");
    EXPECT_STREQ(liana.properties.properties[1]->key.getCString(), "size");
    EXPECT_STREQ(liana.properties.getString("size").getCString(), "0.5");
    EXPECT_STREQ(liana.properties.properties[2]->key.getCString(), "type");
    EXPECT_STREQ(liana.properties.getString("type").getCString(), "0");
    EXPECT_EQ(liana.count, 0);
    EXPECT_EQ(liana.type, 0);
}

TEST_F(LianaTest, SettledRopeHangsElevenTwelfthsOfItsSize)
{
    Liana* liana = make("0.3 0.8", "1.2");
    EXPECT_EQ(liana->count, 12);
    EXPECT_FLOAT_EQ(liana->segment, 0.1f);
    // Its top stays on the anchor and it hangs its rest length of 1.1,
    // stretched by its own weight in no segment.
    EXPECT_FLOAT_EQ(liana->points[0].x, 0.3f);
    EXPECT_FLOAT_EQ(liana->points[0].y, 0.8f);
    VuVec2 tip = liana->points[11];
    EXPECT_NEAR(0.8f - tip.y, 1.1f, 1e-3f);
    EXPECT_NEAR(tip.x, 0.3f, 0.03f);
    for (int i = 0; i + 1 < liana->count; i++)
    {
        float len = (liana->points[i + 1] - liana->points[i]).length();
        EXPECT_GT(len, 0.0999f) << i;
        EXPECT_LT(len, 0.1001f) << i;
    }
    // The normals lie across a rope that hangs straight down.
    for (int i = 0; i < liana->count; i++)
    {
        EXPECT_NEAR(liana->normals[i].length(), 1.0f, 1e-4f) << i;
        EXPECT_GT(liana->normals[i].x, 0.95f) << i;
    }
}

TEST_F(LianaTest, TypeIsClampedToTheEightImages)
{
    struct Case
    {
        char const* text;
        int type;
    } cases[] = { { "0", 0 }, { "3", 3 }, { "7", 7 }, { "9", 7 }, { "-2", 0 }, { "junk", 0 } };
    for (Case const& c : cases)
        EXPECT_EQ(make("0.0 0.0", "0.5", c.text)->type, c.type) << c.text;
}

TEST_F(LianaTest, CoincidentPointsGetAFallbackNormal)
{
    Liana* liana = make("0.0 0.0", "0.0");
    for (int i = 0; i < liana->count; i++)
    {
        EXPECT_TRUE(std::isfinite(liana->points[i].x) && std::isfinite(liana->points[i].y)) << i;
        EXPECT_NEAR(liana->normals[i].length(), 1.0f, 1e-4f) << i;
    }
}

TEST_F(LianaTest, WaterPullsTheTestedPointsByAFifthOfItsVelocity)
{
    Liana* liana = make("0.0 0.5", "1.2");
    makeFluid();
    // Start from rest so that only the sway and the water move the points.
    for (int i = 0; i < liana->count; i++)
        liana->prevPoints[i] = liana->points[i];
    VuVec2 before[Liana::MAX_POINTS];
    memcpy(before, liana->points, sizeof(before));
    VuVec2 u(0.05f, 0.0f);
    flood(liana, u);
    gFrame = 0;
    liana->update();
    // The points tested this frame take a fifth of the water's velocity;
    // the length correction shares some of it with their untested
    // neighbours, so the rope as a whole moves by about that fifth spread
    // over its points.
    float tested = 0.0f, untested = 0.0f;
    for (int i = 1; i < liana->count; i++)
    {
        float dx = liana->points[i].x - before[i].x;
        if (i % 2 == 0)
            tested += dx;
        else
            untested += dx;
        EXPECT_GT(dx, -0.001f) << i;
        EXPECT_LT(dx, 0.99f * 0.2f * u.x + 0.001f) << i;
    }
    EXPECT_GT(tested, 1.5f * untested);
    EXPECT_NEAR(tested + untested, 5.0f * 0.99f * 0.2f * u.x, 0.01f);

    // Kept in the stream, the whole rope is dragged downstream.
    for (int step = 1; step < 40; step++)
    {
        gFrame = step;
        flood(liana, u);
        liana->update();
    }
    EXPECT_GT(liana->points[11].x, 0.3f);
    EXPECT_GT(liana->points[11].x, liana->points[0].x + 0.2f);
    EXPECT_LT(liana->points[0].x, 0.05f);
}

TEST_F(LianaTest, WithoutWaterTheRopeOnlySways)
{
    Liana* liana = make("0.0 0.5", "1.2");
    makeFluid();
    for (int step = 0; step < 60; step++)
    {
        gFrame = step;
        liana->update();
    }
    EXPECT_NEAR(liana->points[11].x, 0.0f, 0.05f);
}

namespace
{
// Draws through a 2D camera 0.5 wide around (0, 0.3) onto the 64 pixel
// framebuffer: 128 pixels per unit.
class LianaRenderTest : public LianaTest
{
protected:
    void SetUp() override
    {
        GFX_REQUIRE_GL();
        LianaTest::SetUp();
        mResources.start();
        Liana::sInit();
        mViewport.init(0, 0, gfxtest::FB_SIZE, gfxtest::FB_SIZE);
        mViewport.setMode(VuViewport::MODE_CAMERA_2D);
        mViewport.setWidth(0.5f);
        mViewport.setNearFar(-1.0f, 1.0f);
        mViewport.setPosition(VuVec3(0.0f, 0.3f, 0.0f));
        mViewport.updateProjection();
        mViewport.updateModelview();
        support::startRenderer(mRenderer, mViewport);
    }

    void TearDown() override
    {
        LianaTest::TearDown();
        mResources.stop();
    }

    // Pixel of a world point.
    gfxtest::Rgba at(std::vector<unsigned char> const& fb, float x, float y)
    {
        int px = int((x + 0.25f) * 128.0f);
        int py = int((y - 0.3f + 0.25f) * 128.0f);
        return gfxtest::pixelAt(fb, px, py);
    }

    static bool clear(gfxtest::Rgba p) { return p.r + p.g + p.b == 0; }
    static bool rope(gfxtest::Rgba p) { return p.r > p.g && p.g > p.b && p.r > 60; }
    static bool leaf(gfxtest::Rgba p) { return p.g > p.r + 40 && p.g > p.b + 40; }

    support::SharedResources mResources;
    VuViewport mViewport;
    VuRenderer mRenderer;
};
} // namespace

TEST_F(LianaRenderTest, StripIsFourteenHundredthsWideWithLeavesOnItsLeft)
{
    make("0.0 0.6", "1.2", "0");
    Liana::render(&mRenderer);
    std::vector<unsigned char> fb = gfxtest::readFramebuffer();
    // The rope fills the middle of the strip, the vine its left edge, and
    // nothing lies beyond 0.07 to either side.
    EXPECT_TRUE(rope(at(fb, 0.0f, 0.3f)));
    EXPECT_TRUE(leaf(at(fb, -0.045f, 0.3f)));
    EXPECT_TRUE(clear(at(fb, 0.045f, 0.3f)));
    EXPECT_TRUE(clear(at(fb, -0.09f, 0.3f)));
    EXPECT_TRUE(clear(at(fb, 0.09f, 0.3f)));
}

TEST_F(LianaRenderTest, UpperTypesAreMirrored)
{
    make("0.0 0.6", "1.2", "4");
    Liana::render(&mRenderer);
    std::vector<unsigned char> fb = gfxtest::readFramebuffer();
    EXPECT_TRUE(rope(at(fb, 0.0f, 0.3f)));
    EXPECT_TRUE(leaf(at(fb, 0.045f, 0.3f)));
    EXPECT_TRUE(clear(at(fb, -0.045f, 0.3f)));
}

TEST_F(LianaRenderTest, MoreLianasThanTheBuffersHoldAreLeftOut)
{
    // Twelve fit; the thirteenth, placed in view, is not drawn at all.
    for (int i = 0; i < 12; i++)
        make("5.0 0.6", "1.2", "0");
    make("0.0 0.6", "1.2", "0");
    Liana::render(&mRenderer);
    std::vector<unsigned char> fb = gfxtest::readFramebuffer();
    EXPECT_TRUE(clear(at(fb, 0.0f, 0.3f)));
}
