#include "game/CameraMove.h"

#include "base/VuQuat.h"
#include "base/VuVec3.h"
#include "gfx/VuViewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// The game's art (its background's rectangle) and the views of the tablet's
// and the phone's screens onto it.
const VuVec2 kArtMin(-4.0f / 3.0f, -1.0f);
const VuVec2 kArtMax(4.0f / 3.0f, 1.0f);
const float kTabletCrop = 1.0f;
const float kPhoneCrop = 0.8888889f;

CameraMove moveOf(VuVec2 shift, float turn, float scale)
{
    CameraMove m;
    m.shift = shift;
    m.turn = turn;
    m.scale = scale;
    return m;
}

// Where the move draws the world point p.
VuVec2 drawn(CameraMove const& m, VuVec2 p)
{
    return m.shift + VuRotate(p, m.turn) * m.scale;
}

// The world point the move draws at the view point v.
VuVec2 under(CameraMove const& m, VuVec2 v)
{
    return VuRotate((v - m.shift) / m.scale, -m.turn);
}

VuVec2 corner(int i, float crop)
{
    return VuVec2(i & 1 ? kArtMax.x : kArtMin.x, i & 2 ? crop : -crop);
}

CameraMove fitted(CameraMove const& m, float crop)
{
    return m.then(m.fitTo(VuVec2(kArtMin.x, -crop), VuVec2(kArtMax.x, crop), kArtMin, kArtMax));
}
} // namespace

TEST(CameraMoveTest, ComposesAsTheViewportDoes)
{
    // A zoom, then a shake, applied to a viewport as the camera applies them.
    CameraMove zoom = moveOf(VuVec2(-0.6f, 0.3f), 0.0f, 1.5f);
    CameraMove shake = moveOf(VuVec2(0.02f, -0.01f), -0.01f, 1.016f);
    VuViewport viewport;
    viewport.translate(VuVec3(zoom.shift.x, zoom.shift.y, 0.0f));
    viewport.scale(VuVec3(zoom.scale, zoom.scale, zoom.scale));
    viewport.translate(VuVec3(shake.shift.x, shake.shift.y, 0.0f));
    VuQuat q;
    q.setAxisAngle(VuVec3::Z, shake.turn);
    viewport.rotate(q);
    viewport.scale(VuVec3(shake.scale, shake.scale, shake.scale));
    VuMatrix4 const& m = viewport.getModelview();

    CameraMove both = zoom.then(shake);
    for (VuVec2 p : { VuVec2(0.0f, 0.0f), VuVec2(1.0f, 0.5f), VuVec2(-1.2f, 0.9f) })
    {
        VuVec2 want(m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13]);
        VuVec2 got = drawn(both, p);
        EXPECT_NEAR(got.x, want.x, 1e-5f) << p.x << " " << p.y;
        EXPECT_NEAR(got.y, want.y, 1e-5f) << p.x << " " << p.y;
        VuVec2 back = under(both, got);
        EXPECT_NEAR(back.x, p.x, 1e-5f);
        EXPECT_NEAR(back.y, p.y, 1e-5f);
    }
}

TEST(CameraMoveTest, AViewWithRoomIsLeftWhereTheEffectsPutIt)
{
    // The Z key's zoom held, a light shake: both stay inside the art.
    for (CameraMove const& m : { moveOf(VuVec2(-0.5f, 0.0f), 0.0f, 2.0f), moveOf(VuVec2(0.002f, 0.001f), -0.001f, 1.008f),
                                 CameraMove() })
    {
        for (float crop : { kTabletCrop, kPhoneCrop })
        {
            CameraMove fit = m.fitTo(VuVec2(kArtMin.x, -crop), VuVec2(kArtMax.x, crop), kArtMin, kArtMax);
            EXPECT_EQ(fit.shift.x, 0.0f);
            EXPECT_EQ(fit.shift.y, 0.0f);
            EXPECT_EQ(fit.turn, 0.0f);
            EXPECT_EQ(fit.scale, 1.0f);
        }
    }
}

