#include "gfx/VuViewport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct Vec4
{
    float x, y, z, w;
};

Vec4 apply(VuMatrix4 const& m, float x, float y, float z)
{
    return Vec4{ m.m[0] * x + m.m[4] * y + m.m[8] * z + m.m[12], m.m[1] * x + m.m[5] * y + m.m[9] * z + m.m[13],
                 m.m[2] * x + m.m[6] * y + m.m[10] * z + m.m[14], m.m[3] * x + m.m[7] * y + m.m[11] * z + m.m[15] };
}

void expectVec(VuVec3 const& actual, VuVec3 const& expected, float tolerance, char const* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

bool sameMatrix(VuMatrix4 const& a, VuMatrix4 const& b)
{
    for (int i = 0; i < 16; i++)
        if (a.m[i] != b.m[i])
            return false;
    return true;
}

VuQuat axisAngle(VuVec3 const& axis, float angle)
{
    VuQuat q;
    q.setAxisAngle(axis, angle);
    return q;
}
}

TEST(VuViewport, OrthoAfterInitIsTheIdentity)
{
    VuViewport viewport;
    viewport.init(0, 0, 640, 960);
    EXPECT_TRUE(sameMatrix(viewport.getProjection(), VuMatrix4()));
    expectVec(viewport.project(VuVec3(1.0f, 1.0f, 0.0f)), VuVec3(640.0f, 0.0f, 0.5f), 1e-4f, "corner");
    expectVec(viewport.project(VuVec3(-1.0f, -1.0f, 0.0f)), VuVec3(0.0f, 960.0f, 0.5f), 1e-4f, "other corner");

    // The oblique shear of ortho mode: x and y follow z.
    viewport.setObliqueFactor(1.0f);
    viewport.setObliqueAngle(2.3561945f);
    viewport.updateProjection();
    EXPECT_NEAR(viewport.getProjection().m[8], cosf(2.3561945f), 1e-6f);
    EXPECT_NEAR(viewport.getProjection().m[9], -sinf(2.3561945f), 1e-6f);
    EXPECT_FLOAT_EQ(viewport.getProjection().m[10], 1.0f);
}

TEST(VuViewport, PixelModesMapTheBounds)
{
    struct Case
    {
        int mode;
        float topY; // normalised y of pixel row 0
    };
    Case const cases[] = { { VuViewport::MODE_PIXELS_DOWN, 1.0f }, { VuViewport::MODE_PIXELS_UP, -1.0f } };
    for (Case const& c : cases)
    {
        VuViewport viewport;
        viewport.setNearFar(-1.0f, 1.0f);
        viewport.setMode(c.mode);
        viewport.init(0, 0, 480, 320);
        Vec4 a = apply(viewport.getProjection(), 0.0f, 0.0f, 0.0f);
        Vec4 b = apply(viewport.getProjection(), 480.0f, 320.0f, 0.0f);
        EXPECT_FLOAT_EQ(a.x, -1.0f) << c.mode;
        EXPECT_FLOAT_EQ(a.y, c.topY) << c.mode;
        EXPECT_FLOAT_EQ(b.x, 1.0f) << c.mode;
        EXPECT_FLOAT_EQ(b.y, -c.topY) << c.mode;
        EXPECT_FLOAT_EQ(a.w, 1.0f) << c.mode;

        // In the y-down mode a pixel projects back onto itself.
        if (c.mode == VuViewport::MODE_PIXELS_DOWN)
            expectVec(viewport.project(VuVec3(120.0f, 40.0f, 0.0f)), VuVec3(120.0f, 40.0f, 0.5f), 1e-3f, "pixel");
    }
}

