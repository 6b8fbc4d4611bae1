#include "game/world/ClosestPoint.h"
#include "game/world/PointTest.h"
#include "game/world/Raycast.h"

#include "game/world/BodyTestSupport.h"

#include <cfloat>

namespace
{
// A small scene: a floor from y -1 to -0.5, a block standing on it from
// y -0.5 to 0, and a post at x 1.
class QueryTest : public bodytest::Scene
{
protected:
    void SetUp() override
    {
        Scene::SetUp();
        mFloor = makeBox(-2.0f, -1.0f, 2.0f, -0.5f, { { "name", "floor" } });
        mBlock = makeBox(-0.25f, -0.5f, 0.25f, 0.0f, { { "name", "block" } });
        mPost = makeBox(0.9f, -0.5f, 1.1f, 0.5f, { { "name", "post" } });
    }

    PointTest pointTest(VuVec2 p)
    {
        PointTest q;
        q.hit = false;
        q.body = nullptr;
        q.point = p;
        b2AABB box;
        box.lowerBound.Set(p.x, p.y);
        box.upperBound.Set(p.x, p.y);
        gPhysWorld->QueryAABB(&q, box);
        return q;
    }

    Raycast ray(VuVec2 from, VuVec2 to)
    {
        Raycast q;
        q.hit = false;
        q.body = nullptr;
        q.bestDistSq = FLT_MAX;
        q.origin = from;
        gPhysWorld->RayCast(&q, b2Vec2(from.x, from.y), b2Vec2(to.x, to.y));
        return q;
    }

    ClosestPoint closest(VuVec2 p, float range)
    {
        ClosestPoint q;
        q.distance = FLT_MAX;
        q.body = nullptr;
        q.normal = VuVec2(0.0f, 0.0f);
        q.point = p;
        b2AABB box;
        box.lowerBound.Set(p.x - range, p.y - range);
        box.upperBound.Set(p.x + range, p.y + range);
        gPhysWorld->QueryAABB(&q, box);
        return q;
    }

    // A fixture of the game's physics world that no level body owns.
    void plainFixture(float x0, float y0, float x1, float y1)
    {
        b2BodyDef def;
        b2Body* b = gPhysWorld->CreateBody(&def);
        b2PolygonShape shape;
        shape.SetAsBox(0.5f * (x1 - x0), 0.5f * (y1 - y0), b2Vec2(0.5f * (x0 + x1), 0.5f * (y0 + y1)), 0.0f);
        b->CreateFixture(&shape, 0.0f);
    }

    Body* mFloor = nullptr;
    Body* mBlock = nullptr;
    Body* mPost = nullptr;
};

// Counts the fixtures reported, to see where the query stopped.
class CountingPointTest : public PointTest
{
public:
    bool ReportFixture(b2Fixture* fixture) override
    {
        reports++;
        return PointTest::ReportFixture(fixture);
    }
    int reports = 0;
};
} // namespace

TEST_F(QueryTest, PointTestFindsTheBodyAtAPoint)
{
    PointTest inside = pointTest(VuVec2(0.0f, -0.25f));
    EXPECT_TRUE(inside.hit);
    EXPECT_EQ(inside.body, mBlock);

    PointTest outside = pointTest(VuVec2(0.5f, 0.25f));
    EXPECT_FALSE(outside.hit);
    EXPECT_EQ(outside.body, nullptr);
}

TEST_F(QueryTest, PointTestStopsAtTheFirstBodyFixture)
{
    Body* overlap = makeBox(-0.1f, -0.4f, 0.1f, -0.1f, { { "name", "overlap" } });
    CountingPointTest q;
    q.point = VuVec2(0.0f, -0.25f);
    b2AABB box;
    box.lowerBound.Set(0.0f, -0.25f);
    box.upperBound.Set(0.0f, -0.25f);
    gPhysWorld->QueryAABB(&q, box);
    EXPECT_TRUE(q.hit);
    EXPECT_TRUE(q.body == mBlock || q.body == overlap);
    EXPECT_EQ(q.reports, 1);
}

TEST_F(QueryTest, PointInsideAFixtureWithoutABodyOnlySetsHit)
{
    plainFixture(-1.5f, 0.5f, -1.0f, 1.0f);
    PointTest plain = pointTest(VuVec2(-1.25f, 0.75f));
    EXPECT_TRUE(plain.hit);
    EXPECT_EQ(plain.body, nullptr);

    // Over a body fixture the query goes on to it.
    plainFixture(-0.2f, -0.3f, 0.2f, -0.2f);
    PointTest both = pointTest(VuVec2(0.0f, -0.25f));
    EXPECT_TRUE(both.hit);
    EXPECT_EQ(both.body, mBlock);
}

