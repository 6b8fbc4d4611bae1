#pragma once

// The circle in single precision, for angles in radians. VU_PI is the float
// nearest pi (3.14159265f and 3.1415927f both spell it); the others are
// derived from it. Halving and doubling a float are exact, so each is the
// float nearest its own value too, and any quotient written as
// VU_PI / x is folded by the compiler into the same float as the literal it
// replaces: the game's recorded solutions depend on every angle's bits.
constexpr float VU_PI = 3.14159265f;
constexpr float VU_TWO_PI = 2.0f * VU_PI;
constexpr float VU_HALF_PI = 0.5f * VU_PI;
constexpr float VU_QUARTER_PI = 0.25f * VU_PI;

static_assert(VU_PI == 3.1415927f, "VU_PI is the float nearest pi");
static_assert(VU_TWO_PI == 6.2831855f && VU_HALF_PI == 1.5707964f && VU_QUARTER_PI == 0.7853982f,
              "the derived angles are the floats nearest their values");
