#include "game/threads/FluidContacts.h"

#include "game/Globals.h"
#include "game/fluid/Fluid.h"
#include "game/world/Body.h"
#include "game/world/BodyTestSupport.h"
#include "game/world/Convex.h"

#include "support/PlaceParticle.h"
#include "support/PlayArea.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{

// Bodies from the body tests' scene and a fresh unthreaded gFluid in the
// game's play area: its physics alone, without GL.
class FluidContactsTest : public bodytest::Scene
{
protected:
    void SetUp() override
    {
        Scene::SetUp();
        gGravity = VuVec2(0.0f, -0.001f);
        support::setGamePlayArea();
        fluid = new (VU_MEM_DEFAULT) Fluid(false, Fluid::PHYSICS_ONLY);
        fluid->init(VuVec2(0.0f, 0.0f));
        gFluid = fluid;
        gContactCount = 0;
    }

    void TearDown() override
    {
        gFluid = nullptr;
        VU_DELETE(fluid);
        Scene::TearDown();
    }

    int place(VuVec2 pos, VuVec2 vel = VuVec2(0.0f, 0.0f)) { return support::placeParticle(*fluid, pos, vel); }

    // The neighbour build fills the particle hash that the queries walk.
    void query()
    {
        fluid->setupParticles();
        queryContacts();
    }

    // The edge of the body's first piece whose world normal is n.
    static int edgeWithNormal(Body* body, VuVec2 n)
    {
        Convex const& c = body->convexes[0];
        for (int e = 0; e < c.count; e++)
        {
            if (fabsf(c.worldNormals[e].x - n.x) < 1e-6f && fabsf(c.worldNormals[e].y - n.y) < 1e-6f)
                return e;
        }
        return -1;
    }

    Fluid* fluid = nullptr;
};

// The first contact of a hand-made list, for solveContacts alone.
void setContact(int k, VuVec2 n, float depth, Body* body)
{
    gContacts[0].index = int16_t(k);
    gContacts[0].normal = n;
    gContacts[0].depth = depth;
    gContacts[0].body = body;
    gContactCount = 1;
}

} // namespace

TEST_F(FluidContactsTest, RestingParticleInsideStaticBodyIsPushedOutByItsDepth)
{
    Body* box = makeBox(-0.5f, -0.5f, 0.5f, 0.0f);
    // Separation from the top edge: -0.0005 - 0.0095 = -0.01.
    int k = place(VuVec2(0.0f, -0.0005f));
    query();

    ASSERT_EQ(gContactCount, 1);
    EXPECT_EQ(gContacts[0].index, k);
    EXPECT_EQ(gContacts[0].body, box);
    EXPECT_FLOAT_EQ(gContacts[0].normal.x, 0.0f);
    EXPECT_FLOAT_EQ(gContacts[0].normal.y, 1.0f);
    EXPECT_NEAR(gContacts[0].depth, -0.008f, 1e-7f);

    solveContacts();
    // j = 0.008 / 20 = 0.0004, and the particle gets 20 j along the normal.
    EXPECT_NEAR(fluid->velocities[k].x, 0.0f, 1e-9f);
    EXPECT_NEAR(fluid->velocities[k].y, 0.008f, 1e-7f);
}

TEST_F(FluidContactsTest, DepthIsClampedAndOutsideParticlesMoveTheHint)
{
    Body* box = makeBox(-0.5f, -0.5f, 0.5f, 0.0f);
    int top = edgeWithNormal(box, VuVec2(0.0f, 1.0f));
    ASSERT_GE(top, 0);
    Convex& convex = box->convexes[0];
    convex.setSeparatingEdge((top + 2) % convex.count);

    place(VuVec2(0.0f, 0.05f)); // above: the top edge separates it
    place(VuVec2(0.0f, -0.2f)); // deep inside
    query();

    ASSERT_EQ(gContactCount, 1);
    EXPECT_EQ(gContacts[0].index, 1);
    EXPECT_FLOAT_EQ(gContacts[0].depth, -FLUID_MAX_CONTACT_DEPTH);
    EXPECT_FLOAT_EQ(gContacts[0].normal.y, 1.0f);
    EXPECT_EQ(convex.getSeparatingEdge(), top);
}