TEST_F(QueryTest, RayFindsTheNearestSurfaceWhateverTheReportOrder)
{
    // Down through the block and the floor beneath it.
    Raycast down = ray(VuVec2(0.0f, 1.0f), VuVec2(0.0f, -2.0f));
    EXPECT_TRUE(down.hit);
    EXPECT_EQ(down.body, mBlock);
    EXPECT_NEAR(down.point.y, 0.0f, 1e-5f);
    EXPECT_NEAR(down.normal.x, 0.0f, 1e-5f);
    EXPECT_NEAR(down.normal.y, 1.0f, 1e-5f);
    EXPECT_NEAR(down.bestDistSq, 1.0f, 1e-4f);

    // Up from below: the floor's underside comes first.
    Raycast up = ray(VuVec2(0.0f, -2.0f), VuVec2(0.0f, 1.0f));
    EXPECT_EQ(up.body, mFloor);
    EXPECT_NEAR(up.point.y, -1.0f, 1e-5f);
    EXPECT_NEAR(up.normal.y, -1.0f, 1e-5f);

    // Sideways along y 0.25: only the post.
    Raycast side = ray(VuVec2(-1.0f, 0.25f), VuVec2(2.0f, 0.25f));
    EXPECT_EQ(side.body, mPost);
    EXPECT_NEAR(side.point.x, 0.9f, 1e-5f);

    Raycast none = ray(VuVec2(-1.0f, 1.0f), VuVec2(-1.0f, 2.0f));
    EXPECT_FALSE(none.hit);
    EXPECT_EQ(none.body, nullptr);
    EXPECT_EQ(none.bestDistSq, FLT_MAX);
}

TEST_F(QueryTest, RayHitOnAFixtureWithoutABodyHasNoBody)
{
    plainFixture(-0.5f, 0.5f, 0.5f, 0.6f);
    Raycast down = ray(VuVec2(0.0f, 1.0f), VuVec2(0.0f, -2.0f));
    EXPECT_TRUE(down.hit);
    EXPECT_EQ(down.body, nullptr);
    EXPECT_NEAR(down.point.y, 0.6f, 1e-5f);
}

TEST_F(QueryTest, ClosestPointMeasuresToTheNearestBodySurface)
{
    // 0.03 above the block's top and 0.2 or more from everything else.
    ClosestPoint q = closest(VuVec2(0.0f, 0.03f), 1.0f);
    EXPECT_EQ(q.body, mBlock);
    EXPECT_NEAR(q.distance, 0.03f, 1e-5f);
    EXPECT_NEAR(q.normal.x, 0.0f, 1e-5f);
    EXPECT_NEAR(q.normal.y, 1.0f, 1e-5f);

    ClosestPoint in = closest(VuVec2(0.0f, -0.25f), 1.0f);
    EXPECT_EQ(in.body, mBlock);
    EXPECT_EQ(in.distance, 0.0f);
    EXPECT_EQ(in.normal.x, 0.0f);
    EXPECT_EQ(in.normal.y, 0.0f);

    // Nothing within the box: nothing found, distance untouched.
    plainFixture(-1.5f, 1.0f, -1.0f, 1.5f);
    ClosestPoint none = closest(VuVec2(-1.25f, 1.25f), 0.1f);
    EXPECT_EQ(none.body, nullptr);
    EXPECT_EQ(none.distance, FLT_MAX);
}

TEST_F(QueryTest, ClosestPointNormalIsInWorldCoordinates)
{
    // A plank turned by a quarter turn: its local +x face looks up.
    Body* plank = makeBox(-0.1f, -0.5f, 0.1f, 0.5f, { { "pos", "-1.5 0.5" }, { "rot", "1.5707964" } });
    ClosestPoint q = closest(VuVec2(-1.5f, 0.65f), 0.1f);
    EXPECT_EQ(q.body, plank);
    EXPECT_NEAR(q.distance, 0.05f, 1e-4f);
    EXPECT_NEAR(q.normal.x, 0.0f, 1e-4f);
    EXPECT_NEAR(q.normal.y, 1.0f, 1e-4f);
}
