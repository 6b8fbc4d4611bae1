#pragma once

#include "game/fluid/FluidHash.h"
#include "game/fluid/FluidParticle.h"

#include "base/VuVec2.h"

#include <cstdint>

class FluidLook;
class VuRenderer;
class VuTexture;

// The particle water: up to FLUID_MAX_PARTICLES particles and
// FLUID_MAX_SPRAY spray droplets in one fixed block (about 3 MB at 1800
// particles; build it on the heap). The step is split into pieces so the
// simulation thread can run them: setupParticles, the body contact pass
// (outside this class), solveFluid twice, integrateFluid. The main thread
// runs collideFluid and updateSpray; the draw thread computeMesh. None of
// those make GL or OpenAL calls.
//
// What it is drawn and heard with is its look, made by the constructor on
// the main thread. A fluid made with PHYSICS_ONLY has none: it steps, and
// computes its mesh, exactly as one with a look, but draws nothing and needs
// neither GL nor sound: the physics tests make their fluids so.
class Fluid
{
public:
    enum Parts
    {
        PHYSICS_AND_LOOK,
        PHYSICS_ONLY
    };

    explicit Fluid(bool threaded, Parts parts = PHYSICS_AND_LOOK);
    ~Fluid();

    void init(const VuVec2& pos);
    void emit(const VuVec2& pos, const VuVec2& vel);
    void collideFluid();
    void bringOutTheDead();
    void computeRenderParticles();
    bool inFluid(const VuVec2& point, float radius, VuVec2* outVel, int* outIndex);
    void forceToBounds(const VuVec2& min, const VuVec2& max);
    void collideWithTouch();

    // Neighbours, densities and constraint denominators of this step.
    void setupParticles();
    void computeConnectivity();

    void solveFluid();
    void integrateFluid();

    void updateSpray();

    // Saves position, velocity and density of every particle in use. Until
    // releaseSnapshot, collideFluid, updateSpray and inFluid read the saved
    // values instead of the live arrays, which a running step rewrites.
    void takeSnapshot();
    void releaseSnapshot();

    void unlock();
    void computeMesh();
    void lock();
    void render(VuRenderer* renderer);
    void renderBubbles(VuRenderer* renderer);

    // Shared by every fluid: the last slot recycled by emit and the next id.
    static int32_t stealIndex;
    static int32_t newId;

    // A running counter; modulo maxSpray it is the next spray slot to try.
    // 64 bits so that it never wraps into a negative slot.
    int64_t sprayCursor;
    int32_t count;
    int32_t* renderCountSource;
    int32_t renderCount;
    FluidHash particleHash;
    FluidHash sprayHash;
    int32_t maxParticles;
    int32_t maxSpray;
    float particleLife;
    float emitCount;
    // Owned; null in a physics-only fluid.
    FluidLook* look;
    // The level's background, which the water refracts; not owned.
    VuTexture* backgroundTexture;
    int32_t totalEmitted;
    FluidParticle particles[FLUID_MAX_PARTICLES];
    VuVec2 velocities[FLUID_MAX_PARTICLES];
    FluidRenderParticle renderMesh[FLUID_MAX_PARTICLES];
    SprayParticle sprays[FLUID_MAX_SPRAY];
    FluidParticle* renderParticles;
    VuVec2* renderVelocities;
    SprayParticle* renderSprays;
    FluidParticle particleCopy[FLUID_MAX_PARTICLES];
    VuVec2 velocityCopy[FLUID_MAX_PARTICLES];
    SprayParticle sprayCopy[FLUID_MAX_SPRAY];
    // Scratch of the neighbour build (FluidHash::selfCollide); meaningless
    // outside it.
    FluidPairSums pairSums[FLUID_MAX_PARTICLES];
    FluidSnapshotParticle snapshot[FLUID_MAX_PARTICLES];
    bool snapshotTaken;

private:
    Fluid(const Fluid&) = delete;
    Fluid& operator=(const Fluid&) = delete;
};
