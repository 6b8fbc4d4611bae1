#pragma once

// A pool of water for the benchmark and for the test that guards its exact
// result: particles poured into a box (the floor from forceToBounds, the
// walls at the world bounds) until they settle. Shared so that both run the
// very same steps.

#include "game/Globals.h"
#include "game/fluid/Fluid.h"

#include "base/VuMemory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace fluidpour
{

const float kFloorY = -0.9f;
const int kSettleSteps = 500;

inline void setWorld()
{
    gGravity = VuVec2(0.0f, -0.001f);
    gWorldMinX = -0.4f;
    gWorldMaxX = 0.4f;
    gWorldMinY = -1.0f;
    gWorldMaxY = 1.0f;
}

// The box: the menu floor and two walls at the world's sides.
inline void applyBounds(Fluid& f)
{
    f.forceToBounds(VuVec2(gWorldMinX, kFloorY), VuVec2(gWorldMaxX, gWorldMaxY));
    float lo = gWorldMinX + 0.019f;
    float hi = gWorldMaxX - 0.019f;
    for (int i = 0; i < f.count; i++)
    {
        VuVec2& p = f.particles[i].pos;
        VuVec2& v = f.velocities[i];
        if (p.x < lo)
        {
            p.x = lo;
            if (v.x < 0.0f)
                v.x = 0.0f;
        }
        else if (p.x > hi)
        {
            p.x = hi;
            if (v.x > 0.0f)
                v.x = 0.0f;
        }
    }
}

// One step as the game runs it without worker threads and without bodies.
inline void simStep(Fluid& f)
{
    f.setupParticles();
    f.updateSpray();
    f.solveFluid();
    f.solveFluid();
    f.integrateFluid();
    applyBounds(f);
}

// Pours `particles` particles from a nozzle sweeping along the top of the box,
// then lets them settle. The caller owns the result (VU_DELETE).
inline Fluid* pour(int particles)
{
    setWorld();
    srand(1);
    Fluid* f = new (VU_MEM_DEFAULT) Fluid(false);
    f->init(VuVec2(0.0f, 0.0f));
    f->maxParticles = particles;
    f->particleLife = 1.0e6f;
    int step = 0;
    while (f->count < particles)
    {
        float x = -0.3f + 0.6f * float(step % 37) / 37.0f;
        f->emit(VuVec2(x, 0.2f), VuVec2(0.0f, -0.01f));
        simStep(*f);
        step++;
    }
    for (int i = 0; i < kSettleSteps; i++)
        simStep(*f);
    return f;
}

// FNV-1a over the count, positions and velocities: any change of the
// arithmetic shows.
inline uint64_t checksum(const Fluid& f)
{
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t size) {
        const unsigned char* b = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; i++)
        {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    };
    mix(&f.count, sizeof(f.count));
    for (int i = 0; i < f.count; i++)
    {
        mix(&f.particles[i].pos, sizeof(VuVec2));
        mix(&f.velocities[i], sizeof(VuVec2));
    }
    return h;
}

} // namespace fluidpour
