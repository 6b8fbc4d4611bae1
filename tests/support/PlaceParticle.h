#pragma once

// A water particle placed by hand: alive, with the life a fresh one gets,
// everything else zero. Returns its index.

#include "game/fluid/Fluid.h"

#include <cstring>

namespace support
{
inline int placeParticle(Fluid& fluid, VuVec2 const& pos, VuVec2 const& vel = VuVec2(0.0f, 0.0f))
{
    int i = fluid.count++;
    FluidParticle& p = fluid.particles[i];
    memset(static_cast<void*>(&p), 0, sizeof(p));
    p.pos = pos;
    p.alive = true;
    p.life = 7.0f;
    fluid.velocities[i] = vel;
    return i;
}
} // namespace support