TEST(CameraMoveTest, EveryViewShowsTheArtAndNothingPastIt)
{
    struct Case
    {
        char const* what;
        CameraMove move;
    } cases[] = {
        { "3-12's zoom toward the lower right", moveOf(VuVec2(-1.2f, 0.6f), 0.0f, 1.3f) },
        { "3-7's zoom toward the upper right", moveOf(VuVec2(-0.85f, -0.35f), 0.0f, 1.5f) },
        { "a shake to the right, turned", moveOf(VuVec2(0.024f, -0.02f), -0.012f, 1.016f) },
        { "a shake to the left, turned the other way", moveOf(VuVec2(-0.024f, 0.02f), 0.012f, 1.016f) },
        { "a zoom out", moveOf(VuVec2(0.1f, 0.0f), 0.0f, 0.5f) },
        { "a zoom out, turned", moveOf(VuVec2(0.0f, 0.0f), 0.3f, 0.8f) },
        { "a mirrored view", moveOf(VuVec2(0.0f, 0.0f), 0.0f, -1.0f) },
    };
    for (Case const& c : cases)
    {
        for (float crop : { kTabletCrop, kPhoneCrop, 4.0f / 3.0f })
        {
            CameraMove view = fitted(c.move, crop);
            for (int i = 0; i < 4; i++)
            {
                VuVec2 w = under(view, corner(i, crop));
                EXPECT_GE(w.x, kArtMin.x - 1e-5f) << c.what << " crop " << crop << " corner " << i;
                EXPECT_LE(w.x, kArtMax.x + 1e-5f) << c.what << " crop " << crop << " corner " << i;
                EXPECT_GE(w.y, kArtMin.y - 1e-5f) << c.what << " crop " << crop << " corner " << i;
                EXPECT_LE(w.y, kArtMax.y + 1e-5f) << c.what << " crop " << crop << " corner " << i;
            }
        }
    }
}

TEST(CameraMoveTest, ATooNearPointIsApproachedUpToTheArtsEdge)
{
    // 3-12's zoom: the view shows 1/1.3 of the screen, and goes no further
    // right or down than the art; the part of its move that fits is kept.
    CameraMove zoom = moveOf(VuVec2(-1.2f, 0.6f), 0.0f, 1.3f);
    CameraMove view = fitted(zoom, kTabletCrop);
    EXPECT_FLOAT_EQ(view.scale, 1.3f);
    VuVec2 topLeft = under(view, corner(2, kTabletCrop));
    VuVec2 bottomRight = under(view, corner(1, kTabletCrop));
    EXPECT_NEAR(bottomRight.x, kArtMax.x, 1e-5f);
    EXPECT_NEAR(bottomRight.y, kArtMin.y, 1e-5f);
    EXPECT_NEAR(topLeft.x, kArtMax.x - 2.0f * kArtMax.x / 1.3f, 1e-5f);

    // Toward a point with room on one side only, that side keeps the zoom's
    // own centre.
    CameraMove side = moveOf(VuVec2(-1.2f, 0.0f), 0.0f, 1.3f);
    VuVec2 centre = under(fitted(side, kTabletCrop), VuVec2(0.0f, 0.0f));
    EXPECT_NEAR(centre.y, under(side, VuVec2(0.0f, 0.0f)).y, 1e-6f);
    EXPECT_LT(centre.x, under(side, VuVec2(0.0f, 0.0f)).x);
}

TEST(CameraMoveTest, AViewLargerThanTheArtIsEnlargedAboutItsCentre)
{
    // Zoomed out to half: the art fills the tablet's screen again, centred.
    CameraMove out = moveOf(VuVec2(0.0f, 0.0f), 0.0f, 0.5f);
    CameraMove view = fitted(out, kTabletCrop);
    EXPECT_NEAR(view.scale, 1.0f, 1e-6f);
    EXPECT_NEAR(view.shift.x, 0.0f, 1e-6f);
    EXPECT_NEAR(view.shift.y, 0.0f, 1e-6f);

    // A screen taller than 4:3 shows the art's full height and the middle
    // of its width.
    CameraMove still;
    CameraMove tall = fitted(still, 4.0f / 3.0f);
    EXPECT_NEAR(under(tall, corner(3, 4.0f / 3.0f)).y, kArtMax.y, 1e-5f);
    EXPECT_NEAR(under(tall, corner(3, 4.0f / 3.0f)).x, kArtMax.x * 0.75f, 1e-5f);
}

TEST(CameraMoveTest, AMoveThatDrawsNoPictureIsNotFitted)
{
    float nan = std::numeric_limits<float>::quiet_NaN();
    float inf = std::numeric_limits<float>::infinity();
    for (CameraMove const& m : { moveOf(VuVec2(0.0f, 0.0f), 0.0f, 0.0f), moveOf(VuVec2(nan, 0.0f), 0.0f, 1.0f),
                                 moveOf(VuVec2(0.0f, 0.0f), inf, 1.0f), moveOf(VuVec2(0.0f, 0.0f), 0.0f, 1e-39f) })
    {
        EXPECT_FALSE(m.drawable());
        CameraMove fit = m.fitTo(VuVec2(kArtMin.x, -1.0f), VuVec2(kArtMax.x, 1.0f), kArtMin, kArtMax);
        EXPECT_EQ(fit.scale, 1.0f);
        EXPECT_EQ(fit.shift.x, 0.0f);
    }
    EXPECT_TRUE(moveOf(VuVec2(0.1f, 0.2f), 0.3f, -0.5f).drawable());
}