TEST(VuViewport, Camera2DFollowsPositionAndWidth)
{
    VuViewport viewport;
    viewport.setMode(VuViewport::MODE_CAMERA_2D);
    viewport.setWidth(4.0f);
    viewport.setNearFar(1.0f, 3.0f);
    viewport.setPosition(VuVec3(1.0f, 1.0f, 0.0f));
    viewport.init(0, 0, 400, 200); // aspect 2 from the bounds
    viewport.updateModelview();
    VuMatrix4 const& p = viewport.getProjection();
    EXPECT_FLOAT_EQ(p.m[0], 0.5f);
    EXPECT_FLOAT_EQ(p.m[5], 1.0f);
    EXPECT_FLOAT_EQ(p.m[10], -2.0f);
    EXPECT_FLOAT_EQ(p.m[14], 0.0f);
    // The world point (3, 2) sits at the top right corner of the view.
    expectVec(viewport.project(VuVec3(3.0f, 2.0f, 0.0f)), VuVec3(400.0f, 0.0f, 0.5f), 1e-3f, "corner");

    viewport.setAspect(1.0f);
    viewport.updateProjection();
    EXPECT_FLOAT_EQ(viewport.getProjection().m[5], 0.5f);
}

TEST(VuViewport, PerspectiveProjection)
{
    VuViewport viewport;
    viewport.setMode(VuViewport::MODE_PERSPECTIVE);
    viewport.setFieldOfView(90.0f);
    viewport.setAspect(1.0f);
    viewport.setNearFar(1.0f, 100.0f);
    viewport.init(0, 0, 100, 100);
    viewport.updateModelview();
    VuMatrix4 const& p = viewport.getProjection();
    EXPECT_NEAR(p.m[0], 1.0f, 1e-5f);
    EXPECT_NEAR(p.m[5], 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(p.m[11], -1.0f);
    EXPECT_FLOAT_EQ(p.m[15], 0.0f);
    EXPECT_FLOAT_EQ(p.m[14], -200.0f / 99.0f);

    // A point at eye depth 0 has no window position.
    expectVec(viewport.project(VuVec3(0.5f, 0.5f, 0.0f)), VuVec3(0.0f, 0.0f, 0.0f), 0.0f, "eye plane");
    // A point straight ahead lands in the middle; one at 45 degrees right on the edge.
    float depth = (-101.0f / 99.0f * -10.0f - 200.0f / 99.0f) / 10.0f;
    expectVec(viewport.project(VuVec3(0.0f, 0.0f, -10.0f)), VuVec3(50.0f, 50.0f, 0.5f * (depth + 1.0f)), 1e-3f,
              "ahead");
    EXPECT_NEAR(viewport.project(VuVec3(10.0f, 0.0f, -10.0f)).x, 100.0f, 1e-3f);
}

TEST(VuViewport, OtherModesKeepTheProjection)
{
    VuViewport viewport;
    viewport.init(0, 0, 10, 10);
    viewport.setMode(7);
    viewport.getState().projection.m[3] = 5.0f;
    viewport.updateProjection();
    EXPECT_FLOAT_EQ(viewport.getProjection().m[3], 5.0f);
}

TEST(VuViewport, PerspectiveCameraLooksAlongItsOrientation)
{
    VuViewport viewport;
    viewport.setMode(VuViewport::MODE_PERSPECTIVE);
    viewport.setFieldOfView(60.0f);
    viewport.setNearFar(0.5f, 1000.0f);
    viewport.setPosition(VuVec3(2.0f, 1.0f, 5.0f));
    // Turned a quarter left about y: the camera looks along -x.
    viewport.setOrientation(axisAngle(VuVec3(0.0f, 1.0f, 0.0f), 1.5707964f));
    viewport.init(0, 0, 200, 100);
    viewport.updateModelview();
    VuVec3 ahead = viewport.project(VuVec3(-8.0f, 1.0f, 5.0f));
    EXPECT_NEAR(ahead.x, 100.0f, 1e-3f);
    EXPECT_NEAR(ahead.y, 50.0f, 1e-3f);
    // In eye space that point lies straight ahead, ten units down -z.
    VuMatrix4 const& mv = viewport.getModelview();
    Vec4 eye = apply(mv, -8.0f, 1.0f, 5.0f);
    EXPECT_NEAR(eye.x, 0.0f, 1e-4f);
    EXPECT_NEAR(eye.y, 0.0f, 1e-4f);
    EXPECT_NEAR(eye.z, -10.0f, 1e-4f);
}

TEST(VuViewport, ProjectUnprojectRoundTrips)
{
    // The shell's set-up: a portrait framebuffer turned to landscape, with
    // the oblique shear on (it does not move points on z = 0).
    VuViewport shell;
    shell.init(0, 0, 768, 1024);
    shell.setObliqueFactor(1.0f);
    shell.setObliqueAngle(2.3561945f);
    shell.setModeOrtho();
    shell.rotate(axisAngle(VuVec3(0.0f, 0.0f, 1.0f), 1.5707964f));
    shell.scale(VuVec3(0.75f, 0.75f, 1.0f));
    shell.translate(VuVec3(0.1f, -0.2f, 0.0f));
    VuVec3 const points[] = { VuVec3(0.0f, 0.0f, 0.0f), VuVec3(1.2f, -0.7f, 0.0f), VuVec3(-1.3f, 0.9f, 0.0f) };
    for (VuVec3 const& p : points)
    {
        VuVec3 w = shell.project(p);
        expectVec(shell.unproject(VuVec3(w.x, w.y, 0.0f)), p, 1e-4f, "ortho");
    }

    VuViewport camera;
    camera.setMode(VuViewport::MODE_CAMERA_2D);
    camera.setWidth(3.0f);
    camera.setNearFar(0.1f, 10.0f);
    camera.setPosition(VuVec3(0.5f, -0.25f, 0.0f));
    camera.init(0, 0, 300, 200);
    camera.updateModelview();
    for (VuVec3 const& p : points)
    {
        VuVec3 w = camera.project(p);
        expectVec(camera.unproject(VuVec3(w.x, w.y, 0.0f)), p, 1e-4f, "camera 2D");
    }

    // Perspective: the window z of unproject is the distance in front of the
    // camera; with a far plane far away the depth formula is exact enough.
    VuViewport perspective;
    perspective.setMode(VuViewport::MODE_PERSPECTIVE);
    perspective.setFieldOfView(70.0f);
    perspective.setNearFar(1.0f, 100000.0f);
    perspective.setPosition(VuVec3(0.0f, 0.0f, 10.0f));
    perspective.init(0, 0, 320, 240);
    perspective.updateModelview();
    VuVec3 const deep[] = { VuVec3(0.0f, 0.0f, 0.0f), VuVec3(1.5f, -1.0f, 2.0f), VuVec3(-2.0f, 1.0f, -5.0f) };
    for (VuVec3 const& p : deep)
    {
        VuVec3 w = perspective.project(p);
        float distance = 10.0f - p.z;
        expectVec(perspective.unproject(VuVec3(w.x, w.y, distance)), p, 2e-2f, "perspective");
    }
    expectVec(perspective.unproject(VuVec3(10.0f, 10.0f, 0.0f)), VuVec3(0.0f, 0.0f, 0.0f), 0.0f, "no distance");
}

TEST(VuViewport, UnprojectOfASingularViewIsZero)
{
    VuViewport viewport;
    viewport.init(0, 0, 100, 100);
    viewport.scale(VuVec3(0.0f, 0.0f, 0.0f));
    expectVec(viewport.unproject(VuVec3(10.0f, 20.0f, 0.0f)), VuVec3(0.0f, 0.0f, 0.0f), 0.0f, "singular");
}

TEST(VuViewport, TransformsApplyInnermostLast)
{
    VuViewport viewport;
    viewport.init(0, 0, 200, 200);
    viewport.translate(VuVec3(0.5f, 0.0f, 0.0f));
    viewport.scale(VuVec3(0.5f, 0.5f, 1.0f));
    // (1, 0) is scaled first to (0.5, 0), then moved to (1, 0): the right edge.
    EXPECT_NEAR(viewport.project(VuVec3(1.0f, 0.0f, 0.0f)).x, 200.0f, 1e-3f);
}

TEST(VuViewport, PushAndPopRestoreExactly)
{
    VuViewport viewport;
    viewport.init(0, 0, 640, 480);
    viewport.rotate(axisAngle(VuVec3(0.0f, 0.0f, 1.0f), 0.3f));
    VuMatrix4 before = viewport.getModelview();
    viewport.push();
    viewport.translate(VuVec3(0.1f, 0.2f, 0.3f));
    viewport.push();
    viewport.scale(VuVec3(3.0f, 3.0f, 3.0f));
    viewport.pop();
    viewport.pop();
    EXPECT_TRUE(sameMatrix(viewport.getModelview(), before));
    EXPECT_EQ(viewport.getStackDepth(), 0);
    // A pop with nothing pushed changes nothing.
    viewport.pop();
    EXPECT_TRUE(sameMatrix(viewport.getModelview(), before));

    // The stack grows past its first blocks without losing states.
    for (int i = 0; i < 20; i++)
    {
        viewport.push();
        viewport.translate(VuVec3(1.0f, 0.0f, 0.0f));
    }
    for (int i = 0; i < 20; i++)
        viewport.pop();
    EXPECT_TRUE(sameMatrix(viewport.getModelview(), before));
}

TEST(VuViewport, PickTrianglesAndRectangles)
{
    VuViewport viewport;
    viewport.init(0, 0, 200, 200); // identity: window = 100 + 100 x, 100 - 100 y
    viewport.pick(150, 50, 1.0f);  // the world point (0.5, 0.5)
    EXPECT_FLOAT_EQ(viewport.getPickPoint().x, 150.0f);

    VuVec3 a(0.0f, 0.0f, 0.0f), b(1.0f, 0.0f, 0.0f), c(1.0f, 1.0f, 0.0f);
    // Only one winding of the projected triangle passes.
    bool forward = viewport.pickTri(0, a, b, c);
    bool backward = viewport.pickTri(0, a, c, b);
    EXPECT_NE(forward, backward);
    EXPECT_TRUE(forward || backward);
    // A triangle that leaves the point outside fails in both windings.
    VuVec3 d(0.9f, 0.9f, 0.0f);
    EXPECT_FALSE(viewport.pickTri(0, b, c, d));
    EXPECT_FALSE(viewport.pickTri(0, b, d, c));

    struct Case
    {
        VuVec2 min, max;
        float margin;
        bool hit;
    };
    Case const cases[] = {
        { VuVec2(0.0f, 0.0f), VuVec2(1.0f, 1.0f), 0.0f, true },
        { VuVec2(0.5f, 0.5f), VuVec2(0.8f, 0.9f), 0.0f, true },   // corner exactly on the point
        { VuVec2(-0.5f, 0.0f), VuVec2(0.5f, 1.0f), 0.0f, true },  // right edge exactly on it
        { VuVec2(0.6f, 0.6f), VuVec2(0.9f, 0.9f), 0.0f, false },
        { VuVec2(0.6f, 0.6f), VuVec2(0.9f, 0.9f), 0.1f, true },   // grown onto the point
        { VuVec2(-1.0f, -1.0f), VuVec2(0.0f, 0.0f), 0.25f, false },
    };
    for (Case const& k : cases)
        EXPECT_EQ(viewport.pickRect(0, k.min, k.max, k.margin), k.hit)
            << k.min.x << "," << k.min.y << " .. " << k.max.x << "," << k.max.y << " m " << k.margin;

    // A translated view moves the regions with it.
    viewport.push();
    viewport.translate(VuVec3(1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(viewport.pickRect(0, VuVec2(0.0f, 0.0f), VuVec2(1.0f, 1.0f), 0.0f));
    EXPECT_TRUE(viewport.pickRect(0, VuVec2(-1.0f, 0.0f), VuVec2(0.0f, 1.0f), 0.0f));
    viewport.pop();
}

TEST(VuViewport, PickIdStack)
{
    VuViewport viewport;
    viewport.init(0, 0, 10, 10);
    viewport.pickPop(); // empty: nothing happens
    EXPECT_EQ(viewport.getPickIdDepth(), 0);
    viewport.pickPush(3);
    viewport.pickPush(4);
    viewport.pickPop();
    EXPECT_EQ(viewport.getPickIdDepth(), 1);
    viewport.pick(1, 2, 1.0f);
    EXPECT_EQ(viewport.getPickIdDepth(), 0);
    EXPECT_EQ(viewport.getResults().getCount(), 0);
}
