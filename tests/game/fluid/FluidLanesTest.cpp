#include "game/fluid/FluidLanes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

// The neighbour search's four-wide arithmetic against its scalar path, bit
// for bit, and against digests of its results that every processor the game
// builds for must give. Nothing here needs GL, so the checks run wherever
// the tests run, emulated processors included.
namespace
{

uint32_t bits(float f)
{
    return fluidBitCast<uint32_t>(f);
}

// Offsets from one particle to another: edge cases first, then a spread
// over the neighbour reach and a little past it, made with integer
// arithmetic alone so that every processor starts from the same numbers.
std::vector<float> offsets()
{
    std::vector<float> xy = {
        0.0f, 0.0f,           // a padding lane
        0.02f, 0.0f,          // a pair on one axis
        0.0f, -0.02f,
        0.0013f, 0.0005f,     // closer than the pair test's lower bound
        FLUID_REACH, 0.0f,    // right at the reach
        0.0379f, 0.001f,
        -0.03f, 0.02f,        // past the reach
        1.0e-20f, 0.0f,       // a squared distance below the normal range
        -0.0f, FLUID_REST_GAP, // the rest gap
        0.5f, -0.5f,          // far off
    };
    uint32_t state = 12345u;
    for (int i = 0; i < 4000; i++)
    {
        state = state * 1664525u + 1013904223u;
        int x = int(state >> 20) - 2048;
        state = state * 1664525u + 1013904223u;
        int y = int(state >> 20) - 2048;
        xy.push_back(float(x) / 51200.0f);
        xy.push_back(float(y) / 51200.0f);
    }
    while (xy.size() % 8 != 0)
        xy.push_back(0.0f);
    return xy;
}

// FNV-1a over 32-bit words.
struct Digest
{
    uint64_t value = 0xcbf29ce484222325ull;
    void add(uint32_t word)
    {
        for (int b = 0; b < 4; b++)
        {
            value ^= (word >> (8 * b)) & 0xffu;
            value *= 0x100000001b3ull;
        }
    }
};

FluidLanes lanes(float const* four)
{
    FluidLanes v;
    memcpy(&v, four, sizeof(v));
    return v;
}

// The digest of every result of the four-wide pair arithmetic over the
// offsets above, as an x86-64 build computes it. An ARM64 build must give
// the very same bits; a fused multiply-add, a reordered sum or a different
// division changes it.
const uint64_t kPairMathDigest = 0xe57acfbe7c40fd4aull;

TEST(FluidLanes, PairMathLanesMatchTheScalarPathBitForBit)
{
    std::vector<float> xy = offsets();
    Digest digest;
    int compared = 0;
    for (size_t i = 0; i < xy.size(); i += 8)
    {
        float x[4], y[4];
        for (int l = 0; l < 4; l++)
        {
            x[l] = xy[i + 2 * l];
            y[l] = xy[i + 2 * l + 1];
        }
        FluidPairMath<FluidLanes> four = fluidPairMath<FluidLanes, FluidLaneBits>(lanes(x), lanes(y));
        for (int l = 0; l < 4; l++)
        {
            FluidPairMath<float> one = fluidPairMath<float, uint32_t>(x[l], y[l]);
            float const laneResults[6] = {four.d2[l], four.dist[l], four.nx[l], four.ny[l], four.weight[l],
                                          four.halfGap[l]};
            float const scalarResults[6] = {one.d2, one.dist, one.nx, one.ny, one.weight, one.halfGap};
            for (int r = 0; r < 6; r++)
            {
                EXPECT_EQ(bits(laneResults[r]), bits(scalarResults[r]))
                    << "result " << r << " of the offset (" << x[l] << ", " << y[l] << ")";
                digest.add(bits(laneResults[r]));
            }
            compared++;
        }
    }
    EXPECT_GT(compared, 4000);
    EXPECT_EQ(digest.value, kPairMathDigest) << "digest 0x" << std::hex << digest.value;
}

// The arithmetic is the pair test's as written: the fast inverse square root
// with one Newton step, the distance as its reciprocal, the weight cubed.
TEST(FluidLanes, PairMathIsThePairTest)
{
    FluidPairMath<float> m = fluidPairMath<float, uint32_t>(0.02f, 0.0f);
    float d2 = 0.02f * 0.02f;
    uint32_t b = 0x5f3759dfu - (bits(d2) >> 1);
    float y = fluidBitCast<float>(b);
    y = y * (1.5f - 0.5f * d2 * y * y);
    EXPECT_EQ(bits(m.d2), bits(d2));
    EXPECT_EQ(bits(m.dist), bits(1.0f / y));
    EXPECT_EQ(bits(m.nx), bits(0.02f * y));
    EXPECT_EQ(bits(m.ny), bits(0.0f));
    float q = (1.0f / y) * FLUID_INV_REACH;
    float u = 1.0f - q * q;
    EXPECT_EQ(bits(m.weight), bits(u * u * u));
    EXPECT_EQ(bits(m.halfGap), bits((1.0f / y - FLUID_REST_GAP) * 0.5f));
    EXPECT_NEAR(m.dist, 0.02f, 0.02f * 0.002f);
}

// Every in-cell offset that a candidate can have (bytes 0 to 255, shifted by
// up to a cell either way) through the four-wide byte pre-test and its
// scalar path, with the padding entry that must never pass.
TEST(FluidLanes, BytePretestLanesMatchTheScalarPathForEveryOffset)
{
    const int32_t limit = FLUID_PRETEST_DIST_SQ;
    const int32_t farAway = 0x40004000;
    int const mine[][2] = {{0, 0}, {255, 255}, {128, 3}, {17, 240}};
    for (auto const& me : mine)
    {
        int32_t packedMe = fluidPackBytes(me[0], me[1]);
        FluidLaneBytes meLanes = fluidBitCast<FluidLaneBytes>(FluidLaneInts{packedMe, packedMe, packedMe, packedMe});
        int passed = 0;
        for (int cy = -256; cy <= 511; cy++)
        {
            for (int cx = -256; cx <= 511; cx += 3)
            {
                int32_t four[4] = {fluidPackBytes(cx, cy), fluidPackBytes(cx + 1, cy), fluidPackBytes(cx + 2, cy),
                                   farAway};
                FluidLaneBytes candidates;
                memcpy(&candidates, four, sizeof(candidates));
                FluidLaneInts near = fluidBytesNear(meLanes, candidates, limit);
                for (int l = 0; l < 4; l++)
                {
                    bool scalar = fluidBytesNear(packedMe, four[l], limit);
                    ASSERT_TRUE(near[l] == 0 || near[l] == -1);
                    ASSERT_EQ(near[l] != 0, scalar) << "me (" << me[0] << ", " << me[1] << "), candidate "
                                                    << cx + l << ", " << cy;
                    if (l < 3)
                    {
                        int dx = me[0] - (cx + l);
                        int dy = me[1] - cy;
                        ASSERT_EQ(scalar, dx * dx + dy * dy < limit);
                    }
                    passed += scalar;
                }
                EXPECT_EQ(near[3], 0);
            }
        }
        EXPECT_GT(passed, 0);
    }
}

} // namespace
