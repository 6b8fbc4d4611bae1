#include "tests/game/fluid/FluidTestUtil.h"

#include "bench/FluidPour.h"

#include <cinttypes>

namespace
{

// The benchmark's settled pool, bit for bit. Speed work on the step must keep
// this value; a change of the arithmetic (order of sums, a different square
// root, fused multiply-adds) shows up here first.
const uint64_t kSettledPoolChecksum = 0x5cd824affe72dcf1ull;

TEST(FluidPool, SettledPoolIsBitIdentical)
{
    ASSERT_NE(gfxtest::glContext(), nullptr);
    static FluidTestDevice device;
    gDevice = &device;
    Fluid* f = fluidpour::pour(1800);
    EXPECT_EQ(f->count, 1800);
    uint64_t sum = fluidpour::checksum(*f);
    EXPECT_EQ(sum, kSettledPoolChecksum) << "checksum 0x" << std::hex << sum;

    // The pool rests on the floor, inside the walls.
    float top = -1.0f;
    for (int i = 0; i < f->count; i++)
    {
        const VuVec2& p = f->particles[i].pos;
        EXPECT_GE(p.y, fluidpour::kFloorY + 0.019f);
        EXPECT_LE(fabsf(p.x), 4.0f / 3.0f);
        top = std::max(top, p.y);
    }
    EXPECT_LT(top, -0.6f);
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
