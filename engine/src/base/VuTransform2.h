#pragma once

#include "base/VuVec2.h"

// A 2D pose: position and counter-clockwise angle in radians.
struct VuTransform2
{
    constexpr VuTransform2() : position(), angle(0.0f) {}
    constexpr VuTransform2(VuVec2 const& p, float a) : position(p), angle(a) {}

    VuVec2 position;
    float angle;
};
