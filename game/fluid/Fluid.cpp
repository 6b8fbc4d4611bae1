#include "game/fluid/Fluid.h"

#include "game/FixedStep.h"
#include "game/Globals.h"
#include "game/fluid/FluidLook.h"
#include "game/fluid/Smoke.h"

#include "base/VuMemory.h"
#include "base/VuRnd.h"

#include <cmath>
#include <cstring>

int32_t Fluid::stealIndex = 0;
int32_t Fluid::newId = 0;

namespace
{

// The world-space vector of a pixel motion at a pixel position.
VuVec2 toScreenDiff(const VuVec2& pixel, const VuVec2& motion)
{
    return toScreen(pixel + motion) - toScreen(pixel);
}

} // namespace

Fluid::Fluid(bool threaded, Parts parts)
    : sprayCursor(0), count(0), renderCountSource(nullptr), renderCount(0), particleHash(FLUID_RADIUS),
      sprayHash(FLUID_RADIUS), maxParticles(FLUID_MAX_PARTICLES), maxSpray(FLUID_MAX_SPRAY), particleLife(7.0f),
      emitCount(4.0f), look(nullptr), backgroundTexture(nullptr), totalEmitted(0), renderParticles(nullptr),
      renderVelocities(nullptr), renderSprays(nullptr), snapshotTaken(false)
{
    memset(static_cast<void*>(particles), 0, sizeof(particles));
    memset(static_cast<void*>(velocities), 0, sizeof(velocities));
    memset(static_cast<void*>(sprays), 0, sizeof(sprays));
    memset(static_cast<void*>(particleCopy), 0, sizeof(particleCopy));
    memset(static_cast<void*>(velocityCopy), 0, sizeof(velocityCopy));
    memset(static_cast<void*>(sprayCopy), 0, sizeof(sprayCopy));
    memset(static_cast<void*>(snapshot), 0, sizeof(snapshot));
    memset(static_cast<void*>(renderMesh), 0, sizeof(renderMesh));

    if (parts == PHYSICS_AND_LOOK)
        look = new (VU_MEM_DEFAULT) FluidLook;

    if (threaded)
    {
        renderParticles = particleCopy;
        renderVelocities = velocityCopy;
        renderSprays = sprayCopy;
        renderCountSource = &renderCount;
    }
    else
    {
        renderParticles = particles;
        renderVelocities = velocities;
        renderSprays = sprays;
        renderCountSource = &count;
    }
}

Fluid::~Fluid()
{
    VU_DELETE(look);
}

void Fluid::init(const VuVec2& pos)
{
    for (int i = 0; i < FLUID_MAX_PARTICLES; i++)
    {
        FluidParticle& p = particles[i];
        p.pos = VuVec2(pos.x - FLUID_GRID_OFFSET + float(i % FLUID_GRID_COLUMNS) * FLUID_RADIUS,
                       pos.y - FLUID_GRID_OFFSET + float(i / FLUID_GRID_COLUMNS) * FLUID_RADIUS);
        p.alive = false;
        velocities[i] = VuVec2(VuRnd(0.0f, 0.0001f), 0.0f);
    }
    memset(static_cast<void*>(sprays), 0, sizeof(sprays));
    count = 0;
    totalEmitted = 0;
}

void Fluid::emit(const VuVec2& pos, const VuVec2& vel)
{
    if (emitCount <= 0.0f || maxParticles <= 0)
        return;
    for (int k = 0; float(k) < emitCount; k++)
    {
        int slot;
        if (count < maxParticles)
        {
            slot = count++;
        }
        else
        {
            stealIndex = (stealIndex + 1) % maxParticles;
            slot = stealIndex;
        }

        FluidParticle& p = particles[slot];
        memset(static_cast<void*>(&p), 0, sizeof(p));
        p.pos = pos + VuVec2::random(0.02f);
        p.life = particleLife;
        p.alive = true;
        p.id = newId++;
        velocities[slot] = vel;

        // Each draw is its own statement so the order of the random numbers
        // is the order written here, whatever the compiler does.
        float r = VuRnd(0.0f, 1.0f);
        if (r > 0.3f)
        {
            float speed = VuRnd(0.3f, 0.9f);
            VuVec2 jitter = VuVec2::random(0.003f);
            if (gWaterSmoke)
                gWaterSmoke->emit(pos, vel * speed + jitter);
        }

        r = VuRnd(0.0f, 1.0f);
        if (r > 0.9f && maxSpray > 0)
        {
            SprayParticle& s = sprays[sprayCursor % maxSpray];
            s.pos = pos;
            s.vel = vel + VuVec2::random(0.01f);
            s.size = VuRnd(0.4f, 0.7f);
            s.life = VuRnd(1.0f, 2.0f);
            sprayCursor++;
        }

        totalEmitted++;
    }
}

