/*
 * Turns the simulated water into sprite batches. From the neighbour records it derives a surface
 * factor and an outward normal for each particle, evens out the normals and then the positions,
 * and ends with a size and a stretch, all kept in renderMesh so that the particle copies stay
 * untouched. unlock begins the three batches and lock ends them; computeMesh only adds sprites, so
 * unlock has to come first. Each pass reads what the one before it left for all particles, so the
 * loops can't be merged or reordered.
 */
#include "game/fluid/Fluid.h"

#include "game/fluid/FluidLook.h"

#include <cmath>

namespace
{

inline float clamp01(float x)
{
    return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
}

inline float dot(const VuVec2& a, const VuVec2& b)
{
    return a.x * b.x + a.y * b.y;
}

} // namespace

void Fluid::unlock()
{
    if (!look)
        return;
    look->renderers[0].begin();
    look->renderers[1].begin();
    look->renderers[2].begin();
}

void Fluid::lock()
{
    if (!look)
        return;
    look->renderers[0].end();
    look->renderers[1].end();
    look->renderers[2].end();
}

// Finds the free surface of the water, smooths its normals and outline and
// fills the surface, body and spray batches (a fluid without a look stops
// before those). Reads only the render copies, so it may run on the draw
// thread while the simulation steps.
void Fluid::computeMesh()
{
    const int n = *renderCountSource;
    const FluidParticle* P = renderParticles;
    const VuVec2* V = renderVelocities;
    FluidRenderParticle* R = renderMesh;

    // Surface factor: few neighbours on the outward side mean surface.
    for (int i = 0; i < n; i++)
    {
        const FluidParticle& p = P[i];
        FluidRenderParticle& r = R[i];
        r.pos = p.pos;
        float gl = sqrtf(p.gradSum.x * p.gradSum.x + p.gradSum.y * p.gradSum.y);
        VuVec2 nrm = gl > 0.0f ? p.gradSum / gl : VuVec2(1.0f, 0.0f);
        r.normal = nrm;
        float s = 1.0f;
        if (p.neighborCount > 0)
        {
            float a = 0.0f;
            // The small start keeps b above zero, so the division below holds even if all the
            // weights are zero.
            float b = 0.0001f;
            for (int k = 0; k < p.neighborCount; k++)
            {
                const FluidNeighbor& nb = p.neighbors[k];
                float reach = dot(nrm, P[nb.index].pos - p.pos);
                a += nb.weight * (reach > 0.0f ? reach : 0.0f);
                b += nb.weight * nb.dist;
            }
            // The factor reaches 0 once the weighted outward reach is a tenth of the weighted
            // distance; a / b = 0.05 gives t = 0.5 and s = 0.5.
            float t = 10.0f * a / b;
            s = t <= 0.0f ? 1.0f : (t < 1.0f ? 1.0f - t : 0.0f);
            r.outward = a;
            r.distSum = b;
            r.openness = s;
        }
        r.surface = s;
    }

    // Tangential spread: a surface particle has neighbours on both sides
    // along the surface.
    for (int i = 0; i < n; i++)
    {
        const FluidParticle& p = P[i];
        FluidRenderParticle& r = R[i];
        if (p.neighborCount == 0)
        {
            // A particle without neighbours ends at -1, which fails the 0.5 tests of both
            // smoothing passes.
            r.surface *= -1.0f;
            continue;
        }
        VuVec2 t(r.normal.y, -r.normal.x);
        // Neighbours one radius away on each side give (0.019 + 0.019) / 0.038 = 1. A single
        // neighbour within a radius sets lo and hi to the same value and gives 0, so the end of a
        // row doesn't count as surface.
        float lo = FLUID_RADIUS;
        float hi = -FLUID_RADIUS;
        for (int k = 0; k < p.neighborCount; k++)
        {
            float tau = dot(r.pos - R[p.neighbors[k].index].pos, t);
            if (tau < lo)
                lo = tau;
            if (tau > hi)
                hi = tau;
        }
        r.spread = (hi - lo) * FLUID_INV_REACH;
        r.surface *= r.spread;
    }

    // Normal smoothing over surface neighbours, in index order and in place.
    for (int i = 0; i < n; i++)
    {
        const FluidParticle& p = P[i];
        FluidRenderParticle& r = R[i];
        if (r.surface <= 0.5f)
        {
            // With a zero y the particle also stays out of the surface layer, which takes only a
            // positive surface * normal.y.
            r.normal = VuVec2(1.0f, 0.0f);
            continue;
        }
        VuVec2 ni = r.normal;
        VuVec2 m = ni;
        for (int k = 0; k < p.neighborCount; k++)
        {
            const FluidRenderParticle& o = R[p.neighbors[k].index];
            // Unit normals give at most 0.5 and opposed ones 0, so the far side of a thin sheet
            // can't cancel this normal.
            float a = clamp01(0.5f * dot(ni, o.normal));
            float f = a * o.surface;
            m.x += f * o.normal.x;
            m.y += f * o.normal.y;
        }
        float ml = sqrtf(m.x * m.x + m.y * m.y);
        r.normal = ml > 0.0f ? m / ml : VuVec2(1.0f, 0.0f);
    }

    // Position smoothing: adjacent surface particles are drawn toward a
    // common line across their normals.
    for (int pass = 0; pass < 2; pass++)
    {
        for (int i = 0; i < n; i++)
        {
            const FluidParticle& p = P[i];
            FluidRenderParticle& r = R[i];
            if (r.surface <= 0.5f)
                continue;
            const VuVec2 ni = r.normal;
            for (int k = 0; k < p.neighborCount; k++)
            {
                FluidRenderParticle& o = R[p.neighbors[k].index];
                if (o.surface <= 0.5f)
                    continue;
                float a = clamp01(0.5f * dot(ni, o.normal));
                // Both particles move by e in opposite directions, which keeps their midpoint.
                // With parallel normals a is 0.5, so an offset of 0.008 along the normal gives e =
                // 0.002 and leaves 0.004.
                float e = 0.5f * a * dot(ni, o.pos - r.pos);
                r.pos.x += e * ni.x;
                r.pos.y += e * ni.y;
                o.pos.x -= e * ni.x;
                o.pos.y -= e * ni.y;
            }
        }
    }

    // Sizes and stretch.
    for (int i = 0; i < n; i++)
    {
        FluidRenderParticle& r = R[i];
        // The solver's rest density of 3.2 maps to 0.9, so water at rest is drawn slightly smaller
        // than its radius.
        float d = 0.28125f * P[i].density;
        d = d < 0.2f ? 0.2f : (d > 1.1f ? 1.1f : d);
        r.size = FLUID_RADIUS * d;
        float f = FLUID_RADIUS * r.surface;
        // Besides the motion, the sprite is stretched along the tangent in proportion to the
        // surface factor, which helps neighbouring surface sprites join up.
        r.stretch = VuVec2(0.6f * V[i].x + f * r.normal.y, 0.6f * V[i].y + f * -r.normal.x);
    }

    if (!look)
        return;

    ParticleRenderer& surface = look->renderers[0];
    for (int i = 0; i < n; i++)
    {
        const FluidRenderParticle& r = R[i];
        if (r.surface * r.normal.y > 0.0f)
            surface.addParticleStretch(VuVec2(r.pos.x, r.pos.y + FLUID_SURFACE_LIFT), r.size, 255, r.stretch, TC_FULL);
    }
    surface.end();

    ParticleRenderer& body = look->renderers[1];
    for (int i = 0; i < n; i++)
        body.addParticleStretch(R[i].pos, 1.15f * R[i].size, 255, V[i], TC_FULL);
    body.end();

    ParticleRenderer& spray = look->renderers[2];
    const SprayParticle* S = renderSprays;
    for (int s = 0; s < maxSpray; s++)
    {
        const SprayParticle& d = S[s];
        // Written as a negation so that a NaN life is skipped too.
        if (!(d.life > 0.0f))
            continue;
        float hw = d.size * FLUID_SPRAY_HALF_WIDTH;
        hw = hw < 0.0f ? 0.0f : (hw > 0.7f ? 0.7f : hw);
        spray.addParticleStretch(d.pos, hw, 255, VuVec2(0.5f * d.vel.x, 0.5f * d.vel.y), TC_FULL);
    }
}
