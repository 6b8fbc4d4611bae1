/*
 * Checks how a Body turns its string properties and outline into a Box2D body, with one fixture
 * and one Convex record for each convex piece. The records keep local edges, edge normals and
 * flags for internal cuts, and tick refreshes their world planes from the physics transform after
 * a step. Other tests cover what happens over a body's life: the rebuild of a stuck body,
 * grabbing, and the removal of joints, handles and touch grabs that refer to it. Steps are run by
 * hand, each followed by tick where the body's own position matters. Expected body counts include
 * one static ground body that belongs to the scene.
 */
#include "game/world/Body.h"

#include "game/world/BodyTestSupport.h"
#include "game/world/ConvexBuilder.h"
#include "game/world/Handle.h"
#include "game/world/Joint.h"

#include <cmath>
#include <vector>

using bodytest::Scene;

namespace
{
class BodyPhysicsTest : public Scene
{
};

::testing::AssertionResult near2(VuVec2 a, VuVec2 b, float tolerance = 1e-4f)
{
    // The comparison includes the limit, so a tolerance of 0 asks for exactly equal coordinates.
    if (fabsf(a.x - b.x) <= tolerance && fabsf(a.y - b.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

// Whether the segment a-b lies on one of the outline's edges.
bool onOutline(std::vector<VuVec2> const& outline, VuVec2 a, VuVec2 b)
{
    for (size_t i = 0; i < outline.size(); i++)
    {
        VuVec2 p = outline[i];
        // The index wraps round so that the closing edge from the last point to the first is
        // tested as well.
        VuVec2 q = outline[(i + 1) % outline.size()];
        VuVec2 d = q - p;
        float len2 = d.lengthSquared();
        // A point is on the edge when its cross product with the edge is almost zero and its
        // projection t lies between 0 and 1. The division by len2 needs an outline without
        // repeated neighbouring points.
        auto within = [&](VuVec2 v) {
            float t = (v - p).dot(d) / len2;
            return fabsf(d.cross(v - p)) < 1e-6f && t >= -1e-6f && t <= 1.0f + 1e-6f;
        };
        // Both ends must lie on the same edge. In the L shape, (1, 1) and (0, 1) are each on the
        // outline, but no single edge holds both, so the segment between them is a cut.
        if (within(a) && within(b))
            return true;
    }
    return false;
}

// Every world plane is the turned normal through the turned vertex.
void expectWorldPlanes(Body const* body)
{
    // The body's own pos and angle are used here, so they must match the physics body, which after
    // a step means that tick has run.
    float c = cosf(body->angle);
    float s = sinf(body->angle);
    for (Convex const& convex : body->convexes)
    {
        for (int i = 0; i < convex.count; i++)
        {
            VuVec2 n = convex.normals[i];
            VuVec2 v = convex.vertices[i];
            VuVec2 wn(c * n.x - s * n.y, s * n.x + c * n.y);
            VuVec2 w = body->pos + VuVec2(c * v.x - s * v.y, s * v.x + c * v.y);
            EXPECT_TRUE(near2(convex.worldNormals[i], wn, 1e-5f));
            // A plane is stored as a normal and an offset, where points p on the edge satisfy
            // normal.dot(p) == offset.
            EXPECT_NEAR(convex.worldOffsets[i], wn.dot(w), 1e-5f);
        }
    }
}
} // namespace

TEST_F(BodyPhysicsTest, FreshBodyHasItsDefaults)
{
    Body* body = gWorld->createBody();
    char const* const keys[] = { "name", "dynamic", "hidden", "pos", "rot", "material", "density", "friction",
                                 "restitution", "texScale", "texOffset", "burnable", "layer", "thickness", "z" };
    char const* const values[] = { "unnamed", "0", "0", "0.0 0.0", "0.0", "wood", "-1", "-1", "-1", "1.0 1.0",
                                   "0.0 0.0", "0", "3", "0.02", "0.0" };
    // The count is asserted first because the loop indexes both tables and the property list up to
    // 15. The order of the keys is part of the check.
    ASSERT_EQ(body->properties.getCount(), 15);
    for (int i = 0; i < 15; i++)
    {
        EXPECT_STREQ(body->properties.properties[i]->key.getCString(), keys[i]);
        EXPECT_STREQ(body->properties.properties[i]->value.getCString(), values[i]);
    }
    EXPECT_EQ(body->physBody, nullptr);
    EXPECT_EQ(body->material, gWorld->materials[0]);
    // The field and the property disagree at this point: the "dynamic" text is "0" while the field
    // holds 1.
    EXPECT_EQ(body->dynamic, 1);
    EXPECT_TRUE(body->fluidCollide);
    EXPECT_EQ(body->convexes.getCount(), 0);
    // The cosine is 1 for a rotation of zero, so the stored transform starts out unrotated.
    EXPECT_EQ(body->lastTransform.q.c, 1.0f);
}

TEST_F(BodyPhysicsTest, PropertiesBecomeAPhysicsBodyWithConvexFixtures)
{
    Body* body = makeBox(0.0f, 0.0f, 1.0f, 1.0f,
                         { { "name", "crate" }, { "dynamic", "1" }, { "pos", "1.5 -0.25" }, { "rot", "0.5" },
                           { "material", "Stone" }, { "burnable", "1" }, { "hidden", "1" } });
    EXPECT_STREQ(body->name.getCString(), "crate");
    EXPECT_TRUE(body->burnable);
    EXPECT_TRUE(body->hidden);
    EXPECT_EQ(body->material, gWorld->materials[1]);
    ASSERT_NE(body->physBody, nullptr);
    EXPECT_EQ(body->physBody->GetType(), b2_dynamicBody);
    EXPECT_FLOAT_EQ(body->physBody->GetPosition().x, 1.5f);
    EXPECT_FLOAT_EQ(body->physBody->GetPosition().y, -0.25f);
    EXPECT_FLOAT_EQ(body->physBody->GetAngle(), 0.5f);
    EXPECT_FLOAT_EQ(body->physBody->GetAngularDamping(), 1.0f);

    ASSERT_EQ(body->convexes.getCount(), 1);
    ASSERT_EQ(fixtureCount(body), 1);
    b2Fixture* f = body->physBody->GetFixtureList();
    // Each fixture carries the address of its record inside the body's array. Moving the array's
    // elements after the fixtures are made would leave these pointers dangling.
    Convex* convex = reinterpret_cast<Convex*>(f->GetUserData().pointer);
    EXPECT_EQ(convex, &body->convexes[0]);
    EXPECT_EQ(convex->body, body);
    EXPECT_EQ(convex->count, 7); // three corners doubled, vertex 0 not
    EXPECT_FLOAT_EQ(f->GetShape()->m_radius, 0.002f);
    // The doubled corners exist only in the Convex record; the collision shape keeps the four real
    // ones.
    EXPECT_EQ(static_cast<b2PolygonShape*>(f->GetShape())->m_count, 4);
    // Density and friction were not set on this body, so their default of -1 lets the values of
    // Stone through.
    EXPECT_FLOAT_EQ(f->GetDensity(), 3.0f);
    EXPECT_FLOAT_EQ(f->GetFriction(), 0.7f);
    EXPECT_FALSE(f->IsSensor());
    expectWorldPlanes(body);

    // An unknown material takes the first.
    Body* other = makeBox(0.0f, 0.0f, 1.0f, 1.0f, { { "material", "STONE" } });
    // Material lookup is case-sensitive: "STONE" does not find "Stone" and falls back to entry 0.
    EXPECT_EQ(other->material, gWorld->materials[0]);
    EXPECT_EQ(other->physBody->GetType(), b2_staticBody);
}

TEST_F(BodyPhysicsTest, OwnSettingsOverrideTheMaterialUnlessNegative)
{
    struct Case
    {
        char const* density;
        char const* friction;
        char const* restitution;
        float expectDensity;
        float expectFriction;
        float expectRestitution;
    };
    // Zero is a setting of its own, so a friction of "0.0" replaces the material's 0.4. Only
    // values below zero, even -0.01, fall back to the material, and each of the three is decided
    // separately.
    Case const cases[] = {
        { "-1", "-1", "-1", 2.0f, 0.4f, 0.1f },
        { "0.5", "0.0", "0.3", 0.5f, 0.0f, 0.3f },
        { "-0.01", "1.5", "-2", 2.0f, 1.5f, 0.1f },
    };
    for (Case const& c : cases)
    {
        Body* body = makeBox(0.0f, 0.0f, 1.0f, 1.0f,
                             { { "density", c.density }, { "friction", c.friction }, { "restitution", c.restitution } });
        b2Fixture* f = body->physBody->GetFixtureList();
        ASSERT_NE(f, nullptr);
        EXPECT_FLOAT_EQ(f->GetDensity(), c.expectDensity) << c.density;
        EXPECT_FLOAT_EQ(f->GetFriction(), c.expectFriction) << c.friction;
        EXPECT_FLOAT_EQ(f->GetRestitution(), c.expectRestitution) << c.restitution;
    }
}

TEST_F(BodyPhysicsTest, LayersGiveCategoryAndMaskWithWaterOnBitZero)
{
    struct Case
    {
        char const* layer;
        uint16_t category;
        uint16_t mask;
        bool water;
    };
    // The mask is the layer with bit 0 removed: 7 becomes 6, 3 becomes 2 and 1 becomes 0. Bit 0
    // decides only whether the fluid collides, so layer 2 meets other bodies but not water, and
    // layer 1 does the opposite.
    Case const cases[] = {
        { "3", 3, 2, true }, { "1", 1, 0, true }, { "2", 2, 2, false }, { "0", 0, 0, false }, { "7", 7, 6, true },
    };
    for (Case const& c : cases)
    {
        Body* body = makeBox(0.0f, 0.0f, 1.0f, 1.0f, { { "layer", c.layer } });
        b2Filter const& filter = body->physBody->GetFixtureList()->GetFilterData();
        EXPECT_EQ(filter.categoryBits, c.category) << c.layer;
        EXPECT_EQ(filter.maskBits, c.mask) << c.layer;
        // A group index other than zero, if shared by two fixtures, would make Box2D ignore the
        // category and mask bits.
        EXPECT_EQ(filter.groupIndex, 0);
        EXPECT_EQ(body->fluidCollide, c.water) << c.layer;
    }

    // Bodies meet exactly when their layers share a bit other than bit 0.
    b2ContactFilter rules;
    // Box2D wants each side's mask to meet the other's category. Layers 3 and 2 pass with 2 & 2
    // and 3 & 2, while 3 and 4 fail because 2 & 4 is 0.
    auto collide = [&](char const* la, char const* lb) {
        Body* a = makeBox(0.0f, 0.0f, 1.0f, 1.0f, { { "layer", la } });
        Body* b = makeBox(0.0f, 0.0f, 1.0f, 1.0f, { { "layer", lb }, { "dynamic", "1" } });
        return rules.ShouldCollide(a->physBody->GetFixtureList(), b->physBody->GetFixtureList());
    };
    EXPECT_FALSE(collide("1", "1"));
    EXPECT_TRUE(collide("2", "2"));
    EXPECT_TRUE(collide("3", "2"));
    EXPECT_FALSE(collide("3", "4"));
    EXPECT_FALSE(collide("0", "3"));

    // A changed "layer" applies through updateLayer alone.
    Body* body = makeBox(0.0f, 0.0f, 1.0f, 1.0f);
    body->properties.setString("layer", "0");
    body->updateLayer();
    EXPECT_EQ(body->physBody->GetFixtureList()->GetFilterData().categoryBits, 0);
    EXPECT_FALSE(body->fluidCollide);
}

TEST_F(BodyPhysicsTest, SquarePieceGetsBisectorEdgesAtItsSharpCorners)
{
    // Each right-angled corner except the first is stored twice. The zero-length edge between the
    // two copies gets the normalised sum of its neighbours' normals: (0, -1) and (1, 0) give (h,
    // -h). Four corners plus three copies make seven entries.
    VuVec2 const square[4] = { VuVec2(0, 0), VuVec2(1, 0), VuVec2(1, 1), VuVec2(0, 1) };
    Convex convex;
    memset(static_cast<void*>(&convex), 0, sizeof(convex));
    buildConvex(convex, square, 4);
    VuVec2 const vertices[7] = { VuVec2(0, 0), VuVec2(1, 0), VuVec2(1, 0), VuVec2(1, 1),
                                 VuVec2(1, 1), VuVec2(0, 1), VuVec2(0, 1) };
    float const h = 0.70710677f;
    VuVec2 const normals[7] = { VuVec2(0, -1), VuVec2(h, -h), VuVec2(1, 0), VuVec2(h, h),
                                VuVec2(0, 1), VuVec2(-h, h), VuVec2(-1, 0) };
    ASSERT_EQ(convex.count, 7);
    // The count predicted without building must agree with what buildConvex stores, otherwise a
    // size check made from it would be wrong.
    EXPECT_EQ(countConvexVertices(square, 4), 7);
    for (int i = 0; i < 7; i++)
    {
        EXPECT_TRUE(near2(convex.vertices[i], vertices[i], 0.0f)) << i;
        EXPECT_TRUE(near2(convex.normals[i], normals[i])) << i;
    }

    // Through a body at the origin: the zero-length edge at (1, 0) has the
    // world plane x - y = 1.
    Body* body = makeBox(0.0f, 0.0f, 1.0f, 1.0f);
    ASSERT_EQ(body->convexes.getCount(), 1);
    Convex const& built = body->convexes[0];
    ASSERT_EQ(built.count, 7);
    // The loop finds the doubled corner by its coordinates, so the test does not depend on where
    // the piece starts. The flag makes the test fail if the corner never turns up.
    bool found = false;
    for (int i = 0; i < built.count; i++)
    {
        VuVec2 a = built.vertices[i];
        VuVec2 b = built.vertices[(i + 1) % built.count];
        if (a.x == 1.0f && a.y == 0.0f && b.x == 1.0f && b.y == 0.0f)
        {
            found = true;
            EXPECT_TRUE(near2(built.worldNormals[i], VuVec2(h, -h)));
            // The offset is (h, -h) dot (1, 0) = h, and dividing by h scales the plane to x - y =
            // 1.
            EXPECT_NEAR(built.worldOffsets[i] / h, 1.0f, 1e-5f);
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(BodyPhysicsTest, RegularHexagonGetsNoDuplicates)
{
    Body* body = gWorld->createBody();
    body->initNgon(0.04f, 6);
    ASSERT_EQ(body->outline.getCount(), 6);
    EXPECT_FLOAT_EQ(body->outline[0].x, 0.04f);
    EXPECT_FLOAT_EQ(body->outline[0].y, 0.0f);
    body->loadFromProperties();
    ASSERT_EQ(body->convexes.getCount(), 1);
    // The outline turns by 60 degrees at each corner of a hexagon, which is too little for a
    // doubled corner; the 90 degrees of a square are enough.
    EXPECT_EQ(body->convexes[0].count, 6);

    // initNgon appends; it does not clear first.
    body->initNgon(0.1f, 3);
    EXPECT_EQ(body->outline.getCount(), 9);
}

TEST_F(BodyPhysicsTest, LShapeMarksOnlyTheSharedEdgesInternal)
{
    std::vector<VuVec2> const l = { VuVec2(0, 0), VuVec2(2, 0), VuVec2(2, 1),
                                    VuVec2(1, 1), VuVec2(1, 2), VuVec2(0, 2) };
    Body* body = makeBody({ l[0], l[1], l[2], l[3], l[4], l[5] });
    ASSERT_GE(body->convexes.getCount(), 2);
    EXPECT_EQ(fixtureCount(body), body->convexes.getCount());
    int internal = 0;
    for (Convex const& c : body->convexes)
    {
        for (int i = 0; i < c.count; i++)
        {
            VuVec2 a = c.vertices[i];
            VuVec2 b = c.vertices[(i + 1) % c.count];
            bool zeroLength = a.x == b.x && a.y == b.y;
            // Zero-length edges sit on a corner of a piece and are never flagged, even where that
            // corner touches a cut.
            bool expected = !zeroLength && !onOutline(l, a, b);
            EXPECT_EQ(c.internal[i], expected) << a.x << "," << a.y << " - " << b.x << "," << b.y;
            internal += c.internal[i];
        }
    }
    EXPECT_GE(internal, 2); // each shared edge in both records
}

TEST_F(BodyPhysicsTest, LargePiecesAreSplitSoEveryRecordFits)
{
    // A 24-gon is one convex piece whose record would need 24 edges.
    Body* body = gWorld->createBody();
    body->initNgon(0.5f, 24);
    body->loadFromProperties();
    ASSERT_GE(body->convexes.getCount(), 2);
    EXPECT_EQ(fixtureCount(body), body->convexes.getCount());
    float area = 0.0f;
    int outer = 0;
    for (Convex const& c : body->convexes)
    {
        // Records have a fixed capacity, so a piece that needs more entries has to be cut before
        // it is stored.
        EXPECT_LE(c.count, Convex::MAX_VERTICES);
        for (int i = 0; i < c.count; i++)
        {
            VuVec2 a = c.vertices[i];
            VuVec2 b = c.vertices[(i + 1) % c.count];
            // This is the shoelace sum over the edges of each piece, positive for counterclockwise
            // order. A zero-length edge adds nothing, since a vector crossed with itself is zero.
            area += 0.5f * a.cross(b);
            outer += !c.internal[i] && (a.x != b.x || a.y != b.y);
        }
    }
    // The pieces still cover the whole polygon, and its 24 sides stay
    // outline edges while the cuts are internal.
    EXPECT_NEAR(area, 0.5f * 24 * 0.25f * sinf(6.2831855f / 24), 1e-4f);
    EXPECT_EQ(outer, 24);
}

TEST_F(BodyPhysicsTest, OutlinesWithoutPiecesGiveABodyWithoutFixtures)
{
    Body* line = makeBody({ VuVec2(0, 0), VuVec2(1, 0) }, { { "dynamic", "1" } });
    ASSERT_NE(line->physBody, nullptr);
    EXPECT_EQ(line->physBody->GetFixtureList(), nullptr);
    EXPECT_EQ(line->convexes.getCount(), 0);

    // All points on one line: whatever the decomposition gives, nothing the
    // physics library would refuse reaches it.
    Body* flat = makeBody({ VuVec2(0, 0), VuVec2(1, 0), VuVec2(2, 0) });
    ASSERT_NE(flat->physBody, nullptr);
    EXPECT_EQ(flat->physBody->GetFixtureList(), nullptr);
    EXPECT_EQ(flat->convexes.getCount(), 0);
    // Stepping and ticking must also work when the body has no fixture and no record at all.
    gPhysWorld->Step(0.024f, 8, 3);
    flat->tick();
}

TEST_F(BodyPhysicsTest, ConvexPlanesFollowAMovingBodyAfterAStep)
{
    Body* ground = makeBox(-2.0f, -1.0f, 2.0f, -0.5f);
    // The box falls less than 0.1 in five steps and its underside starts at 0.4, so it never
    // reaches the ground at -0.5 and no contact disturbs its motion.
    Body* box = makeBox(-0.1f, -0.1f, 0.1f, 0.1f, { { "dynamic", "1" }, { "pos", "0.0 0.5" } });
    box->physBody->SetAngularVelocity(3.0f);
    // Kept so that the later comparison can be exact: a static body's planes must not be
    // recomputed with even a rounding difference.
    float groundOffset = ground->convexes[0].worldOffsets[0];
    for (int i = 0; i < 5; i++)
    {
        gPhysWorld->Step(0.024f, 8, 3);
        ground->tick();
        box->tick();
    }
    EXPECT_FLOAT_EQ(box->pos.x, box->physBody->GetPosition().x);
    EXPECT_FLOAT_EQ(box->pos.y, box->physBody->GetPosition().y);
    EXPECT_FLOAT_EQ(box->angle, box->physBody->GetAngle());
    EXPECT_LT(box->pos.y, 0.5f);
    // At 3 radians a second for 0.12 seconds, the box turns by roughly a third of a radian even
    // with damping.
    EXPECT_GT(box->angle, 0.1f);
    expectWorldPlanes(box);
    // A static body keeps the planes of its build.
    EXPECT_EQ(ground->convexes[0].worldOffsets[0], groundOffset);

    // Velocity of a point: v + w x (p - c).
    VuVec2 c(box->physBody->GetWorldCenter().x, box->physBody->GetWorldCenter().y);
    b2Vec2 v = box->physBody->GetLinearVelocity();
    float w = box->physBody->GetAngularVelocity();
    // For an offset of (0.1, 0) from the centre of mass, the spin adds (0, w * 0.1), so only the y
    // component changes.
    VuVec2 p = c + VuVec2(0.1f, 0.0f);
    EXPECT_TRUE(near2(box->getPointVelocity(p), VuVec2(v.x, v.y + w * 0.1f), 1e-5f));
}

TEST_F(BodyPhysicsTest, StuckBodyIsRebuiltOnceANudgeAway)
{
    // No step runs between the ticks: the transform stays exactly the same
    // while the body claims to move.
    Body* body = makeBox(0.0f, 0.0f, 0.2f, 0.2f, { { "dynamic", "1" }, { "pos", "0.5 0.25" }, { "rot", "0.2" } });
    body->physBody->SetLinearVelocity(b2Vec2(0.3f, 0.0f));
    body->physBody->SetAngularVelocity(0.5f);
    // This tick does not count as stuck, because there was no matching earlier transform to
    // compare with. The 30 ticks after it bring the count to exactly 30, where the rebuild
    // happens.
    body->tick(); // takes the first transform
    for (int i = 0; i < 30; i++)
        body->tick();
    EXPECT_EQ(body->stuckCount, 30);
    // The new body is placed 0.001 further along x, y and angle, while the velocities below are
    // carried over unchanged.
    EXPECT_NEAR(body->physBody->GetPosition().x, 0.501f, 1e-6f);
    EXPECT_NEAR(body->physBody->GetPosition().y, 0.251f, 1e-6f);
    EXPECT_NEAR(body->physBody->GetAngle(), 0.201f, 1e-6f);
    EXPECT_FLOAT_EQ(body->physBody->GetLinearVelocity().x, 0.3f);
    EXPECT_FLOAT_EQ(body->physBody->GetAngularVelocity(), 0.5f);
    // A count of 3 would mean that the old physics body was left in the world.
    EXPECT_EQ(gPhysWorld->GetBodyCount(), 2); // the ground and this one
    // The rebuild makes new fixtures, which must point at the body's records again.
    EXPECT_EQ(body->physBody->GetFixtureList()->GetUserData().pointer, uintptr_t(&body->convexes[0]));

    // The count goes on past 30 without another rebuild; it restarts only
    // once the transform changes.
    for (int i = 0; i < 5; i++)
        body->tick();
    // The nudge is not taken as movement, since the count runs on from 30 to 35. The unchanged
    // position shows that the body was moved only once.
    EXPECT_EQ(body->stuckCount, 35);
    EXPECT_NEAR(body->physBody->GetPosition().x, 0.501f, 1e-6f);
}

TEST_F(BodyPhysicsTest, SlowOrJointedBodiesAreNeverRebuilt)
{
    struct Case
    {
        float vx;
        float w;
    };
    // A body counts as stuck only when it claims both to move and to turn. The first case is too
    // slow, the second turns too little and the third is at rest, so each would fail if either
    // condition were dropped.
    Case const slow[] = { { 0.09f, 0.5f }, { 0.3f, 0.01f }, { 0.0f, 0.0f } };
    for (Case const& c : slow)
    {
        Body* body = makeBox(0.0f, 0.0f, 0.2f, 0.2f, { { "dynamic", "1" } });
        body->physBody->SetLinearVelocity(b2Vec2(c.vx, 0.0f));
        body->physBody->SetAngularVelocity(c.w);
        // Forty ticks go well past the 30 that trigger a rebuild.
        for (int i = 0; i < 40; i++)
            body->tick();
        EXPECT_EQ(body->stuckCount, 0) << c.vx << " " << c.w;
        EXPECT_FLOAT_EQ(body->physBody->GetPosition().x, 0.0f);
    }

    Body* hinged = makeBox(0.0f, 0.0f, 0.2f, 0.2f, { { "dynamic", "1" } });
    Joint* joint = gWorld->createJoint();
    joint->initRevolute(nullptr, hinged, VuVec2(0.0f, 0.0f), VuVec2(0.0f, 0.0f));
    hinged->physBody->SetLinearVelocity(b2Vec2(0.3f, 0.0f));
    hinged->physBody->SetAngularVelocity(0.5f);
    b2Body* before = hinged->physBody;
    for (int i = 0; i < 31; i++)
        hinged->tick();
    EXPECT_GE(hinged->stuckCount, 30);
    // The body is counted as stuck but keeps its physics body. Box2D destroys a body's joints
    // along with it, so a rebuild here would lose the hinge.
    EXPECT_EQ(hinged->physBody, before);
    EXPECT_NE(hinged->physBody->GetJointList(), nullptr);
    EXPECT_FLOAT_EQ(hinged->physBody->GetPosition().x, 0.0f);
}

TEST_F(BodyPhysicsTest, GrabOnlyBodyFloatsWhileHeld)
{
    // Dynamic "2" means static until grabbed: the steps below must not let the body fall, and tick
    // switches the type as the grabbed flag changes.
    Body* body = makeBox(0.0f, 0.0f, 0.2f, 0.2f, { { "dynamic", "2" }, { "pos", "0.0 1.0" } });
    EXPECT_EQ(body->physBody->GetType(), b2_staticBody);
    for (int i = 0; i < 3; i++)
    {
        gPhysWorld->Step(0.024f, 8, 3);
        body->tick();
    }
    EXPECT_EQ(body->physBody->GetType(), b2_staticBody);
    EXPECT_FLOAT_EQ(body->pos.y, 1.0f);

    body->grabbed = true;
    // Ticking before the first step matters. It makes the body dynamic and gives it the upward
    // speed that the step's gravity then removes.
    body->tick();
    EXPECT_EQ(body->physBody->GetType(), b2_dynamicBody);
    for (int i = 0; i < 10; i++)
    {
        gPhysWorld->Step(0.024f, 8, 3);
        body->tick();
    }
    // Gravity is taken back every tick: the held body does not fall.
    EXPECT_NEAR(body->pos.y, 1.0f, 1e-4f);
    // One step of 0.024 seconds under a gravity of 10 takes away 0.24, so tick leaves exactly that
    // much upward speed.
    EXPECT_NEAR(body->physBody->GetLinearVelocity().y, 0.24f, 1e-4f); // ready for the next step's gravity

    body->grabbed = false;
    // Letting go takes effect only at the next tick, which makes the body static again.
    body->tick();
    EXPECT_EQ(body->physBody->GetType(), b2_staticBody);
}

TEST_F(BodyPhysicsTest, DestroyingABodyTakesItsJointsAndHandles)
{
    Body* a = makeBox(0.0f, 0.0f, 0.2f, 0.2f, { { "dynamic", "1" } });
    Body* b = makeBox(0.0f, 0.0f, 0.2f, 0.2f, { { "dynamic", "1" } });
    Body* c = makeBox(0.0f, 0.0f, 0.2f, 0.2f);
    Joint* first = gWorld->createJoint();
    // The doomed body is the first end of one joint and the second end of another, so both sides
    // of the search are covered. The third joint does not involve it and must survive.
    first->initRevolute(a, b, VuVec2(), VuVec2());
    Joint* second = gWorld->createJoint();
    second->initRevolute(c, a, VuVec2(), VuVec2());
    Joint* other = gWorld->createJoint();
    other->initRevolute(c, b, VuVec2(), VuVec2());
    Handle* handle = gWorld->createHandle();
    handle->body = a;
    Handle* kept = gWorld->createHandle();
    kept->body = b;
    EXPECT_EQ(gPhysWorld->GetJointCount(), 3);

    gWorld->destroyBody(a);
    ASSERT_EQ(gWorld->joints.getCount(), 1);
    EXPECT_EQ(gWorld->joints[0], other);
    ASSERT_EQ(gWorld->handles.getCount(), 1);
    EXPECT_EQ(gWorld->handles[0], kept);
    ASSERT_EQ(gWorld->bodies.getCount(), 2);
    // The three left are the ground and the two remaining bodies.
    EXPECT_EQ(gPhysWorld->GetBodyCount(), 3);
    EXPECT_EQ(gPhysWorld->GetJointCount(), 1);

    // Clearing the world takes the rest.
    gWorld->clear();
    EXPECT_EQ(gWorld->bodies.getCount(), 0);
    EXPECT_EQ(gWorld->joints.getCount(), 0);
    EXPECT_EQ(gWorld->handles.getCount(), 0);
    // Clearing the world keeps the scene's ground body, which is not in the world's own list.
    EXPECT_EQ(gPhysWorld->GetBodyCount(), 1);
}

TEST_F(BodyPhysicsTest, RebuildingDropsTheTouchGrabs)
{
    Body* body = makeBox(0.0f, 0.0f, 0.2f, 0.2f, { { "dynamic", "1" } });
    Handle* handle = gWorld->createHandle();
    handle->body = body;
    b2MouseJointDef def;
    def.bodyA = gStaticPhysBody;
    def.bodyB = body->physBody;
    def.target.Set(0.1f, 0.1f);
    def.maxForce = 10.0f;
    // Stiffness and damping are worked out from 5 Hz and a damping ratio of 0.7 using the masses
    // of both bodies, so the definition needs its bodies first.
    b2LinearStiffness(def.stiffness, def.damping, 5.0f, 0.7f, def.bodyA, def.bodyB);
    // The same index in the three arrays describes one grab: its joint, the body it holds and the
    // handle. Index 3 shows that the search does not stop at the first slot.
    gGrabConvexJoint[3] = static_cast<b2MouseJoint*>(gPhysWorld->CreateJoint(&def));
    gGrabConvex[3] = body;
    gGrabHandle[3] = handle;
    body->grabbed = true;
    handle->grabbed = true;

    body->updatePhysics();
    EXPECT_EQ(gGrabConvex[3], nullptr);
    // Destroying the old physics body also destroys the mouse joint attached to it, so a pointer
    // kept here would dangle.
    EXPECT_EQ(gGrabConvexJoint[3], nullptr);
    EXPECT_EQ(gGrabHandle[3], nullptr);
    EXPECT_FALSE(body->grabbed);
    EXPECT_FALSE(handle->grabbed);
    EXPECT_EQ(gPhysWorld->GetJointCount(), 0);
}

// A material with a negative density would give negative mass.
TEST_F(BodyPhysicsTest, NegativeMaterialDensityIsClampedToZero)
{
    addMaterial("ghost", -3.0f, 0.2f, 0.0f);
    gametest::LogCapture log;
    // The body leaves its own density at the default of -1, which selects the material's value;
    // that value of -3 is then clamped separately.
    Body* body = makeBox(0.0f, 0.0f, 1.0f, 1.0f, { { "name", "wisp" }, { "material", "ghost" }, { "dynamic", "1" } });
    ASSERT_NE(body->physBody->GetFixtureList(), nullptr);
    EXPECT_EQ(body->physBody->GetFixtureList()->GetDensity(), 0.0f);
    // The whole log is compared, so the warning must name the body and appear once for this single
    // fixture.
    EXPECT_EQ(log.all(), "Negative density on body wisp, using 0\n");
    gPhysWorld->Step(0.024f, 10, 3);
    // A dynamic body of zero density must not turn the step's results into infinities or NaN.
    EXPECT_TRUE(std::isfinite(body->physBody->GetPosition().y));
}

// The mass is set once from every piece: an L of three square units at
// density 2 weighs 6, with its centre where the three squares put it.
TEST_F(BodyPhysicsTest, MassComesFromAllPiecesTogether)
{
    Body* body = makeBody({ VuVec2(0, 0), VuVec2(2, 0), VuVec2(2, 1), VuVec2(1, 1), VuVec2(1, 2), VuVec2(0, 2) },
                          { { "dynamic", "1" } });
    // With a single piece the test would not show that masses are added up.
    ASSERT_GE(fixtureCount(body), 2);
    EXPECT_NEAR(body->physBody->GetMass(), 6.0f, 1e-4f);
    // The unit squares have their centres at (0.5, 0.5), (1.5, 0.5) and (0.5, 1.5). Each
    // coordinate averages to 2.5 / 3, which is 5 / 6.
    EXPECT_NEAR(body->physBody->GetLocalCenter().x, 5.0f / 6.0f, 1e-4f);
    EXPECT_NEAR(body->physBody->GetLocalCenter().y, 5.0f / 6.0f, 1e-4f);
    EXPECT_GT(body->physBody->GetInertia(), 0.0f);
}
