#include "game/threads/FluidContacts.h"

#include "game/FixedStep.h"
#include "game/Globals.h"
#include "game/fluid/Fluid.h"
#include "game/world/Body.h"
#include "game/world/Convex.h"

#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_common.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <cfloat>
#include <cmath>

FluidContact gContacts[FLUID_MAX_CONTACTS];
int gContactCount = 0;

namespace
{

// The cell grown for the particle queries: the physics library's AABB
// margin plus the deepest contact; for the spray queries by a radius.
const float kCellMargin = b2_aabbExtension + FLUID_MAX_CONTACT_DEPTH;
const float kSprayMargin = FLUID_RADIUS;
// A particle counts as this much inverse mass against a body.
const float kParticleInvMass = 20.0f;

inline Convex* convexOf(b2Fixture* fixture)
{
    return reinterpret_cast<Convex*>(fixture->GetUserData().pointer);
}

// The hint is shared with the other thread's queries: read it once and keep
// a value that fits this piece.
inline int startEdge(Convex const* convex, int n)
{
    int start = convex->getSeparatingEdge();
    return (start >= 0 && start < n) ? start : 0;
}

inline b2AABB cellBox(FluidHash const& hash, FluidHashCell const& cell, float margin)
{
    b2AABB box;
    box.lowerBound.Set(hash.cellSize * float(cell.x) - margin, hash.cellSize * float(cell.y) - margin);
    box.upperBound.Set(hash.cellSize * float(cell.x + 1) + margin, hash.cellSize * float(cell.y + 1) + margin);
    return box;
}

} // namespace

bool Report::ReportFixture(b2Fixture* fixture)
{
    Convex* convex = convexOf(fixture);
    if (!convex || !convex->body)
        return true;
    Body* body = convex->body;
    const int n = convex->count;
    if (!body->fluidCollide || n <= 0)
        return true;

    Fluid* fluid = gFluid;
    FluidHashCell const& c = fluid->particleHash.cells[cell];
    for (int entry = 0; entry < c.count; entry++)
    {
        if (gContactCount >= FLUID_MAX_CONTACTS)
            return true;
        const int k = fluidEntryIndex(c.entries[entry]);
        const VuVec2 p = fluid->particles[k].pos;
        const VuVec2 v = fluid->velocities[k];

        const int start = startEdge(convex, n);
        float best = -FLT_MAX;
        int bestEdge = -1;
        bool outside = false;
        for (int j = 0; j < n; j++)
        {
            int e = start + j;
            if (e >= n)
                e -= n;
            VuVec2 const& normal = convex->worldNormals[e];
            float s = normal.dot(p) - FLUID_CONTACT_SKIN - convex->worldOffsets[e];
            if (convex->internal[e])
            {
                // Speed into an edge shared with a neighbouring piece counts
                // against it, so the particle is pushed out through a real
                // edge instead.
                float approach = -normal.dot(v);
                s -= approach > 0.0f ? approach : 0.0f;
            }
            if (s > 0.0f)
            {
                convex->setSeparatingEdge(e);
                outside = true;
                break;
            }
            // Equal separations go to the lower edge, so the result does not
            // depend on where the search started (the hint is shared with the
            // other thread and changes with timing).
            if (s > best || (s == best && e < bestEdge))
            {
                best = s;
                bestEdge = e;
            }
        }
        // The least-deep edge is shared with a neighbouring piece: that piece
        // handles the particle. A particle with no usable separation at all
        // (not a number) gets nothing.
        if (outside || bestEdge < 0 || convex->internal[bestEdge])
            continue;

        float depth = 0.8f * best;
        FluidContact& contact = gContacts[gContactCount++];
        contact.index = int16_t(k);
        contact.normal = convex->worldNormals[bestEdge];
        contact.depth = depth > -FLUID_MAX_CONTACT_DEPTH ? depth : -FLUID_MAX_CONTACT_DEPTH;
        contact.body = body;
    }
    return true;
}

