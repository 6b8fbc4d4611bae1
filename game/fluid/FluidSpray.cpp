/*
 * Moves the free droplets one step, files them in the spray hash and then throws new ones off
 * thin, rising water. Droplets live in a fixed ring of slots that sprayCursor walks through. A new
 * droplet enters the hash only on the next call, since the hash is filled before any are made.
 */
#include "game/fluid/Fluid.h"

#include "game/Globals.h"

#include "base/VuRnd.h"

#include <cmath>

void Fluid::updateSpray()
{
    sprayHash.clear();

    const VuVec2 g = gGravity;
    const VuVec2 fall = g * 0.99f;
    for (int s = 0; s < maxSpray; s++)
    {
        SprayParticle& d = sprays[s];
        if (d.pos.x > gWorldMaxX || d.pos.x < gWorldMinX || d.pos.y > gWorldMaxY || d.pos.y < gWorldMinY)
        {
            d.life = 0.0f;
            continue;
        }
        d.pos += d.vel;
        d.life -= 0.01f;
        d.vel += fall;
        sprayHash.insert(d.pos, s);
    }

    // Also protects the modulo by maxSpray below.
    if (maxSpray <= 0)
        return;

    // Spray leaves the surface against gravity; without gravity, upwards.
    float gl = g.length();
    VuVec2 up = gl > 0.0f ? -g / gl : VuVec2(0.0f, 1.0f);
    for (int i = 0; i < count; i++)
    {
        // While a step may run, the particles are read from the snapshot.
        const FluidSnapshotParticle* saved = snapshotTaken ? &snapshot[i] : nullptr;
        const float density = saved ? saved->density : particles[i].density;
        if (density >= 3.5f)
            continue;
        const VuVec2& v = saved ? saved->vel : velocities[i];
        const VuVec2& pos = saved ? saved->pos : particles[i].pos;
        float threshold = VuRnd(-0.0f, 0.05f);
        if (up.dot(v) <= threshold)
            continue;

        SprayParticle* slot = nullptr;
        for (int t = 0; t < 3; t++)
        {
            // The cursor moves on only past busy slots, and three looks per particle bound the
            // cost when the ring is full; the particle then makes no droplet.
            SprayParticle& candidate = sprays[sprayCursor % maxSpray];
            if (candidate.life < 0.1f)
            {
                slot = &candidate;
                break;
            }
            sprayCursor++;
        }
        if (!slot)
            continue;

        slot->pos = pos;
        slot->vel = v * 1.1f - g * 2.0f;
        float t = VuRnd(0.0f, 1.0f);
        // The cube favours small droplets: t = 0.5 gives about 0.39, and only t near 1 comes close
        // to the full size of 1.
        slot->size = 0.3f + 0.7f * t * t * t;
        slot->life = VuRnd(1.0f, 2.0f);
    }
}
