#include "tests/game/fluid/FluidTestUtil.h"

#include "base/VuRnd.h"

namespace
{

using FluidSolverTest = FluidTest;

// Gives particles a and b each other as their only neighbour, along +x from
// a to b, with the given data.
void link(Fluid* f, int a, int b, float weight, float halfGap)
{
    FluidParticle& pa = f->particles[a];
    FluidParticle& pb = f->particles[b];
    pa.neighbors[pa.neighborCount++] = FluidNeighbor{int16_t(b), weight, halfGap, VuVec2(1.0f, 0.0f), 0.02f};
    pb.neighbors[pb.neighborCount++] = FluidNeighbor{int16_t(a), weight, halfGap, VuVec2(-1.0f, 0.0f), 0.02f};
}

TEST_F(FluidSolverTest, LoneParticleIsUnchanged)
{
    place(VuVec2(0.0f, 0.0f), VuVec2(0.003f, -0.002f));
    fluid->setupParticles();
    fluid->solveFluid();
    EXPECT_EQ(fluid->velocities[0].x, 0.003f);
    EXPECT_EQ(fluid->velocities[0].y, -0.002f);
}

TEST_F(FluidSolverTest, RestingPairAtRestDensity)
{
    struct Case
    {
        float halfGap;
        bool changes;
    } cases[] = {{0.001f, false}, {0.0f, false}, {-0.002f, true}};
    for (const Case& c : cases)
    {
        fluid->count = 0;
        place(VuVec2(0.0f, 0.0f));
        place(VuVec2(0.02f, 0.0f));
        for (int i = 0; i < 2; i++)
        {
            fluid->particles[i].density = 3.2f;
            fluid->particles[i].invDenom = 1.0f;
        }
        link(fluid, 0, 1, 0.5f, c.halfGap);
        fluid->solveFluid();
        if (c.changes)
        {
            // Particle 0: lambda 0, e = 0.5 * (0 - 0.002), so the pair
            // separates at 0.002. Particle 1 then sees it expanding: its
            // lambda is -0.001 * 0.1, and its separation makes up the rest.
            EXPECT_NEAR(fluid->velocities[0].x, -0.000975f, 1e-9f);
            EXPECT_NEAR(fluid->velocities[1].x, 0.001025f, 1e-9f);
        }
        else
        {
            EXPECT_EQ(fluid->velocities[0].x, 0.0f) << c.halfGap;
            EXPECT_EQ(fluid->velocities[1].x, 0.0f) << c.halfGap;
        }
    }
}

TEST_F(FluidSolverTest, ApproachingPairKeepsHalfItsGap)
{
    // Density and multipliers out of the way: only the separation acts.
    place(VuVec2(0.0f, 0.0f), VuVec2(0.005f, 0.0f));
    place(VuVec2(0.02f, 0.0f), VuVec2(-0.005f, 0.0f));
    for (int i = 0; i < 2; i++)
    {
        fluid->particles[i].density = 3.2f;
        fluid->particles[i].invDenom = 0.0f;
    }
    link(fluid, 0, 1, 0.5f, 0.001f);
    fluid->solveFluid();
    float rel = fluid->velocities[1].x - fluid->velocities[0].x;
    EXPECT_NEAR(rel, -0.001f, 1e-9f);
    EXPECT_NEAR(fluid->velocities[0].x, 0.0005f, 1e-9f);
    EXPECT_NEAR(fluid->velocities[1].x, -0.0005f, 1e-9f);
}

TEST_F(FluidSolverTest, ErrorClamp)
{
    // A crowded particle pushes with the clamped target 0.03, not 0.068;
    // a sparse one pulls with a tenth of 0.01 * -0.03.
    struct Case
    {
        float density;
        float lambda;
    } cases[] = {{10.0f, 0.03f}, {6.2f, 0.03f}, {3.3f, 0.01f * (3.3f - 3.2f)}, {1.0f, 0.01f * -0.03f * 0.1f}};
    for (const Case& c : cases)
    {
        fluid->count = 0;
        place(VuVec2(0.0f, 0.0f));
        place(VuVec2(0.02f, 0.0f));
        fluid->particles[0].density = c.density;
        fluid->particles[0].invDenom = 1.0f;
        fluid->particles[0].gradSum = VuVec2(-1.0f, 0.0f);
        fluid->particles[1].density = 3.2f;
        fluid->particles[1].invDenom = 0.0f;
        link(fluid, 0, 1, 1.0f, 1.0f);
        fluid->solveFluid();
        EXPECT_FLOAT_EQ(fluid->velocities[1].x, c.lambda) << c.density;
        EXPECT_FLOAT_EQ(fluid->velocities[0].x, -c.lambda) << c.density;
    }
}

// The density and separation impulses are equal and opposite, so a sweep
// keeps the total momentum of a free blob (up to rounding).
TEST_F(FluidSolverTest, SweepConservesMomentum)
{
    srand(5);
    for (int i = 0; i < 300; i++)
    {
        float x = VuRnd(-0.25f, 0.25f);
        float y = VuRnd(-0.25f, 0.25f);
        float vx = VuRnd(-0.01f, 0.01f);
        float vy = VuRnd(-0.01f, 0.01f);
        place(VuVec2(x, y), VuVec2(vx, vy));
    }
    fluid->setupParticles();
    // Momentum is kept only where both sides recorded the pair.
    for (int i = 0; i < fluid->count; i++)
        ASSERT_LT(fluid->particles[i].neighborCount, 24);
    auto total = [this]() {
        double x = 0.0, y = 0.0;
        for (int i = 0; i < fluid->count; i++)
        {
            x += fluid->velocities[i].x;
            y += fluid->velocities[i].y;
        }
        return VuVec2(float(x), float(y));
    };
    VuVec2 before = total();
    double moved = 0.0;
    VuVec2 old[300];
    memcpy(static_cast<void*>(old), fluid->velocities, sizeof(old));
    fluid->solveFluid();
    fluid->solveFluid();
    for (int i = 0; i < 300; i++)
        moved += (fluid->velocities[i] - old[i]).length();
    VuVec2 after = total();
    EXPECT_GT(moved, 0.01);
    EXPECT_NEAR(after.x, before.x, 1e-6f);
    EXPECT_NEAR(after.y, before.y, 1e-6f);
}

TEST_F(FluidSolverTest, Integrate)
{
    place(VuVec2(0.5f, 0.25f), VuVec2(0.01f, 0.0f));
    place(VuVec2(0.0f, 0.0f), VuVec2(0.0f, 0.0f));
    fluid->particles[1].alive = false; // the dead move too
    fluid->integrateFluid();
    EXPECT_EQ(fluid->particles[0].pos.x, 0.5f + 0.01f);
    EXPECT_EQ(fluid->particles[0].pos.y, 0.25f);
    EXPECT_EQ(fluid->velocities[0].x, 0.01f);
    EXPECT_EQ(fluid->velocities[0].y, -0.001f);
    EXPECT_EQ(fluid->velocities[1].y, -0.001f);
}

} // namespace
