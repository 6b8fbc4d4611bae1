/*
 * Rebuilds the neighbour lists and density sums from the current positions through the hash, then
 * derives the inverse denominator that scales the correction in solveFluid, so it has to run
 * before the solver.
 */
#include "game/fluid/Fluid.h"

namespace
{
// A particle's own contribution to its density.
const float W0 = 1.0f;
}

void Fluid::computeConnectivity()
{
    particleHash.clear();
    for (int i = 0; i < count; i++)
        particleHash.insert(particles[i].pos, i);
    particleHash.selfCollide(this);
}

void Fluid::setupParticles()
{
    for (int i = 0; i < count; i++)
    {
        FluidParticle& p = particles[i];
        p.density = W0;
        p.gradSum = VuVec2(0.0f, 0.0f);
        p.neighborCount = 0;
    }

    computeConnectivity();

    for (int i = 0; i < count; i++)
    {
        FluidParticle& p = particles[i];
        float s = 0.0f;
        for (int k = 0; k < p.neighborCount; k++)
        {
            const FluidNeighbor& nb = p.neighbors[k];
            float gn = p.gradSum.x * nb.normal.x + p.gradSum.y * nb.normal.y;
            s += nb.weight * nb.weight - nb.weight * gn;
        }
        // The floor caps the result at 1000, which is also what a particle without neighbours
        // gets, its s being 0.
        p.invDenom = 1.0f / (s > 0.001f ? s : 0.001f);
    }
}
