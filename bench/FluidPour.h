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
    gWorldMinX = -4.0f / 3.0f;
    gWorldMaxX = 4.0f / 3.0f;
    gWorldMinY = -1.0f;
    gWorldMaxY = 1.0f;
}

// The box: the menu floor, and walls at the world's sides that act as a
// static body's contact would: the approach speed goes and a particle beyond
// the wall is carried back by its depth in one step.
inline void applyWalls(Fluid& f)
{
    float lo = gWorldMinX + FLUID_RADIUS;
    float hi = gWorldMaxX - FLUID_RADIUS;
    for (int i = 0; i < f.count; i++)
    {
        float x = f.particles[i].pos.x;
        VuVec2& v = f.velocities[i];
        if (x < lo && v.x < lo - x)
            v.x = lo - x;
        else if (x > hi && v.x > hi - x)
            v.x = hi - x;
    }
}

inline void applyFloor(Fluid& f)
{
    f.forceToBounds(VuVec2(gWorldMinX, kFloorY), VuVec2(gWorldMaxX, gWorldMaxY));
}

// One step as the game runs it without worker threads, the walls standing
// in for the contact pass.
inline void simStep(Fluid& f)
{
    f.setupParticles();
    f.updateSpray();
    f.solveFluid();
    f.solveFluid();
    applyWalls(f);
    f.integrateFluid();
    applyFloor(f);
}

// Pours `particles` particles from a nozzle sweeping along the top of the box,
// then lets them settle. The look changes nothing of the pool. The caller
// owns the result (VU_DELETE).
inline Fluid* pour(int particles, Fluid::Parts parts = Fluid::PHYSICS_AND_LOOK)
{
    setWorld();
    srand(1);
    Fluid* f = new (VU_MEM_DEFAULT) Fluid(false, parts);
    f->init(VuVec2(0.0f, 0.0f));
    f->maxParticles = particles;
    f->particleLife = 1.0e6f;
    int step = 0;
    while (f->count < particles)
    {
        float x = -1.2f + 2.4f * float(step % 37) / 37.0f;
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
