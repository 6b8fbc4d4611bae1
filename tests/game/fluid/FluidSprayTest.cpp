/*
 * Drives updateSpray on a hand-set fluid and checks both halves of its work. Live droplets move,
 * fall, age and enter the spray hash; then sparse particles rising fast enough throw new droplets
 * into a ring of 480 slots. The ring is indexed by sprayCursor modulo 480, so the cursor itself
 * may run past 480. The throw draws on the shared random sequence, so the tests use either speeds
 * beyond the range of the draw or a replayed seed.
 */
#include "tests/game/fluid/FluidTestUtil.h"

#include "base/VuRnd.h"

namespace
{

using FluidSprayTest = FluidTest;

TEST_F(FluidSprayTest, WorldBox)
{
    SprayParticle& out = fluid->sprays[0];
    out.pos = VuVec2(gWorldMaxX + 0.001f, 0.0f);
    out.vel = VuVec2(0.01f, 0.0f);
    out.life = 1.0f;
    SprayParticle& edge = fluid->sprays[1];
    edge.pos = VuVec2(gWorldMaxX, 0.0f);
    edge.vel = VuVec2(-0.01f, 0.0f);
    edge.life = 1.0f;
    fluid->updateSpray();
    EXPECT_EQ(out.life, 0.0f);
    EXPECT_EQ(out.pos.x, gWorldMaxX + 0.001f);
    EXPECT_EQ(edge.pos.x, gWorldMaxX - 0.01f);
    EXPECT_EQ(edge.life, 1.0f - 0.01f);
    // Moved droplets (alive or not) are hashed, the one outside is not: the
    // 478 others sit in the cell at the origin, which takes 50.
    EXPECT_EQ(fluid->sprayHash.cells.getCount(), 2);
    EXPECT_EQ(fluid->sprayHash.entryCount, 51);
}

TEST_F(FluidSprayTest, FreeFall)
{
    SprayParticle& d = fluid->sprays[7];
    d.pos = VuVec2(0.0f, 0.5f);
    d.life = 1.0f;
    for (int i = 0; i < 10; i++)
        fluid->updateSpray();
    // Position advances with the speed from before the step's gravity, so ten steps add 0 + 1 +
    // ... + 9 = 45 increments; adding gravity first would give 55.
    EXPECT_NEAR(d.pos.y, 0.5f - 0.99f * 0.001f * 45.0f, 1e-6f);
    EXPECT_NEAR(d.life, 0.9f, 1e-6f);
    EXPECT_FLOAT_EQ(d.vel.y, -0.99f * 0.001f * 10.0f);
}

TEST_F(FluidSprayTest, ThrowRules)
{
    struct Case
    {
        float density;
        float up;
        // The upward speed is compared with a random threshold between 0 and 0.05: 0.06 beats any
        // draw and 0 beats none, so the outcome is fixed in all 20 trials.
        bool throws;
    } cases[] = {{3.4f, 0.06f, true}, {3.4f, 0.0f, false}, {3.5f, 0.06f, false}};
    for (const Case& c : cases)
    {
        for (int trial = 0; trial < 20; trial++)
        {
            fluid->count = 0;
            fluid->init(VuVec2(0.0f, 0.0f));
            place(VuVec2(0.1f, 0.2f), VuVec2(0.0f, c.up));
            fluid->particles[0].density = c.density;
            int64_t cursor = fluid->sprayCursor;
            fluid->updateSpray();
            const SprayParticle& s = fluid->sprays[cursor % 480];
            EXPECT_EQ(s.life >= 1.0f, c.throws) << c.density << " " << c.up;
            EXPECT_EQ(fluid->sprayCursor, cursor);
        }
    }
}

TEST_F(FluidSprayTest, ThrownDroplet)
{
    place(VuVec2(0.1f, 0.2f), VuVec2(0.0f, 0.02f));
    fluid->particles[0].density = 2.0f;
    fluid->sprayCursor = 1000;
    // Looks for a seed whose first draw lets a speed of 0.02 throw, then reseeds so that
    // updateSpray repeats the same draws. This ties the test to their order: threshold, size,
    // life.
    for (unsigned seed = 1;; seed++)
    {
        srand(seed);
        float threshold = VuRnd(-0.0f, 0.05f);
        if (!(0.02f > threshold))
            continue;
        float t = VuRnd(0.0f, 1.0f);
        float life = VuRnd(1.0f, 2.0f);
        srand(seed);
        fluid->updateSpray();
        const SprayParticle& s = fluid->sprays[1000 % 480];
        EXPECT_EQ(s.pos.x, 0.1f);
        EXPECT_EQ(s.pos.y, 0.2f);
        EXPECT_FLOAT_EQ(s.vel.x, 0.0f);
        EXPECT_FLOAT_EQ(s.vel.y, 0.024f);
        EXPECT_EQ(s.size, 0.3f + 0.7f * t * t * t);
        EXPECT_EQ(s.life, life);
        break;
    }
}

TEST_F(FluidSprayTest, BusySlotsAdvanceTheCursor)
{
    for (int s = 0; s < 480; s++)
    {
        fluid->sprays[s].pos = VuVec2(0.0f, 0.9f);
        fluid->sprays[s].life = 1.0f;
    }
    // A busy slot right at the cursor, free ones after it.
    place(VuVec2(0.0f, 0.0f), VuVec2(0.0f, 0.06f));
    place(VuVec2(0.0f, 0.0f), VuVec2(0.0f, 0.06f));
    fluid->particles[0].density = 1.0f;
    fluid->particles[1].density = 1.0f;
    fluid->sprayCursor = 2 * 480 - 1;
    fluid->updateSpray();
    // Each of the two particles gives up after three busy slots, moving the cursor by 2 * 3.
    EXPECT_EQ(fluid->sprayCursor, 2 * 480 - 1 + 6);

    // Ageing leaves these two at 0.04, which already counts as free.
    fluid->sprays[479].life = 0.05f;
    fluid->sprays[0].life = 0.05f;
    fluid->sprayCursor = 479;
    fluid->updateSpray();
    // The first particle takes slot 479 and leaves the cursor on it; the
    // second finds 479 busy again and takes 0.
    EXPECT_EQ(fluid->sprayCursor, 480);
    EXPECT_GE(fluid->sprays[479].life, 1.0f);
    EXPECT_GE(fluid->sprays[0].life, 1.0f);
}

} // namespace
