#pragma once

#include "base/VuVec2.h"

// Whether the physics library's polygon builder takes these points without
// tripping its assertions: it welds points closer than half the linear slop,
// wraps a hull, and wants at least three hull points, no vanishing hull edge
// and a positive area. This follows its steps.
bool isPhysicsPolygon(VuVec2 const* vertices, int count);
