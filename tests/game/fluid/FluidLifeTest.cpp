/*
 * Follows water particles from birth to removal: init lays out the dead slots, emit fills or
 * recycles them, collideFluid ages and kills them, and bringOutTheDead closes the gaps. Other
 * tests cover lookup, clamping to bounds, the copies made for drawing and stirring by touch. Where
 * random values matter, a test seeds the generator, takes the expected draws by hand, seeds it
 * again and makes the real call, so the order of draws is checked too. Ids and the recycling index
 * are static and shared between fluids.
 */
#include "tests/game/fluid/FluidTestUtil.h"

#include "game/fluid/Smoke.h"

#include "base/VuRnd.h"

namespace
{

using FluidLifeTest = FluidTest;

TEST_F(FluidLifeTest, InitLaysOutTheDeadGrid)
{
    srand(3);
    fluid->sprays[5].life = 1.5f;
    fluid->init(VuVec2(0.5f, -0.25f));
    EXPECT_EQ(fluid->count, 0);
    EXPECT_EQ(fluid->totalEmitted, 0);
    EXPECT_EQ(fluid->sprays[5].life, 0.0f);
    srand(3);
    // The first and last of the first two rows, and the last row's first
    // and last slots.
    const int columns = FLUID_GRID_COLUMNS;
    // Slot i sits in column i % columns and row i / columns, so last - last % columns is the first
    // slot of the last row.
    const int last = FLUID_MAX_PARTICLES - 1;
    for (int i : {0, columns - 1, columns, last - last % columns, last})
    {
        const FluidParticle& p = fluid->particles[i];
        EXPECT_EQ(p.pos.x, 0.5f - FLUID_GRID_OFFSET + float(i % columns) * FLUID_RADIUS) << i;
        EXPECT_EQ(p.pos.y, -0.25f - FLUID_GRID_OFFSET + float(i / columns) * FLUID_RADIUS) << i;
        EXPECT_FALSE(p.alive);
    }
    // The velocity draws go in index order.
    for (int i = 0; i < 3; i++)
    {
        // This holds only if init draws nothing before the velocities and one value for each.
        EXPECT_EQ(fluid->velocities[i].x, VuRnd(0.0f, 0.0001f));
        EXPECT_EQ(fluid->velocities[i].y, 0.0f);
    }
}

TEST_F(FluidLifeTest, EmitCounts)
{
    struct Case
    {
        float emitCount;
        // Emission goes on while the number made is below emitCount, so 3.5 still gives a fourth
        // particle, and 0 or less gives none.
        int made;
    } cases[] = {{4.0f, 4}, {3.0f, 3}, {3.5f, 4}, {0.0f, 0}, {-1.0f, 0}};
    for (const Case& c : cases)
    {
        fluid->init(VuVec2(0.0f, 0.0f));
        fluid->emitCount = c.emitCount;
        fluid->emit(VuVec2(0.1f, 0.2f), VuVec2(0.01f, 0.0f));
        EXPECT_EQ(fluid->count, c.made) << c.emitCount;
        EXPECT_EQ(fluid->totalEmitted, c.made) << c.emitCount;
    }
}

TEST_F(FluidLifeTest, EmitFillsTheRecordAndDrawsInOrder)
{
    Smoke mist;
    gWaterSmoke = &mist;
    int id = Fluid::newId;
    int64_t cursor = fluid->sprayCursor;
    fluid->emitCount = 1.0f;
    VuVec2 pos(0.1f, 0.2f), vel(0.01f, -0.02f);

    // The same draws by hand, in the order the emission takes them.
    srand(11);
    VuVec2 jitter = VuVec2::random(0.02f);
    float r1 = VuRnd(0.0f, 1.0f);
    VuVec2 mistVel;
    // The speed and its jitter are drawn only when a puff is due, so a skipped puff shifts the
    // draws that follow.
    if (r1 > 0.3f)
    {
        float speed = VuRnd(0.3f, 0.9f);
        VuVec2 j = VuVec2::random(0.003f);
        mistVel = vel * speed + j;
    }
    float r2 = VuRnd(0.0f, 1.0f);

    srand(11);
    fluid->emit(pos, vel);
    const FluidParticle& p = fluid->particles[0];
    EXPECT_EQ(p.pos.x, (pos + jitter).x);
    EXPECT_EQ(p.pos.y, (pos + jitter).y);
    EXPECT_EQ(p.life, 7.0f);
    EXPECT_TRUE(p.alive);
    EXPECT_EQ(p.id, id);
    EXPECT_EQ(p.neighborCount, 0);
    EXPECT_EQ(fluid->velocities[0].x, vel.x);
    EXPECT_EQ(Fluid::newId, id + 1);
    EXPECT_EQ(fluid->sprayCursor, cursor + (r2 > 0.9f ? 1 : 0));
    ASSERT_GT(r1, 0.3f) << "pick another seed";
    // By now next points past the new puff. Adding 23 steps back one in the ring of 24, so next =
    // 0 gives slot 23. The puff starts at the position passed in, without the particle's jitter.
    EXPECT_EQ(mist.puffs[(mist.next + 23) % 24].pos.x, pos.x);
    EXPECT_EQ(mist.puffs[(mist.next + 23) % 24].vel.x, mistVel.x);
    EXPECT_EQ(mist.puffs[(mist.next + 23) % 24].vel.y, mistVel.y);
    // mist is a local, so the global must not keep pointing at it.
    gWaterSmoke = nullptr;
}

TEST_F(FluidLifeTest, EmitSprayDroplet)
{
    // Find a seed whose second draw after the mist throws a droplet.
    fluid->emitCount = 1.0f;
    // Each seed is played through by hand in emission order. The mist draws have to be taken as
    // well, or the droplet check would look at the wrong number.
    for (unsigned seed = 1; seed < 200; seed++)
    {
        srand(seed);
        VuVec2::random(0.02f);
        if (VuRnd(0.0f, 1.0f) > 0.3f)
        {
            VuRnd(0.3f, 0.9f);
            VuVec2::random(0.003f);
        }
        if (!(VuRnd(0.0f, 1.0f) > 0.9f))
            continue;
        VuVec2 dv = VuVec2::random(0.01f);
        float size = VuRnd(0.4f, 0.7f);
        float life = VuRnd(1.0f, 2.0f);

        // This is 1919, whose remainder by 480 is 479, the last slot. The cursor itself counts on
        // to 1920 without wrapping; only the slot taken from it wraps.
        fluid->sprayCursor = 479 + 480 * 3;
        srand(seed);
        fluid->emit(VuVec2(0.3f, 0.4f), VuVec2(0.0f, 0.05f));
        const SprayParticle& s = fluid->sprays[479];
        EXPECT_EQ(s.pos.x, 0.3f);
        EXPECT_EQ(s.vel.x, dv.x);
        EXPECT_EQ(s.vel.y, 0.05f + dv.y);
        EXPECT_EQ(s.size, size);
        EXPECT_EQ(s.life, life);
        EXPECT_EQ(fluid->sprayCursor, 480 + 480 * 3);
        return;
    }
    FAIL() << "no seed throws a droplet";
}

TEST_F(FluidLifeTest, StealingOrderIsSharedByTwoFluids)
{
    Fluid* other = new (VU_MEM_DEFAULT) Fluid(false, Fluid::PHYSICS_ONLY);
    other->init(VuVec2(0.0f, 0.0f));
    // Filling free slots leaves the index at 0. Once the fluid is full the index is advanced first
    // and then used, so the next two births go to slots 1 and 2.
    Fluid::stealIndex = 0;
    fluid->maxParticles = 6;
    fluid->emitCount = 6.0f;
    fluid->emit(VuVec2(0.0f, 0.0f), VuVec2(0.0f, 0.0f));
    ASSERT_EQ(fluid->count, 6);
    int firstId = fluid->particles[0].id;

    fluid->emitCount = 2.0f;
    fluid->emit(VuVec2(0.0f, 0.0f), VuVec2(0.0f, 0.0f));
    EXPECT_EQ(Fluid::stealIndex, 2);
    EXPECT_EQ(fluid->particles[1].id, firstId + 6);
    EXPECT_EQ(fluid->particles[2].id, firstId + 7);

    // The other fluid recycles from the shared index on.
    other->maxParticles = 3;
    // Three births fill the free slots with ids firstId + 8 to firstId + 10; the fourth finds this
    // fluid full and recycles slot 0.
    other->emitCount = 4.0f;
    other->emit(VuVec2(0.0f, 0.0f), VuVec2(0.0f, 0.0f));
    EXPECT_EQ(other->count, 3);
    EXPECT_EQ(Fluid::stealIndex, 0); // (2 + 1) mod 3
    EXPECT_EQ(other->particles[0].id, firstId + 11);

    fluid->emitCount = 6.0f;
    fluid->emit(VuVec2(0.0f, 0.0f), VuVec2(0.0f, 0.0f));
    // The index was left at 0 by the other fluid, so recycling starts at slot 1 and wraps after
    // slot 5.
    int expected[] = {1, 2, 3, 4, 5, 0};
    for (int k = 0; k < 6; k++)
        EXPECT_EQ(fluid->particles[expected[k]].id, firstId + 12 + k) << k;
    EXPECT_EQ(fluid->count, 6);
    EXPECT_EQ(fluid->totalEmitted, 14);
    VU_DELETE(other);
}

TEST_F(FluidLifeTest, KillBounds)
{
    // The margin lies between 0.018 and 0.02 beyond the sides and the floor. Nothing is killed for
    // being too high, so the particle at height 50 lives.
    struct Case
    {
        VuVec2 pos;
        bool alive;
    } cases[] = {
        {VuVec2(gWorldMaxX + 0.02f, 0.0f), false}, {VuVec2(gWorldMaxX + 0.018f, 0.0f), true},
        {VuVec2(gWorldMinX - 0.02f, 0.0f), false}, {VuVec2(gWorldMinX - 0.018f, 0.0f), true},
        {VuVec2(0.0f, gWorldMinY - 0.02f), false}, {VuVec2(0.0f, gWorldMinY - 0.018f), true},
        {VuVec2(0.0f, 50.0f), true},
    };
    for (const Case& c : cases)
        place(c.pos);
    fluid->collideFluid();
    // Killing only clears alive; the slots stay where they are until compaction, so the indexes
    // still match the cases.
    for (int i = 0; i < fluid->count; i++)
        EXPECT_EQ(fluid->particles[i].alive, cases[i].alive) << i;
}

TEST_F(FluidLifeTest, LifeRunsOutOnThe438thStep)
{
    fluid->emitCount = 1.0f;
    fluid->emit(VuVec2(0.0f, 0.0f), VuVec2(0.0f, 0.0f));
    // 437 steps leave a little of the life of 7 and the next one uses it up, so a step costs about
    // 7 / 437.5 = 0.016.
    for (int step = 1; step <= 437; step++)
    {
        fluid->collideFluid();
        ASSERT_TRUE(fluid->particles[0].alive) << step;
    }
    fluid->collideFluid();
    EXPECT_FALSE(fluid->particles[0].alive);
}

TEST_F(FluidLifeTest, BringOutTheDeadKeepsOrder)
{
    bool alive[] = {true, false, true, false, true};
    for (int i = 0; i < 5; i++)
    {
        place(VuVec2(float(i), 0.0f), VuVec2(float(i) * 0.1f, 0.0f));
        fluid->particles[i].alive = alive[i];
        fluid->particles[i].id = 100 + i;
    }
    // Survivors move down in their old order, and the velocities, kept in an array of their own,
    // have to move with them.
    fluid->bringOutTheDead();
    ASSERT_EQ(fluid->count, 3);
    int kept[] = {0, 2, 4};
    for (int k = 0; k < 3; k++)
    {
        EXPECT_EQ(fluid->particles[k].id, 100 + kept[k]);
        EXPECT_EQ(fluid->particles[k].pos.x, float(kept[k]));
        EXPECT_EQ(fluid->velocities[k].x, float(kept[k]) * 0.1f);
    }
}

TEST_F(FluidLifeTest, InFluid)
{
    place(VuVec2(1.0f, 0.0f), VuVec2(0.5f, 0.0f));
    place(VuVec2(0.0f, 0.0f), VuVec2(0.1f, 0.2f));
    place(VuVec2(0.01f, 0.0f), VuVec2(0.3f, 0.4f));
    fluid->particles[1].alive = false; // the dead still count until compaction

    VuVec2 vel(9.0f, 9.0f);
    int index = -1;
    // The distance must be strictly less than the radius, so radius 0 misses even a particle at
    // that very point. A miss leaves both outputs as they were.
    EXPECT_FALSE(fluid->inFluid(VuVec2(0.0f, 0.0f), 0.0f, &vel, &index));
    EXPECT_EQ(vel.x, 9.0f);
    EXPECT_EQ(index, -1);
    // Particles 1 and 2 are both 0.005 away; the first in index order wins.
    EXPECT_TRUE(fluid->inFluid(VuVec2(0.005f, 0.0f), 0.02f, &vel, &index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(vel.y, 0.2f);
    EXPECT_TRUE(fluid->inFluid(VuVec2(0.011f, 0.0f), 0.005f, nullptr, &index));
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(fluid->inFluid(VuVec2(1.0f, 0.0f), 0.001f, nullptr, nullptr));
}

TEST_F(FluidLifeTest, ForceToBounds)
{
    place(VuVec2(0.3f, -1.5f), VuVec2(0.02f, -0.05f));
    place(VuVec2(0.3f, -0.2f), VuVec2(0.02f, -0.05f));
    fluid->sprays[0].pos = VuVec2(0.0f, -0.6f);
    fluid->sprays[0].life = 1.0f;
    fluid->sprays[1].pos = VuVec2(0.0f, -0.4f);
    fluid->sprays[1].life = 1.0f;
    fluid->forceToBounds(VuVec2(-1.0f, -0.5f), VuVec2(1.0f, 1.0f));
    // The particle is set one radius above the lower bound and loses only its vertical speed. A
    // droplet below the bound is ended instead of moved.
    EXPECT_EQ(fluid->particles[0].pos.y, -0.5f + FLUID_RADIUS);
    EXPECT_EQ(fluid->velocities[0].x, 0.02f);
    EXPECT_EQ(fluid->velocities[0].y, 0.0f);
    EXPECT_EQ(fluid->particles[1].pos.y, -0.2f);
    EXPECT_EQ(fluid->velocities[1].y, -0.05f);
    EXPECT_EQ(fluid->sprays[0].life, 0.0f);
    EXPECT_EQ(fluid->sprays[1].life, 1.0f);
}

TEST_F(FluidLifeTest, RenderCopiesWhenThreadedAliasesWhenNot)
{
    // Without threading the render pointers are the live arrays themselves, so there is nothing to
    // copy.
    EXPECT_EQ(fluid->renderParticles, fluid->particles);
    EXPECT_EQ(fluid->renderVelocities, fluid->velocities);
    EXPECT_EQ(fluid->renderSprays, fluid->sprays);
    EXPECT_EQ(fluid->renderCountSource, &fluid->count);

    Fluid* threaded = new (VU_MEM_DEFAULT) Fluid(true, Fluid::PHYSICS_ONLY);
    threaded->init(VuVec2(0.0f, 0.0f));
    EXPECT_EQ(threaded->renderParticles, threaded->particleCopy);
    EXPECT_EQ(threaded->renderCountSource, &threaded->renderCount);
    // emitCount is left at its default, which makes four particles, so slot 3 is the last one.
    threaded->emit(VuVec2(0.25f, 0.0f), VuVec2(0.0f, 0.01f));
    threaded->sprays[3].life = 1.25f;
    threaded->computeRenderParticles();
    EXPECT_EQ(threaded->renderCount, 4);
    EXPECT_EQ(threaded->particleCopy[3].pos.x, threaded->particles[3].pos.x);
    EXPECT_EQ(threaded->velocityCopy[3].y, 0.01f);
    EXPECT_EQ(threaded->sprayCopy[3].life, 1.25f);
    // The copy is a snapshot: the live data moves on without it.
    threaded->particles[3].pos.x = 5.0f;
    EXPECT_NE(threaded->particleCopy[3].pos.x, 5.0f);
    VU_DELETE(threaded);
}

} // namespace

#include "gfx/VuViewport.h"
#include "support/RenderScene.h"

namespace
{

// Touches are found through the device's list of active slots: here slot 5,
// with only one touch down.
TEST_F(FluidLifeTest, TouchStirsTheWater)
{
    VuViewport viewport;
    support::orthoView(viewport, 64, 64);
    gViewport = &viewport;
    Device device;
    gDevice = &device;

    Device::Input& in = device.input;
    // touchList holds slot numbers and the other touch arrays are indexed by slot, so slot 5 is
    // reached through touchList[0].
    in.touchCount = 1;
    in.touchList[0] = 5;
    in.touchActive[5] = true;
    in.touchHeld[5] = true;
    in.touchPos[5][0] = 32;
    in.touchPos[5][1] = 32;
    in.touchDelta[5][0] = 1;
    in.touchDelta[5][1] = 0;
    VuVec2 p = toScreen(VuVec2(32.0f, 32.0f));
    VuVec2 m = toScreen(VuVec2(33.0f, 32.0f)) - p;
    ASSERT_GT(m.length(), 0.0f);
    ASSERT_LT(m.length(), 0.1f);

    place(p + VuVec2(0.05f, 0.0f), VuVec2(-0.01f, 0.003f)); // approaching
    place(p + VuVec2(0.05f, 0.0f), VuVec2(0.01f, 0.003f));  // leaving
    place(p + VuVec2(0.2f, 0.0f), VuVec2(-0.01f, 0.0f));    // out of reach
    fluid->collideWithTouch();
    // Along the line from touch to particle, the approach speed is replaced by the touch's own;
    // the sideways part stays.
    EXPECT_FLOAT_EQ(fluid->velocities[0].x, m.x);
    EXPECT_FLOAT_EQ(fluid->velocities[0].y, 0.003f);
    EXPECT_EQ(fluid->velocities[1].x, 0.01f);
    EXPECT_EQ(fluid->velocities[2].x, -0.01f);

    // A touch that began this frame has no motion yet.
    in.touchPressed[5] = true;
    fluid->velocities[0] = VuVec2(-0.01f, 0.0f);
    fluid->collideWithTouch();
    // touchDelta is still 1 here, so the zero shows that a fresh press ignores it.
    EXPECT_FLOAT_EQ(fluid->velocities[0].x, 0.0f);

    gDevice = nullptr;
    gViewport = nullptr;
}

} // namespace
