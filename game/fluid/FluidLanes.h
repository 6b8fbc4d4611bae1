#pragma once

#include "game/fluid/FluidTuning.h"

#include <cstdint>
#include <cstring>

// Four lanes at a time for the neighbour search, in the vector extensions
// of GCC and Clang: one source that the compiler turns into SSE2 on x86-64
// and NEON on ARM64. Each operator is one IEEE operation per lane, so a lane
// gives bit for bit what the same expression gives on a plain float, on
// either processor, as long as nothing is fused (the build turns floating-
// point contraction off).
typedef float FluidLanes __attribute__((vector_size(16)));
typedef uint32_t FluidLaneBits __attribute__((vector_size(16)));
typedef int32_t FluidLaneInts __attribute__((vector_size(16)));
// Four candidates' packed in-cell bytes, x and y in the two halves of each.
typedef int16_t FluidLaneBytes __attribute__((vector_size(16)));

// The same bits seen as another type of the same size (memcpy is the
// portable way; the compiler makes it a register move or nothing).
template <class To, class From>
inline To fluidBitCast(From from)
{
    static_assert(sizeof(To) == sizeof(From), "a bit cast keeps the size");
    To to;
    memcpy(&to, &from, sizeof(to));
    return to;
}

// What the pair test computes for the offset from particle a to particle b.
template <class L>
struct FluidPairMath
{
    L d2;       // squared distance
    L dist;     // distance, from the fast inverse square root
    L nx, ny;   // unit direction from a to b
    L weight;   // (1 - (dist / reach)^2)^3
    L halfGap;  // half of how far the pair is beyond the rest gap
};

// The pair test's arithmetic, written once: L and B are float and uint32_t
// for one pair (the scalar path) or FluidLanes and FluidLaneBits for four.
// Every expression is evaluated in the order written, lane by lane.
template <class L, class B>
inline FluidPairMath<L> fluidPairMath(L dx, L dy)
{
    FluidPairMath<L> m;
    m.d2 = dx * dx + dy * dy;
    // Fast inverse square root with one Newton step.
    L y = fluidBitCast<L>(uint32_t(0x5f3759df) - (fluidBitCast<B>(m.d2) >> 1));
    y = y * (1.5f - 0.5f * m.d2 * y * y);
    m.dist = 1.0f / y;
    m.nx = dx * y;
    m.ny = dy * y;
    L q = m.dist * FLUID_INV_REACH;
    L u = 1.0f - q * q;
    m.weight = u * u * u;
    m.halfGap = (m.dist - FLUID_REST_GAP) * 0.5f;
    return m;
}

// In-cell bytes packed as two 16-bit halves (x low, y high) of one word.
inline int32_t fluidPackBytes(int x, int y)
{
    return int32_t(uint32_t(uint16_t(int16_t(x))) | uint32_t(uint16_t(int16_t(y))) << 16);
}

// The byte pre-test, dx * dx + dy * dy < limit, of one packed candidate
// against packed me: the scalar path.
inline bool fluidBytesNear(int32_t me, int32_t candidate, int32_t limit)
{
    int dx = int(int16_t(uint32_t(me))) - int(int16_t(uint32_t(candidate)));
    int dy = int(int16_t(uint32_t(me) >> 16)) - int(int16_t(uint32_t(candidate) >> 16));
    return dx * dx + dy * dy < limit;
}

// The byte pre-test of four packed candidates at once: all ones in the lanes
// that pass. A limit below 128 * 128 fails every offset of 128 or more
// whatever the other axis, so offsets are clamped there first: then a square
// fits in 16 bits and the sum of two in 32.
inline FluidLaneInts fluidBytesNear(FluidLaneBytes me, FluidLaneBytes candidates, int32_t limit)
{
    FluidLaneBytes d = me - candidates;
    d = d > 127 ? 127 : d;
    d = d < -127 ? -127 : d;
    FluidLaneInts squares = fluidBitCast<FluidLaneInts>(d * d);
    FluidLaneInts sum = (squares & 0xffff) + (squares >> 16);
    return sum < limit;
}
