#pragma once

#include "game/fluid/FluidTuning.h"

#include "base/VuVec2.h"

#include <cstdint>

// One recorded neighbour of a particle for the current step.
struct FluidNeighbor
{
    int16_t index;  // the other particle
    float weight;
    float halfGap;  // half of how far the pair is beyond the rest gap
    VuVec2 normal;  // unit direction from the owner to the other particle
    float dist;
};

// A water particle. Its velocity lives in the fluid's parallel velocity array,
// so that the solver's random reads of neighbour velocities stay compact.
// neighborCount sits with the sums ahead of the list, so that recording a
// neighbour touches as few cache lines as possible.
struct FluidParticle
{
    VuVec2 pos;
    VuVec2 gradSum;
    float density;
    float invDenom;
    uint8_t neighborCount;
    FluidNeighbor neighbors[FLUID_MAX_NEIGHBORS];
    float life;
    int32_t id;
    bool alive;
};

// Working copy of one particle's position and running sums while the
// neighbour lists are built: 24 bytes a particle, so the random updates of
// the partners stay in a block that fits the first-level cache instead of
// going out to the large particle records.
struct FluidPairSums
{
    VuVec2 pos;
    float density;
    float gradX;
    float gradY;
    int32_t count;
};

// What the main thread reads of a particle while the simulation thread may be
// stepping: position, velocity and density as they were just before the step
// started (after the dead were removed and new water emitted, so indices
// match the live arrays).
struct FluidSnapshotParticle
{
    VuVec2 pos;
    VuVec2 vel;
    float density;
};

// A free ballistic droplet; one whose life fell below 0.1 may be reused.
struct SprayParticle
{
    VuVec2 pos;
    VuVec2 vel;
    float life;
    float size;
};

// What the mesh pass works out for one particle before it is drawn.
struct FluidRenderParticle
{
    VuVec2 pos;
    VuVec2 normal;
    VuVec2 stretch;
    float size;
    float surface;
    // Working values of the pass; nothing reads them afterwards.
    float distSum;   // weighted distance sum of phase 1
    float openness;  // the clamped 1 - t of phase 1
    float outward;   // weighted outward reach of phase 1
    float spread;    // tangential spread factor of phase 2
};