TEST_F(FluidContactsTest, InternalEdgesNeverCarryAContact)
{
    // The right edge (x = 0.5) stands in for an edge shared with a
    // neighbouring piece.
    Body* box = makeBox(-0.5f, -0.5f, 0.5f, 0.0f);
    int right = edgeWithNormal(box, VuVec2(1.0f, 0.0f));
    ASSERT_GE(right, 0);
    box->convexes[0].internal[right] = true;

    struct Case
    {
        VuVec2 vel;
        int contacts;
        float depth;
    };
    // Separations at (0.49, -0.03): right -0.0195, top -0.0395.
    Case const cases[] = {
        // At rest the internal edge is the least deep: no contact here.
        {VuVec2(0.0f, 0.0f), 0, 0.0f},
        // Coming in through the internal edge (against its normal, from the
        // neighbouring piece) makes that edge deeper (-0.0695), so a real
        // edge near the top takes the particle, and its depth stays clamped.
        {VuVec2(-0.05f, 0.0f), 1, -FLUID_MAX_CONTACT_DEPTH},
        // Moving out through it changes nothing for that edge.
        {VuVec2(0.05f, 0.0f), 0, 0.0f},
    };
    for (Case const& c : cases)
    {
        fluid->count = 0;
        place(VuVec2(0.49f, -0.03f), c.vel);
        query();
        ASSERT_EQ(gContactCount, c.contacts) << "velocity x " << c.vel.x;
        if (c.contacts)
        {
            EXPECT_GT(gContacts[0].normal.y, 0.5f);
            EXPECT_LT(gContacts[0].normal.x, 0.9f);
            EXPECT_FLOAT_EQ(gContacts[0].depth, c.depth);
        }
    }
}

TEST_F(FluidContactsTest, EqualSeparationsGiveTheSameEdgeWhereverTheSearchStarts)
{
    // On the diagonal of a centred square the right and top edges are
    // exactly as deep; the other thread may have left the hint anywhere.
    Body* box = makeBox(-0.1f, -0.1f, 0.1f, 0.1f);
    place(VuVec2(0.095f, 0.095f));
    Convex& convex = box->convexes[0];
    int right = edgeWithNormal(box, VuVec2(1.0f, 0.0f));
    int top = edgeWithNormal(box, VuVec2(0.0f, 1.0f));
    ASSERT_GE(right, 0);
    ASSERT_GE(top, 0);
    VuVec2 p(0.095f, 0.095f);
    ASSERT_EQ(convex.worldNormals[right].dot(p) - convex.worldOffsets[right],
              convex.worldNormals[top].dot(p) - convex.worldOffsets[top]);
    int expected = right < top ? right : top;
    for (int start = 0; start < convex.count; start++)
    {
        convex.setSeparatingEdge(start);
        query();
        ASSERT_EQ(gContactCount, 1);
        EXPECT_EQ(gContacts[0].normal.x, convex.worldNormals[expected].x) << "start " << start;
        EXPECT_EQ(gContacts[0].normal.y, convex.worldNormals[expected].y) << "start " << start;
    }
}

TEST_F(FluidContactsTest, BodiesThatDoNotCollideWithWaterGiveNoContacts)
{
    makeBox(-0.5f, -0.5f, 0.5f, 0.0f, {{"layer", "2"}});
    place(VuVec2(0.0f, -0.2f));
    query();
    EXPECT_EQ(gContactCount, 0);
}

TEST_F(FluidContactsTest, TheListHoldsAtMostItsCapacity)
{
    // Two bodies in the same place: every particle inside overlaps two
    // pieces and asks for two records.
    makeBox(-0.45f, -0.45f, 0.45f, 0.45f);
    makeBox(-0.45f, -0.45f, 0.45f, 0.45f);

    struct Case
    {
        int particles;
        int contacts;
    };
    const int half = FLUID_MAX_CONTACTS / 2;
    Case const cases[] = {{half - 1, 2 * half - 2}, {half, 2 * half}, {half + 100, FLUID_MAX_CONTACTS}};
    // One square layout inside the boxes for the most particles, a hash
    // cell holding far fewer than it can.
    const int columns = fluidGridColumns(half + 100 - 1) + 1;
    const float spacing = 0.8f / float(columns);
    for (Case const& c : cases)
    {
        fluid->count = 0;
        for (int i = 0; i < c.particles; i++)
            place(VuVec2(-0.39f + float(i % columns) * spacing, -0.39f + float(i / columns) * spacing));
        query();
        ASSERT_EQ(gContactCount, c.contacts) << c.particles << " particles";
        int perParticle[FLUID_MAX_PARTICLES] = {};
        for (int r = 0; r < gContactCount; r++)
        {
            ASSERT_GE(gContacts[r].index, 0);
            ASSERT_LT(gContacts[r].index, c.particles);
            perParticle[gContacts[r].index]++;
        }
        for (int i = 0; i < c.particles; i++)
            ASSERT_LE(perParticle[i], 2);
    }
}

