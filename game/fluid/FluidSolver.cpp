#include "game/fluid/Fluid.h"

#include "game/Globals.h"

namespace
{
const float kRestDensity = 3.2f;
const float kStiffness = 0.01f;
const float kMinError = -0.03f;
const float kMaxError = 3.0f;
const float kPullFactor = 0.1f;
const float kSeparation = 0.5f;
}

void Fluid::solveFluid()
{
    VuVec2* v = velocities;
    for (int i = 0; i < count; i++)
    {
        const FluidParticle& p = particles[i];
        const int n = p.neighborCount;
        const FluidNeighbor* nbs = p.neighbors;

        VuVec2 vi = v[i];
        float b = 0.0f;
        for (int k = 0; k < n; k++)
        {
            const FluidNeighbor& nb = nbs[k];
            const VuVec2& vj = v[nb.index];
            b += nb.weight * (nb.normal.x * (vj.x - vi.x) + nb.normal.y * (vj.y - vi.y));
        }

        float c = p.density - kRestDensity;
        if (c <= kMinError)
            c = kMinError;
        else if (c >= kMaxError)
            c = kMaxError;
        float target = kStiffness * c;

        float lambda = (target - b) * p.invDenom;
        if (lambda < 0.0f)
            lambda *= kPullFactor;

        // The push of the multiplier on each neighbour and the separation of
        // that pair run in one pass. A list never names a particle twice nor
        // the particle itself, so every velocity sees exactly the updates, in
        // exactly the order, of the push over all neighbours, then the push
        // on this particle, then the separation pass over all neighbours.
        vi.x += lambda * p.gradSum.x;
        vi.y += lambda * p.gradSum.y;

        // Pairs closing faster than half their gap beyond the rest distance
        // get that approach removed, shared evenly. A pair that is not closing
        // gets a zero impulse, which leaves both velocities exactly as they
        // were.
        for (int k = 0; k < n; k++)
        {
            const FluidNeighbor& nb = nbs[k];
            VuVec2 vj = v[nb.index];
            float s = lambda * nb.weight;
            vj.x += s * nb.normal.x;
            vj.y += s * nb.normal.y;
            float e = kSeparation * (nb.normal.x * (vj.x - vi.x) + nb.normal.y * (vj.y - vi.y) + nb.halfGap);
            e = e < 0.0f ? e : 0.0f;
            vj.x -= e * nb.normal.x;
            vj.y -= e * nb.normal.y;
            vi.x += e * nb.normal.x;
            vi.y += e * nb.normal.y;
            v[nb.index] = vj;
        }
        v[i] = vi;
    }
}

void Fluid::integrateFluid()
{
    const VuVec2 g = gGravity;
    for (int i = 0; i < count; i++)
    {
        particles[i].pos += velocities[i];
        velocities[i] += g;
    }
}