void Fluid::collideFluid()
{
    float minX = gWorldMinX - FLUID_RADIUS;
    float maxX = gWorldMaxX + FLUID_RADIUS;
    float minY = gWorldMinY - FLUID_RADIUS;
    for (int i = 0; i < count; i++)
    {
        FluidParticle& p = particles[i];
        const VuVec2& pos = snapshotTaken ? snapshot[i].pos : p.pos;
        if (pos.x < minX || pos.x > maxX)
            p.alive = false;
        p.life -= FIXED_STEP;
        if (pos.y < minY || p.life < 0.0f)
            p.alive = false;
    }
}

void Fluid::takeSnapshot()
{
    for (int i = 0; i < count; i++)
    {
        FluidSnapshotParticle& s = snapshot[i];
        s.pos = particles[i].pos;
        s.vel = velocities[i];
        s.density = particles[i].density;
    }
    snapshotTaken = true;
}

void Fluid::releaseSnapshot()
{
    snapshotTaken = false;
}

void Fluid::bringOutTheDead()
{
    int w = 0;
    for (int j = 0; j < count; j++)
    {
        if (!particles[j].alive)
            continue;
        if (w < j)
        {
            memcpy(static_cast<void*>(&particles[w]), &particles[j], sizeof(FluidParticle));
            velocities[w] = velocities[j];
        }
        w++;
    }
    count = w;
}

void Fluid::computeRenderParticles()
{
    if (renderParticles != particles)
        memcpy(static_cast<void*>(renderParticles), particles, sizeof(FluidParticle) * count);
    if (renderVelocities != velocities)
        memcpy(static_cast<void*>(renderVelocities), velocities, sizeof(VuVec2) * count);
    if (renderSprays != sprays)
        memcpy(static_cast<void*>(renderSprays), sprays, sizeof(SprayParticle) * maxSpray);
    renderCount = count;
}

bool Fluid::inFluid(const VuVec2& point, float radius, VuVec2* outVel, int* outIndex)
{
    float r2 = radius * radius;
    for (int i = 0; i < count; i++)
    {
        const VuVec2& pos = snapshotTaken ? snapshot[i].pos : particles[i].pos;
        if ((pos - point).lengthSquared() < r2)
        {
            if (outVel)
                *outVel = snapshotTaken ? snapshot[i].vel : velocities[i];
            if (outIndex)
                *outIndex = i;
            return true;
        }
    }
    return false;
}

void Fluid::forceToBounds(const VuVec2& min, const VuVec2& /*max*/)
{
    float floor = min.y + FLUID_RADIUS;
    for (int i = 0; i < count; i++)
    {
        if (particles[i].pos.y < floor)
        {
            particles[i].pos.y = floor;
            if (velocities[i].y < 0.0f)
                velocities[i].y = 0.0f;
        }
    }
    for (int s = 0; s < maxSpray; s++)
    {
        if (sprays[s].pos.y < min.y)
            sprays[s].life = 0.0f;
    }
}

void Fluid::collideWithTouch()
{
    if (!gDevice)
        return;
    const Device::Input& in = gDevice->input;
    for (int t = 0; t < in.touchCount; t++)
    {
        int slot = in.touchList[t];
        if (slot < 0 || slot >= Device::MAX_TOUCHES)
            continue;
        VuVec2 pixel(float(in.touchPos[slot][0]), float(in.touchPos[slot][1]));
        VuVec2 p = toScreen(pixel);
        VuVec2 m(0.0f, 0.0f);
        if (!in.touchPressed[slot])
            m = toScreenDiff(pixel, VuVec2(float(in.touchDelta[slot][0]), float(in.touchDelta[slot][1])));
        float ml = m.length();
        if (ml > 0.1f)
            m = m * (0.1f / ml);

        for (int i = 0; i < count; i++)
        {
            VuVec2 d = particles[i].pos - p;
            float d2 = d.lengthSquared();
            if (!(d2 < 0.01f))
                continue;
            float dl = sqrtf(d2);
            VuVec2 n = dl > 0.0f ? d / dl : VuVec2(1.0f, 0.0f);
            VuVec2& v = velocities[i];
            float b = n.dot(v);
            if (b < 0.0f)
                v = v - n * b + n * m.dot(n);
        }
    }
}