TEST_F(FluidContactsTest, WaterAndADynamicBodyPushEachOther)
{
    gPhysWorld->SetGravity(b2Vec2(0.0f, 0.0f));
    Body* box = makeBox(-0.1f, -0.1f, 0.1f, 0.1f, {{"dynamic", "1"}});
    b2Body* b = box->physBody;
    ASSERT_EQ(b->GetType(), b2_dynamicBody);

    // Off centre, just inside the top edge, falling onto it.
    int k = place(VuVec2(0.05f, 0.099f), VuVec2(0.0f, -0.01f));
    query();
    ASSERT_EQ(gContactCount, 1);
    float depth = gContacts[0].depth;

    b2Vec2 c = b->GetWorldCenter();
    float m = b->GetMass();
    float io = b->GetInertia();
    float rx = 0.05f - c.x;
    float rn = rx * 1.0f;
    float j = (0.01f - depth) / (1.0f / m + rn * rn / io + 20.0f);

    solveContacts();

    // The particle loses most of its approach...
    VuVec2 vp = fluid->velocities[k];
    EXPECT_NEAR(vp.y, -0.01f + 20.0f * j, 1e-7f);
    EXPECT_GT(vp.y, -0.01f);
    // ...and the body takes the opposite impulse at the particle: momentum
    // j n goes from the body to the particle (of inverse mass 20).
    b2Vec2 vb = b->GetLinearVelocity();
    EXPECT_NEAR(vb.x, 0.0f, 1e-9f);
    EXPECT_NEAR(vb.y, -j / m, 1e-7f);
    EXPECT_NEAR(m * vb.y + (vp.y - -0.01f) / 20.0f, 0.0f, 1e-7f);
    // Hit right of the centre, pushed down: it turns clockwise, by the
    // impulse's moment over the inertia about the centre of mass.
    float centreInertia = io - m * b->GetLocalCenter().LengthSquared();
    EXPECT_NEAR(b->GetAngularVelocity(), -rx * j / centreInertia, 1e-5f);
    EXPECT_LT(b->GetAngularVelocity(), 0.0f);
}

TEST_F(FluidContactsTest, TheBodyTakesNoImpulseOutsideItsLimits)
{
    gPhysWorld->SetGravity(b2Vec2(0.0f, 0.0f));
    Body* box = makeBox(-0.1f, -0.1f, 0.1f, 0.1f, {{"dynamic", "1"}});
    Body* far = makeBox(1.6f, -0.1f, 1.8f, 0.1f, {{"dynamic", "1"}});

    struct Case
    {
        char const* what;
        Body* body;
        VuVec2 pos;
        VuVec2 normal;
        float depth;
        bool bodyMoves;
    };
    Case const cases[] = {
        {"ordinary contact", box, VuVec2(0.0f, 0.095f), VuVec2(0.0f, 1.0f), -0.004f, true},
        {"impulse of 1000 or more", box, VuVec2(0.0f, 0.095f), VuVec2(0.0f, 1.0f), -100000.0f, false},
        {"normal not of unit length", box, VuVec2(0.0f, 0.095f), VuVec2(0.0f, 1.2f), -0.004f, false},
        {"particle outside |p|^2 < 3", far, VuVec2(1.75f, 0.095f), VuVec2(0.0f, 1.0f), -0.004f, false},
    };
    for (Case const& c : cases)
    {
        b2Body* b = c.body->physBody;
        b->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        b->SetAngularVelocity(0.0f);
        fluid->count = 0;
        int k = place(c.pos);
        setContact(k, c.normal, c.depth, c.body);
        solveContacts();
        EXPECT_GT(fluid->velocities[k].y, 0.0f) << c.what;
        EXPECT_EQ(b->GetLinearVelocity().y != 0.0f, c.bodyMoves) << c.what;
    }
}

TEST_F(FluidContactsTest, ASleepingBodyIsWokenByTheWater)
{
    Body* box = makeBox(-0.1f, -0.1f, 0.1f, 0.1f, {{"dynamic", "1"}});
    b2Body* b = box->physBody;
    b->SetAwake(false);
    ASSERT_FALSE(b->IsAwake());
    int k = place(VuVec2(0.0f, 0.095f));
    setContact(k, VuVec2(0.0f, 1.0f), -0.004f, box);
    solveContacts();
    EXPECT_TRUE(b->IsAwake());
    EXPECT_LT(b->GetLinearVelocity().y, 0.0f);
}

TEST_F(FluidContactsTest, MovingBodiesCarryTheWaterWithThem)
{
    // A kinematic body rising at 1 unit per second: 0.016 per step of
    // approach is added to the push; the body itself is not pushed back.
    Body* box = makeBox(-0.5f, -0.5f, 0.5f, 0.0f);
    b2Body* b = box->physBody;
    b->SetType(b2_kinematicBody);
    b->SetLinearVelocity(b2Vec2(0.0f, 1.0f));
    int k = place(VuVec2(0.0f, -0.0005f));
    query();
    ASSERT_EQ(gContactCount, 1);
    float depth = gContacts[0].depth;
    solveContacts();
    EXPECT_NEAR(fluid->velocities[k].y, 0.016f - depth, 1e-7f);
    EXPECT_FLOAT_EQ(b->GetLinearVelocity().y, 1.0f);
}

