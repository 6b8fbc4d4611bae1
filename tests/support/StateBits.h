#pragma once

// The state of a run as raw bits, for the tests that run the same play with
// different worker counts: two runs match only when they are the same to
// the last bit, NaNs included.

#include "game/fluid/Fluid.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace support
{
inline void appendBits(std::vector<uint32_t>& out, float f)
{
    uint32_t u;
    memcpy(&u, &f, sizeof(u));
    out.push_back(u);
}

inline void appendBits(std::vector<uint32_t>& out, VuVec2 const& v)
{
    appendBits(out, v.x);
    appendBits(out, v.y);
}

// How much water there is, how much was ever let out, and where each
// particle is and how fast it moves. The count comes first.
inline void appendWaterBits(std::vector<uint32_t>& out, Fluid const& fluid)
{
    out.push_back(uint32_t(fluid.count));
    out.push_back(uint32_t(fluid.totalEmitted));
    for (int i = 0; i < fluid.count; i++)
    {
        appendBits(out, fluid.particles[i].pos);
        appendBits(out, fluid.velocities[i]);
    }
}

// A physics body's pose and velocities.
inline void appendPhysBodyBits(std::vector<uint32_t>& out, b2Body const& body)
{
    appendBits(out, body.GetPosition().x);
    appendBits(out, body.GetPosition().y);
    appendBits(out, body.GetAngle());
    appendBits(out, body.GetLinearVelocity().x);
    appendBits(out, body.GetLinearVelocity().y);
    appendBits(out, body.GetAngularVelocity());
}
} // namespace support
