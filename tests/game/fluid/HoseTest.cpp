#include "game/fluid/Hose.h"

#include "engine/gfx/GfxTestSupport.h"
#include "game/GameTestSupport.h"
#include "game/fluid/Truck.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuViewport.h"
#include "support/RenderScene.h"
#include "support/SilentDevice.h"
#include "support/TestDevice.h"

#include <cmath>
#include <cstring>

namespace
{
using CheckoutDevice = support::TestDevice;

class HoseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GFX_REQUIRE_GL();
        support::useSilentDevice(mDevice);
        gResourceManager = nullptr;
    }

    // A hose hanging between two anchors 0.9 apart at the same height,
    // leaving them sideways, settled.
    void hang(Hose& hose)
    {
        hose.start = VuVec2(-0.45f, 0.3f);
        hose.startDir = VuVec2(1.0f, 0.0f);
        hose.end = VuVec2(0.45f, 0.3f);
        hose.endDir = VuVec2(-1.0f, 0.0f);
        hose.reset();
        for (int i = 0; i < 300; i++)
            hose.update();
    }

    static float lowest(Hose const& hose)
    {
        float y = 1e9f;
        for (VuVec2 const& p : hose.points)
            y = fminf(y, p.y);
        return y;
    }

    gametest::GlobalsGuard mGuard;
    gametest::LogCapture mLog;
    CheckoutDevice mDevice;
};
} // namespace

TEST_F(HoseTest, DistanceProjectionSharesTheError)
{
    VuVec2 p(0.0f, 0.0f);
    VuVec2 q(0.2f, 0.0f);
    projectDistance(p, q, 0.1f);
    EXPECT_NEAR(p.x, 0.05f, 1e-7f);
    EXPECT_NEAR(q.x, 0.15f, 1e-7f);
    // Two points on top of each other stay put instead of going NaN.
    VuVec2 a(0.3f, 0.3f);
    VuVec2 b(0.3f, 0.3f);
    projectDistance(a, b, 0.07f);
    EXPECT_EQ(a.x, 0.3f);
    EXPECT_EQ(b.y, 0.3f);
}

TEST_F(HoseTest, FastUnitVectors)
{
    struct Case
    {
        VuVec2 v;
        VuVec2 unit;
    } cases[] = {
        { VuVec2(3.0f, 4.0f), VuVec2(0.6f, 0.8f) },
        { VuVec2(0.0f, -0.01f), VuVec2(0.0f, -1.0f) },
        { VuVec2(0.0f, 0.0f), VuVec2(0.0f, 0.0f) },
    };
    for (Case const& c : cases)
    {
        VuVec2 u = fastUnit(c.v);
        EXPECT_NEAR(u.x, c.unit.x, 2e-3f) << c.v.x << " " << c.v.y;
        EXPECT_NEAR(u.y, c.unit.y, 2e-3f) << c.v.x << " " << c.v.y;
    }
}

TEST_F(HoseTest, HangsBetweenItsAnchorsAndStraightensWhileSpraying)
{
    Hose hose;
    hang(hose);
    EXPECT_EQ(hose.points[0].x, hose.start.x);
    EXPECT_EQ(hose.points[19].x, hose.end.x);
    for (int k = 0; k < 19; k++)
        EXPECT_NEAR((hose.points[k + 1] - hose.points[k]).length(), 0.07f, 0.01f) << k;
    float sag = 0.3f - lowest(hose);
    EXPECT_GT(sag, 0.1f);

    hose.spraying = true;
    for (int i = 0; i < 300; i++)
        hose.update();
    // Every two-segment span is pulled toward twice the segment length.
    float sagSpraying = 0.3f - lowest(hose);
    float span = 0.0f;
    for (int k = 0; k < 18; k++)
        span += (hose.points[k + 2] - hose.points[k]).length();
    EXPECT_GT(span / 18.0f, 0.136f);
    EXPECT_NE(sagSpraying, sag);
}

TEST_F(HoseTest, SwingsAndComesToRest)
{
    Hose hose;
    hang(hose);
    VuVec2 rest = hose.points[10];
    // Push the middle sideways and let it go: it swings back past its
    // place and settles again.
    for (int k = 6; k <= 14; k++)
        hose.prevPoints[k] = hose.points[k] - VuVec2(0.02f, 0.0f);
    float furthest = 0.0f;
    for (int i = 0; i < 40; i++)
    {
        hose.update();
        furthest = fmaxf(furthest, hose.points[10].x - rest.x);
    }
    EXPECT_GT(furthest, 0.02f);
    for (int i = 0; i < 1000; i++)
        hose.update();
    EXPECT_NEAR(hose.points[10].x, rest.x, 1e-3f);
    EXPECT_NEAR(hose.points[10].y, rest.y, 1e-3f);
}

