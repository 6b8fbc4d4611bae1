#pragma once

// The bounds of the play area that the fluid, the fire and the dudes keep
// to. The game's own area is the landscape tablet screen: x from -4/3 to 4/3,
// y from -1 to 1. A test that sets them keeps a GlobalsGuard, which puts the
// bounds back.

#include "game/Globals.h"

namespace support
{
inline void setPlayArea(float minX, float maxX, float minY, float maxY)
{
    gWorldMinX = minX;
    gWorldMaxX = maxX;
    gWorldMinY = minY;
    gWorldMaxY = maxY;
}

inline void setGamePlayArea()
{
    setPlayArea(-4.0f / 3.0f, 4.0f / 3.0f, -1.0f, 1.0f);
}
} // namespace support
