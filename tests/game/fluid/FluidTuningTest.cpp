#include "game/fluid/FluidTuning.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{

// At the radius and cap the game was tuned with, every derived value is,
// bit for bit, the float or integer its literal gave before it was derived:
// the level proofs and the settled pool rest on them. A product of the
// float radius misses three of these by a bit, which is why the lengths are
// worked out in double and rounded once. After a change of the radius or
// the cap these checks no longer apply.
constexpr bool kTunedRadius = FLUID_RADIUS_EXACT == 0.019;
constexpr bool kTunedCap = FLUID_MAX_PARTICLES == 1800;

static_assert(!kTunedRadius || FLUID_RADIUS == 0.019f, "the radius");
static_assert(!kTunedRadius || FLUID_REACH == 0.038f, "the neighbour reach");
static_assert(!kTunedRadius || FLUID_REACH_SQ == 0.001444f, "the reach squared");
static_assert(!kTunedRadius || FLUID_INV_REACH == 26.31579f, "one over the reach");
static_assert(!kTunedRadius || FLUID_REST_GAP == 0.0171f, "the rest gap");
static_assert(!kTunedRadius || FLUID_CONTACT_SKIN == 0.0095f, "the contact skin");
static_assert(!kTunedRadius || FLUID_MAX_CONTACT_DEPTH == 0.019f, "the deepest contact");
static_assert(!kTunedRadius || FLUID_SURFACE_LIFT == 0.00475f, "the surface sprites' lift");
static_assert(!kTunedRadius || FLUID_SPRAY_HALF_WIDTH == 0.0076f, "the droplets' half-width");
static_assert(!kTunedRadius || FLUID_BUBBLE_HALF_WIDTH == 0.01995f, "the bubbles' half-width");
static_assert(!kTunedRadius || 5.0f * FLUID_RADIUS == 0.095f, "the hash cell");
static_assert(FLUID_PRETEST_DIST_SQ == 10404, "the pre-test bound: 102 squared for a reach of 2 / 5 cells");
static_assert(!kTunedCap || FLUID_MAX_CONTACTS == 1800, "the contact list");
static_assert(!kTunedCap || FLUID_GRID_COLUMNS == 42, "the starting grid's width");
static_assert(!(kTunedCap && kTunedRadius) || FLUID_GRID_OFFSET == 0.399f, "the starting grid's offset");

uint32_t tuningBits(float f)
{
    uint32_t b;
    memcpy(&b, &f, sizeof(b));
    return b;
}

// The grid of init is the largest square the cap holds, whatever the cap:
// 42 columns for 1800 particles (43 rows, the last holding 36) as before.
TEST(FluidTuning, StartingGridIsTheLargestSquareTheCapHolds)
{
    struct Case
    {
        int particles;
        int columns;
    } const cases[] = {{1, 1}, {3, 1}, {4, 2}, {1763, 41}, {1764, 42}, {1800, 42}, {1848, 42}, {1849, 43},
                       {2400, 48}};
    for (const auto& c : cases)
        EXPECT_EQ(fluidGridColumns(c.particles), c.columns) << c.particles;

    const int columns = FLUID_GRID_COLUMNS;
    EXPECT_LE(columns * columns, int(FLUID_MAX_PARTICLES));
    EXPECT_GT((columns + 1) * (columns + 1), int(FLUID_MAX_PARTICLES));
    EXPECT_EQ(tuningBits(FLUID_GRID_OFFSET), tuningBits(fluidRadii(columns / 2)));
}

} // namespace