TEST_F(HoseTest, TruckPushesTheHoseOutOfItsBody)
{
    Truck truck;
    struct Case
    {
        VuVec2 local; // in the chassis frame
        VuVec2 expected;
    } cases[] = {
        { VuVec2(-0.5f, -0.08f), VuVec2(-0.5f, -0.05f) }, // onto the floor line
        { VuVec2(-0.1f, 0.01f), VuVec2(-0.1f, 0.06f) },   // up over the top
        { VuVec2(-0.18f, 0.0f), VuVec2(-0.2f, 0.0f) },    // back out behind
        { VuVec2(-0.15f, 0.01f), VuVec2(-0.2f, 0.01f) },  // a tie goes back
        { VuVec2(0.1f, -0.2f), VuVec2(0.1f, 0.06f) },     // floor, then over the top
        { VuVec2(-0.3f, 0.1f), VuVec2(-0.3f, 0.1f) },     // outside: untouched
    };
    float const angles[] = { 0.0f, 0.4f };
    for (float angle : angles)
    {
        Truck::Part& chassis = truck.parts[0];
        chassis.pos = VuVec2(0.7f, -0.3f);
        chassis.angle = angle;
        VuVec2 ex(cosf(angle), sinf(angle));
        VuVec2 ey(-ex.y, ex.x);
        Hose& hose = truck.hoses[0];
        int n = int(sizeof(cases) / sizeof(cases[0]));
        for (int k = 0; k < 20; k++)
        {
            VuVec2 l = cases[k % n].local;
            hose.points[k] = chassis.pos + ex * l.x + ey * l.y;
            hose.prevPoints[k] = VuVec2(9.0f, 9.0f);
        }
        truck.collideHose(0);
        for (int k = 0; k < 20; k++)
        {
            // The last three points are left alone.
            VuVec2 l = k >= 17 ? cases[k % n].local : cases[k % n].expected;
            VuVec2 r = hose.points[k] - chassis.pos;
            EXPECT_NEAR(r.dot(ex), l.x, 1e-5f) << angle << " " << k;
            EXPECT_NEAR(r.dot(ey), l.y, 1e-5f) << angle << " " << k;
            EXPECT_EQ(hose.prevPoints[k].x, 9.0f);
        }
    }
}

TEST_F(HoseTest, TruckAnchorsTheHose)
{
    Truck truck;
    truck.twoHoses = false;
    truck.parts[0].pos = VuVec2(0.2f, -0.4f);
    truck.parts[7].pos = VuVec2(0.1f, 0.5f);
    truck.parts[7].localAngle = 0.3f;
    truck.updateHoseAttachment(0);
    Hose const& hose = truck.hoses[0];
    float t = 0.3f - 1.0471976f;
    EXPECT_NEAR(hose.start.x, 0.1f - 0.06f * cosf(t), 1e-6f);
    EXPECT_NEAR(hose.start.y, 0.5f - 0.06f * sinf(t), 1e-6f);
    EXPECT_NEAR(hose.startDir.x, -cosf(0.3f - 1.5707964f), 1e-6f);
    EXPECT_NEAR(hose.end.x, 0.12f, 1e-6f);
    EXPECT_EQ(hose.end.y, -0.4f);
    EXPECT_EQ(hose.endDir.x, -1.0f);
    EXPECT_NEAR(hose.points[1].x, hose.start.x + 0.07f * hose.startDir.x, 1e-6f);
    EXPECT_NEAR(hose.points[18].x, 0.12f - 0.07f, 1e-6f);

    truck.twoHoses = true;
    truck.updateHoseAttachment(1);
    EXPECT_NEAR(truck.hoses[1].start.x, 0.1f - 0.06f * cosf(0.3f - 2.6415927f), 1e-6f);
}

TEST_F(HoseTest, DrawsASmoothStrip)
{
    Hose hose;
    hose.init();
    ASSERT_TRUE(hose.shader.isLoaded()) << mLog.all();
    // A straight horizontal hose across the middle of the view.
    for (int k = 0; k < 20; k++)
        hose.points[k] = VuVec2(-0.95f + 0.1f * k, 0.0f);

    VuViewport viewport;
    support::orthoView(viewport);
    // Stretched eight times across the hose, so that the strip covers rows.
    viewport.scale(VuVec3(1.0f, 8.0f, 1.0f));
    VuRenderer renderer;
    support::startRenderer(renderer, viewport);
    hose.render(&renderer);

    EXPECT_EQ(hose.ib.getCount(), 222);
    EXPECT_EQ(hose.vb.getCount(), 76);
    EXPECT_EQ(hose.curve[0].x, hose.points[0].x);
    EXPECT_EQ(hose.curve[39].x, hose.points[19].x);
    // The strip ends at curve entry 37, half a segment before the end.
    float lastX;
    memcpy(&lastX, hose.vb.getStorage() + 75 * hose.vb.getStride(), 4);
    EXPECT_NEAR(lastX, hose.curve[37].x, 1e-6f);
    // About half a segment short of the end (the in-place smoothing pulls
    // the entries near the pinned end a little further back).
    EXPECT_GT(hose.curve[39].x - hose.curve[37].x, 0.045f);
    EXPECT_LT(hose.curve[39].x - hose.curve[37].x, 0.06f);
    // Normals across the strip as signed bytes: (0, 1) then (0, -1), a hair
    // short of 127 by the fast inverse square root.
    signed char const* n0 = reinterpret_cast<signed char const*>(hose.vb.getStorage() + 8);
    EXPECT_EQ(n0[0], 0);
    EXPECT_GE(n0[1], 126);
    signed char const* n1 = reinterpret_cast<signed char const*>(hose.vb.getStorage() + hose.vb.getStride() + 8);
    EXPECT_LE(n1[1], -126);

    std::vector<unsigned char> pixels = gfxtest::readFramebuffer();
    // The centre rows are covered along the hose, with the hose's tint (red
    // over green over blue).
    gfxtest::Rgba on = gfxtest::pixelAt(pixels, 32, 32);
    EXPECT_GT(on.r, 60);
    EXPECT_GE(on.r, on.g);
    EXPECT_GE(on.g, on.b);
    EXPECT_TRUE(gfxtest::near(gfxtest::pixelAt(pixels, 32, 50), gfxtest::Rgba{ 0, 0, 0, 0 }, 2));
    // Nothing beyond the strip's end.
    gfxtest::Rgba beyond = gfxtest::pixelAt(pixels, 63, 31);
    EXPECT_LT(beyond.r, 10);
}
