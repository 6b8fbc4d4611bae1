/*
 * Checks the spatial hash that finds particle neighbours, first alone and then through the fluid
 * that uses it. The plain tests insert points and read back cells, packed entries and the slot
 * table. The fixture tests place particles, call setupParticles and read the neighbour lists,
 * densities and gradients it writes into them. These results come from the positions at the time
 * of the call, so particles must be placed first.
 */
#include "tests/game/fluid/FluidTestUtil.h"

#include "game/fluid/FluidHash.h"

#include "base/VuRnd.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace
{

using FluidHashTest = FluidTest;

uint32_t onlyEntry(const FluidHash& hash)
{
    EXPECT_EQ(hash.cells.getCount(), 1);
    EXPECT_EQ(hash.cells[0].count, 1);
    return hash.cells[0].entries[0];
}

TEST(FluidHash, Tables)
{
    FluidHash hash(FLUID_RADIUS);
    EXPECT_EQ(hash.cellSize, 5.0f * FLUID_RADIUS);
    // The limit is in byte steps, 256 to a cell: 102 steps of a 0.095 cell come to about 0.0379.
    EXPECT_EQ(hash.neighborDistSq, 102 * 102);
    EXPECT_EQ(hash.cellOffsetX[0], -256);
    EXPECT_EQ(hash.cellOffsetY[0], -256);
    EXPECT_EQ(hash.cellOffsetX[5], 0);
    EXPECT_EQ(hash.cellOffsetY[5], 256);
    // Each row lists the other cells that a point in one quarter of a cell can reach, numbered 3 *
    // (dx + 1) + (dy + 1). Quadrant 0, low x and low y, takes 0, 1 and 3: below left, left and
    // below. Three are enough because the limit of 102 steps is less than half a cell, 128.
    int expected[4][3] = {{0, 1, 3}, {3, 6, 7}, {1, 2, 5}, {5, 7, 8}};
    for (int q = 0; q < 4; q++)
        for (int l = 0; l < 3; l++)
            EXPECT_EQ(hash.quadrantCells[q][l], expected[q][l]);
}

TEST(FluidHash, CellsAndBytes)
{
    struct Case
    {
        VuVec2 p;
        int cx, cy;
        // Position inside the cell in 256ths, counted from its lower edge even in negative cells:
        // -0.3 / 0.095 = -3.158 gives cell -4 and 0.842 * 256 = 215.
        uint32_t bx, by;
    } cases[] = {
        {VuVec2(-0.095f, 0.0f), -2, 0, 255, 0},   // an exact negative multiple lands a cell low
        {VuVec2(-0.0001f, 0.0f), -1, 0, 255, 0},
        {VuVec2(0.0475f, 0.01f), 0, 0, 128, 26},
        {VuVec2(0.2f, -0.3f), 2, -4, 26, 215},
    };
    for (const Case& c : cases)
    {
        FluidHash hash(FLUID_RADIUS);
        hash.insert(c.p, 1234);
        uint32_t e = onlyEntry(hash);
        EXPECT_EQ(hash.cells[0].x, c.cx) << c.p.x;
        EXPECT_EQ(hash.cells[0].y, c.cy) << c.p.y;
        EXPECT_EQ(e & 0xff, c.bx) << c.p.x;
        EXPECT_EQ((e >> 8) & 0xff, c.by) << c.p.y;
        EXPECT_EQ(fluidEntryIndex(e), 1234);
        // Bits 30 and 31 repeat the top bit of the x and y bytes, so the top two bits of an entry
        // are its quadrant number, 0 to 3.
        EXPECT_EQ((e >> 30) & 1u, uint32_t(c.bx >= 128));
        EXPECT_EQ(e >> 31, uint32_t(c.by >= 128));
        EXPECT_EQ(hash.entryCount, 1);
    }
}

TEST(FluidHash, FiftyEntriesPerCell)
{
    FluidHash hash(FLUID_RADIUS);
    // All 51 points lie between x = 0.01 and 0.06, inside cell 0. The last insert finds it full
    // and is dropped: no second cell appears and entryCount leaves it out.
    for (int i = 0; i < 51; i++)
        hash.insert(VuVec2(0.01f + 0.001f * float(i), 0.01f), i);
    ASSERT_EQ(hash.cells.getCount(), 1);
    EXPECT_EQ(hash.cells[0].count, 50);
    EXPECT_EQ(hash.entryCount, 50);
    EXPECT_EQ(fluidEntryIndex(hash.cells[0].entries[49]), 49);
}

TEST(FluidHash, MapGrowth)
{
    FluidHash hash(FLUID_RADIUS);
    EXPECT_EQ(hash.slotCount, 0);
    EXPECT_EQ(hash.findCell(0, 0), -1);
    // The table stays at most half full. A second cell would make 2 of 3, so it grows to 6; the
    // fourth cell takes it to 12 and the seventh to 21.
    int expected[] = {3, 6, 6, 12, 12, 12, 21, 21};
    for (int k = 0; k < 8; k++)
    {
        hash.insert(VuVec2(0.01f + 0.095f * float(k * 7 - 20), 0.01f - 0.095f * float(k * 3)), k);
        EXPECT_EQ(hash.slotCount, expected[k]) << k;
        EXPECT_EQ(hash.usedSlots, k + 1);
    }
    for (int k = 0; k < 8; k++)
        EXPECT_EQ(hash.findCell(k * 7 - 20, -k * 3), k);
    EXPECT_EQ(hash.findCell(100, 100), -1);
    // Clearing empties the slots but keeps the table's size; a stale slot would show up as a hit
    // for cell (-20, 0).
    hash.clear();
    EXPECT_EQ(hash.slotCount, 21);
    EXPECT_EQ(hash.usedSlots, 0);
    EXPECT_EQ(hash.cells.getCount(), 0);
    EXPECT_EQ(hash.findCell(-20, 0), -1);
}

TEST_F(FluidHashTest, PairDistances)
{
    // The third case depends on the neighbouring cell: 0.085 is byte 229 of cell 0 and 0.105 is
    // byte 26 of cell 1, so they differ by 26 + 256 - 229 = 53 steps, under the limit of 102.
    struct Case
    {
        VuVec2 a, b;
        bool pair;
    } cases[] = {
        {VuVec2(0.01f, 0.01f), VuVec2(0.011f, 0.01f), false},  // d2 below 0.0000019
        {VuVec2(0.01f, 0.01f), VuVec2(0.05f, 0.01f), false},   // 0.04 apart
        {VuVec2(0.085f, 0.01f), VuVec2(0.105f, 0.01f), true},  // 0.02 apart across a cell edge
        {VuVec2(0.01f, 0.01f), VuVec2(0.01f, 0.03f), true},
    };
    for (const Case& c : cases)
    {
        fluid->count = 0;
        place(c.a);
        place(c.b);
        fluid->setupParticles();
        EXPECT_EQ(fluid->particles[0].neighborCount, c.pair ? 1 : 0) << c.b.x;
        EXPECT_EQ(fluid->particles[1].neighborCount, c.pair ? 1 : 0) << c.b.x;
    }
}

TEST_F(FluidHashTest, PairRecord)
{
    place(VuVec2(0.01f, 0.01f));
    place(VuVec2(0.03f, 0.01f));
    fluid->setupParticles();
    const FluidParticle& a = fluid->particles[0];
    const FluidParticle& b = fluid->particles[1];
    ASSERT_EQ(a.neighborCount, 1);
    const FluidNeighbor& na = a.neighbors[0];
    const FluidNeighbor& nb = b.neighbors[0];
    EXPECT_EQ(na.index, 1);
    EXPECT_EQ(nb.index, 0);
    // The distance comes from the fast inverse square root with one Newton
    // step, not from sqrtf: within 0.2 %.
    float dx = 0.03f - 0.01f;
    float d2 = dx * dx;
    uint32_t bits;
    memcpy(&bits, &d2, 4);
    bits = 0x5f3759df - (bits >> 1);
    float y;
    memcpy(&y, &bits, 4);
    y = y * (1.5f - 0.5f * d2 * y * y);
    EXPECT_EQ(na.dist, 1.0f / y);
    EXPECT_EQ(na.normal.x, dx * y);
    EXPECT_EQ(na.normal.y, 0.0f);
    EXPECT_NEAR(na.dist, 0.02f, 0.02f * 0.002f);
    EXPECT_EQ(nb.normal.x, -na.normal.x);
    float q = na.dist * FLUID_INV_REACH;
    float w = (1.0f - q * q) * (1.0f - q * q) * (1.0f - q * q);
    EXPECT_FLOAT_EQ(na.weight, w);
    EXPECT_EQ(na.halfGap, (na.dist - FLUID_REST_GAP) * 0.5f);
    EXPECT_EQ(a.density, 1.0f + na.weight);
    EXPECT_EQ(a.gradSum.x, -na.weight * na.normal.x);
    EXPECT_EQ(b.gradSum.x, na.weight * na.normal.x);
    // With a single neighbour the gradient term comes to about the weight squared again, so s is
    // about twice the weight squared.
    float s = na.weight * na.weight - na.weight * (a.gradSum.x * na.normal.x + a.gradSum.y * na.normal.y);
    EXPECT_EQ(a.invDenom, 1.0f / std::max(s, 0.001f));
}

TEST_F(FluidHashTest, LoneParticleAndEmptyFluid)
{
    fluid->setupParticles();
    EXPECT_EQ(fluid->particleHash.cells.getCount(), 0);
    place(VuVec2(0.3f, 0.3f));
    // Stale values, to show that setupParticles resets a particle even when it has no pair.
    fluid->particles[0].density = 5.0f;
    fluid->particles[0].neighborCount = 3;
    fluid->setupParticles();
    const FluidParticle& p = fluid->particles[0];
    EXPECT_EQ(p.density, 1.0f);
    EXPECT_EQ(p.gradSum.x, 0.0f);
    EXPECT_EQ(p.gradSum.y, 0.0f);
    EXPECT_EQ(p.neighborCount, 0);
    // Without neighbours the sum is 0 and the floor of 0.001 applies; 1 / 0.001f is 999.99994 in
    // floats.
    EXPECT_EQ(p.invDenom, 999.99994f);
}

TEST_F(FluidHashTest, TwentyFourNeighboursAtMost)
{
    // A centre with 30 partners on a circle: it keeps the first 24, each
    // partner still records it.
    place(VuVec2(0.2f, 0.2f));
    // A partner reaches six others on each side, since the chord over six steps is 0.035 and over
    // seven 0.040. With the centre that makes 13, so only the centre's own list hits the cap.
    for (int k = 0; k < 30; k++)
    {
        float a = float(k) * 6.2831853f / 30.0f;
        place(VuVec2(0.2f + 0.03f * cosf(a), 0.2f + 0.03f * sinf(a)));
    }
    fluid->setupParticles();
    EXPECT_EQ(fluid->particles[0].neighborCount, 24);
    for (int k = 1; k <= 30; k++)
    {
        const FluidParticle& p = fluid->particles[k];
        bool seesCentre = false;
        for (int j = 0; j < p.neighborCount; j++)
            seesCentre = seesCentre || p.neighbors[j].index == 0;
        EXPECT_TRUE(seesCentre) << k;
    }
}

// Every pair within reach, from the hash against a brute-force search, over
// random clouds (sparse to crowded, across negative and positive cells).
TEST_F(FluidHashTest, NeighboursMatchBruteForce)
{
    struct Cloud
    {
        int count;
        float size;
    } clouds[] = {{200, 0.6f}, {400, 0.4f}, {300, 0.2f}};
    for (const Cloud& c : clouds)
    {
        fluid->count = 0;
        srand(unsigned(c.count));
        for (int i = 0; i < c.count; i++)
        {
            // Two statements keep the draws in order, since C++ doesn't fix the order in which
            // call arguments are evaluated.
            float x = VuRnd(-c.size, c.size);
            float y = VuRnd(-c.size, c.size);
            place(VuVec2(x, y));
        }
        fluid->setupParticles();

        // The hash's fullness rules decide membership only when a cell is
        // full or a list is capped; the clouds stay clear of both.
        for (const FluidHashCell& cell : fluid->particleHash.cells)
            ASSERT_LT(cell.count, 50);
        // The pairs are ordered: a link must be recorded from both sides, as (i, j) and as (j, i).
        std::set<std::pair<int, int>> found;
        for (int i = 0; i < fluid->count; i++)
        {
            ASSERT_LT(fluid->particles[i].neighborCount, 24);
            for (int k = 0; k < fluid->particles[i].neighborCount; k++)
            {
                int j = fluid->particles[i].neighbors[k].index;
                EXPECT_TRUE(found.insert(std::make_pair(i, j)).second) << "pair recorded twice";
            }
        }
        std::set<std::pair<int, int>> expected;
        for (int i = 0; i < fluid->count; i++)
        {
            for (int j = 0; j < fluid->count; j++)
            {
                VuVec2 d = fluid->particles[j].pos - fluid->particles[i].pos;
                float d2 = d.x * d.x + d.y * d.y;
                // Pairs right at the reach may fall either way of the byte
                // pre-test; leave them out of the comparison.
                if (i != j && d2 >= FLUID_MIN_PAIR_DIST_SQ && d2 < 0.0365f * 0.0365f)
                {
                    // 0.0365 is 98.4 byte steps. Truncating the positions adds less than 1.5,
                    // which keeps such a pair under the limit of 102.
                    expected.insert(std::make_pair(i, j));
                }
                if (i != j && d2 > FLUID_REACH_SQ)
                {
                    EXPECT_EQ(found.count(std::make_pair(i, j)), 0u);
                }
            }
        }
        for (const auto& p : expected)
            EXPECT_EQ(found.count(p), 1u) << p.first << " " << p.second;
        // Guards against a cloud so thin that the comparison proves nothing.
        EXPECT_GT(expected.size(), size_t(c.count / 2));
    }
}

} // namespace
