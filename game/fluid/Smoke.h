#pragma once

#include "base/VuVec2.h"
#include "game/fluid/ParticleRenderer.h"

class VuRenderer;

// One puff of a Smoke ring; drawn while its life is above 0.
struct SmokePuff
{
    VuVec2 pos;
    VuVec2 vel;  // world units per step
    float life;  // seconds left
};

// A ring of 24 soft puffs that drift, grow and fade: the steam where water
// meets fire (gSmoke) and the mist at the nozzle (gWaterSmoke). Main thread
// only; nothing is allocated after construction.
class Smoke
{
public:
    enum
    {
        PUFF_COUNT = 24
    };

    Smoke();

    // Starts a puff in the next ring slot, overwriting the oldest.
    void emit(VuVec2 const& pos, VuVec2 const& vel);
    // One step of 0.016 s for every puff, living or not.
    void update();
    // Draws the living puffs with the blob texture and the smoke shader.
    void render(VuRenderer* renderer);

    static void sInit();

    SmokePuff puffs[PUFF_COUNT];
    int next;
    ParticleRenderer renderer;
    float drag;    // velocity factor per step
    VuVec2 accel;  // per second
    float life;    // life of a new puff, seconds
    float size;    // sprite size scale
};