bool ReportSpray::ReportFixture(b2Fixture* fixture)
{
    Convex* convex = convexOf(fixture);
    if (!convex)
        return true;
    const int n = convex->count;

    Fluid* fluid = gFluid;
    FluidHashCell const& c = fluid->sprayHash.cells[cell];
    for (int entry = 0; entry < c.count; entry++)
    {
        SprayParticle& d = fluid->sprays[fluidEntryIndex(c.entries[entry])];
        bool outside = false;
        if (n > 0)
        {
            const int start = startEdge(convex, n);
            for (int j = 0; j < n && !outside; j++)
            {
                int e = start + j;
                if (e >= n)
                    e -= n;
                VuVec2 const& normal = convex->worldNormals[e];
                float approach = -normal.dot(d.vel);
                float s = normal.dot(d.pos) - FLUID_CONTACT_SKIN - (approach > 0.0f ? approach : 0.0f) -
                          convex->worldOffsets[e];
                if (s > 0.0f)
                {
                    convex->setSeparatingEdge(e);
                    outside = true;
                }
            }
        }
        if (!outside)
            d.life = 0.0f;
    }
    return true;
}

void queryContacts()
{
    gContactCount = 0;
    Fluid* fluid = gFluid;
    if (!fluid || !gPhysWorld)
        return;
    FluidHash const& hash = fluid->particleHash;
    Report report;
    for (int i = 0; i < hash.cells.getCount(); i++)
    {
        report.cell = i;
        gPhysWorld->QueryAABB(&report, cellBox(hash, hash.cells[i], kCellMargin));
    }
}

void solveContacts()
{
    Fluid* fluid = gFluid;
    for (int i = 0; i < gContactCount; i++)
    {
        FluidContact const& contact = gContacts[i];
        Body* owner = contact.body;
        b2Body* b = owner ? owner->physBody : nullptr;
        if (!b)
            continue;
        const int k = contact.index;
        const VuVec2 p = fluid->particles[k].pos;
        VuVec2& v = fluid->velocities[k];
        const VuVec2 n = contact.normal;

        b2Vec2 c = b->GetWorldCenter();
        b2Vec2 vb = b->GetLinearVelocity();
        float wb = b->GetAngularVelocity();
        VuVec2 u(vb.x - wb * (p.y - c.y), vb.y + wb * (p.x - c.x));

        const bool dynamic = b->GetType() == b2_dynamicBody;
        float denom = kParticleInvMass;
        if (dynamic)
        {
            float m = b->GetMass();
            float inertia = b->GetInertia(); // about the body origin
            b2Vec2 lc = b->GetLocalCenter();
            float ca = cosf(owner->angle);
            float sa = sinf(owner->angle);
            VuVec2 centre(owner->pos.x + ca * lc.x - sa * lc.y, owner->pos.y + sa * lc.x + ca * lc.y);
            VuVec2 r = p - centre;
            float rn = r.x * n.y - r.y * n.x;
            // A body without rotational inertia (fixed rotation) takes the
            // push on its mass alone instead of dividing by zero.
            if (m > 0.0f)
                denom += n.lengthSquared() / m;
            if (inertia > 0.0f)
                denom += rn * rn / inertia;
        }

        // Particle velocities are per step, body velocities per second.
        float j = (-n.dot(v - u * FIXED_STEP) - contact.depth) / denom;
        if (!(j > 0.0f))
            continue; // leaving and not too deep

        v += n * (kParticleInvMass * j);
        if (dynamic && j < 1000.0f && fabsf(n.lengthSquared() - 1.0f) < 0.01f && p.lengthSquared() < 3.0f)
        {
            // The opposite impulse at the particle, waking the body if it
            // slept.
            b->ApplyLinearImpulse(b2Vec2(-j * n.x, -j * n.y), b2Vec2(p.x, p.y), true);
        }
    }
}

void simCollide()
{
    Fluid* fluid = gFluid;
    if (!fluid)
        return;
    fluid->collideFluid();
    fluid->updateSpray();
    if (!gPhysWorld)
        return;
    FluidHash const& hash = fluid->sprayHash;
    ReportSpray report;
    for (int i = 0; i < hash.cells.getCount(); i++)
    {
        report.cell = i;
        gPhysWorld->QueryAABB(&report, cellBox(hash, hash.cells[i], kSprayMargin));
    }
}