TEST_F(FluidContactsTest, LeavingParticlesAreLeftAlone)
{
    Body* box = makeBox(-0.5f, -0.5f, 0.5f, 0.0f);
    // Slightly inside but leaving faster than its depth asks for.
    int k = place(VuVec2(0.0f, -0.0005f), VuVec2(0.0f, 0.02f));
    setContact(k, VuVec2(0.0f, 1.0f), -0.008f, box);
    solveContacts();
    EXPECT_EQ(fluid->velocities[k].y, 0.02f);
}

TEST_F(FluidContactsTest, SprayDiesInsideEveryBody)
{
    // Layer 2: the body does not collide with water, yet droplets die in it.
    makeBox(-0.5f, -0.5f, 0.5f, 0.0f, {{"layer", "2"}});

    struct Case
    {
        char const* what;
        VuVec2 pos;
        VuVec2 vel;
        bool dies;
    };
    // Positions before the spray update moves them by their velocity.
    Case const cases[] = {
        {"inside", VuVec2(0.0f, -0.2f), VuVec2(0.0f, 0.0f), true},
        {"above, slow", VuVec2(0.0f, 0.035f), VuVec2(0.0f, -0.01f), false},
        {"above, approaching fast", VuVec2(0.0f, 0.04f), VuVec2(0.0f, -0.02f), true},
        {"beside, moving along", VuVec2(0.52f, -0.2f), VuVec2(0.0f, -0.02f), false},
    };
    for (Case const& c : cases)
    {
        memset(static_cast<void*>(fluid->sprays), 0, sizeof(fluid->sprays));
        fluid->sprays[3].pos = c.pos;
        fluid->sprays[3].vel = c.vel;
        fluid->sprays[3].life = 1.5f;
        fluid->sprays[3].size = 0.5f;
        simCollide();
        if (c.dies)
            EXPECT_EQ(fluid->sprays[3].life, 0.0f) << c.what;
        else
            EXPECT_FLOAT_EQ(fluid->sprays[3].life, 1.49f) << c.what;
    }
}

TEST_F(FluidContactsTest, SimCollideAgesTheWaterAndKillsWhatLeftTheWorld)
{
    int inside = place(VuVec2(0.0f, 0.0f));
    int beyond = place(VuVec2(gWorldMaxX + 0.02f, 0.0f));
    simCollide();
    EXPECT_TRUE(fluid->particles[inside].alive);
    EXPECT_FLOAT_EQ(fluid->particles[inside].life, 7.0f - 0.016f);
    EXPECT_FALSE(fluid->particles[beyond].alive);
}

// An L is cut along the diagonal from its outer corner (0, 0) to its inner
// corner, so both pieces meet at (0, 0) and each doubles it into a
// zero-length corner edge there. The two corner edges have the same end
// points, yet they are outline, not shared edges: water just outside the
// corner (within the contact skin) touches both and is pushed out of the
// corner, instead of slipping in as it would past two internal edges.
TEST_F(FluidContactsTest, WaterAtACornerSharedByTwoPiecesIsPushedOut)
{
    Body* l = makeBody({ VuVec2(0, 0), VuVec2(2, 0), VuVec2(2, 1), VuVec2(1, 1), VuVec2(1, 2), VuVec2(0, 2) });
    ASSERT_EQ(l->convexes.getCount(), 2);
    std::vector<VuVec2> cornerNormals;
    for (Convex const& c : l->convexes)
    {
        for (int e = 0; e < c.count; e++)
        {
            VuVec2 a = c.vertices[e];
            VuVec2 b = c.vertices[(e + 1) % c.count];
            if (a.x == 0.0f && a.y == 0.0f && b.x == 0.0f && b.y == 0.0f)
            {
                EXPECT_FALSE(c.internal[e]);
                cornerNormals.push_back(c.worldNormals[e]);
            }
        }
    }
    ASSERT_EQ(cornerNormals.size(), 2u);

    place(VuVec2(-0.004f, -0.004f), VuVec2(0.001f, 0.001f));
    query();
    ASSERT_EQ(gContactCount, 2);
    VuVec2 push(0.0f, 0.0f);
    for (int i = 0; i < 2; i++)
    {
        EXPECT_EQ(gContacts[i].body, l);
        bool fromACorner = false;
        for (VuVec2 const& n : cornerNormals)
            fromACorner = fromACorner || (gContacts[i].normal.x == n.x && gContacts[i].normal.y == n.y);
        EXPECT_TRUE(fromACorner) << gContacts[i].normal.x << " " << gContacts[i].normal.y;
        push = push + gContacts[i].normal;
    }
    // Together the two corner normals point straight out of the corner.
    EXPECT_NEAR(push.x, push.y, 1e-5f);
    EXPECT_LT(push.x, 0.0f);
}
