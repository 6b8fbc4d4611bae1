#include "tests/game/fluid/FluidTestUtil.h"

#include "bench/FluidPour.h"

#include <cinttypes>

namespace
{

// The benchmark's full settled pool, bit for bit, for each particle cap it
// was recorded at (the cap sizes the pool and the random draws of init).
// Speed work on the step must keep this value; a change of the arithmetic
// (order of sums, a different square root, fused multiply-adds) shows up
// here first.
struct SettledPool
{
    int cap;
    uint64_t checksum;
};
const SettledPool kSettledPools[] = {
    {1800, 0x5cd824affe72dcf1ull},
    {2400, 0x4e12ee397ad14a9eull},
};

TEST(FluidPool, SettledPoolIsBitIdentical)
{
    // The pour sets the play area, the gravity and the device: the tests
    // after this one in the same process see them as they were.
    support::GlobalsGuard guard;
    static FluidTestDevice device;
    gDevice = &device;
    // The physics alone, which needs no GL: the pool is the benchmark's, which
    // has its look.
    Fluid* f = fluidpour::pour(FLUID_MAX_PARTICLES, Fluid::PHYSICS_ONLY);
    EXPECT_EQ(f->count, FLUID_MAX_PARTICLES);
    uint64_t sum = fluidpour::checksum(*f);
    const SettledPool* recorded = nullptr;
    for (const SettledPool& pool : kSettledPools)
        recorded = pool.cap == FLUID_MAX_PARTICLES ? &pool : recorded;
    if (recorded)
        EXPECT_EQ(sum, recorded->checksum) << "checksum 0x" << std::hex << sum;
    else
        ADD_FAILURE() << "no settled pool recorded for a cap of " << FLUID_MAX_PARTICLES << ": checksum 0x"
                      << std::hex << sum << ", recorded on x86-64 and ARM64 alike, goes in kSettledPools";

    // The pool rests on the floor, inside the walls.
    float top = -1.0f;
    for (int i = 0; i < f->count; i++)
    {
        const VuVec2& p = f->particles[i].pos;
        EXPECT_GE(p.y, fluidpour::kFloorY + FLUID_RADIUS);
        EXPECT_LE(fabsf(p.x), 4.0f / 3.0f);
        top = std::max(top, p.y);
    }
    // Settled, not heaped: no deeper than a fifth more than the particles
    // would stand a radius apart (a particle to each square radius).
    const float width = gWorldMaxX - gWorldMinX - 2.0f * FLUID_RADIUS;
    const float packedDepth = float(f->count) * FLUID_RADIUS * FLUID_RADIUS / width;
    EXPECT_LT(top, fluidpour::kFloorY + 1.2f * packedDepth);
    // Shallow enough that no hash cell overflows: every particle takes part.
    f->setupParticles();
    EXPECT_EQ(f->particleHash.entryCount, f->count);

    // A warm step allocates nothing.
    int before = VuGetAllocationCount();
    for (int i = 0; i < 5; i++)
    {
        fluidpour::simStep(*f);
        f->computeRenderParticles();
        f->unlock();
        f->computeMesh();
        f->lock();
    }
    EXPECT_EQ(VuGetAllocationCount(), before);
    VU_DELETE(f);
}

} // namespace
