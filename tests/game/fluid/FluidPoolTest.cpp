#include "tests/game/fluid/FluidTestUtil.h"

#include "bench/FluidPour.h"

#include <cinttypes>

namespace
{

// The benchmark's settled pool, bit for bit. Speed work on the step must keep
// this value; a change of the arithmetic (order of sums, a different square
// root, fused multiply-adds) shows up here first.
const uint64_t kSettledPoolChecksum = 0x3504899513d27b4eull;

TEST(FluidPool, SettledPoolIsBitIdentical)
{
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
        EXPECT_LE(fabsf(p.x), 0.4f);
        top = std::max(top, p.y);
    }
    EXPECT_LT(top, -0.3f);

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
