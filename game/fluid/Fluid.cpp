/*
 * Keeps the water drops and the spray: emits them, ages them, holds them to the level's bounds and
 * lets touches push them. Live drops fill slots 0 to count - 1 of particles, and velocities runs
 * parallel to it, so both must be moved together. Other code only marks a drop dead;
 * bringOutTheDead later closes the gaps, after which earlier indices no longer hold. Between
 * takeSnapshot and releaseSnapshot the bounds and water tests read the frozen positions, and
 * computeRenderParticles hands the result to the drawing side.
 */
#include "game/fluid/Fluid.h"

#include "game/FixedStep.h"
#include "game/Globals.h"
#include "game/fluid/Smoke.h"
#include "game/resources/LoadTexture.h"
#include "game/resources/Snd.h"

#include "audio/VuAudio.h"
#include "audio/VuAudioChannel.h"
#include "base/VuRnd.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstring>

// Shared by all instances and not reset by init, so drop ids keep counting up from one level to
// the next.
int32_t Fluid::stealIndex = 0;
int32_t Fluid::newId = 0;

namespace
{

// World units: the cell size given to both hashes, and the margin of a drop at the level's bounds.
const float kRadius = 0.019f;

// The soft white dot every water sprite is drawn with.
void fillDotTexture(VuTexture& texture)
{
    texture.init(16, 16, GL_RGBA);
    unsigned char* data = texture.getData();
    for (int r = 0; r < 16; r++)
    {
        for (int c = 0; c < 16; c++)
        {
            // Maps the texels to -1 to 0.875, with the centre at texel (8, 8). Up to distance 0.5
            // the dot is opaque, then it fades evenly to nothing at 1: distance 0.75 gives 127.
            // The corners lie beyond 1, where the raw value is negative and is clamped to 0.
            float x = float(c - 8) * 0.125f;
            float y = float(r - 8) * 0.125f;
            float d = sqrtf(x * x + y * y);
            int alpha = 255;
            if (d > 0.5f)
            {
                float a = (1.0f - d) * 2.0f * 255.0f;
                alpha = a <= 0.0f ? 0 : (a >= 255.0f ? 255 : int(a));
            }
            unsigned char* px = data + (r * 16 + c) * 4;
            px[0] = 255;
            px[1] = 255;
            px[2] = 255;
            px[3] = (unsigned char)alpha;
        }
    }
    texture.upload();
}

// The world-space vector of a pixel motion at a pixel position.
VuVec2 toScreenDiff(const VuVec2& pixel, const VuVec2& motion)
{
    // Converting two points and subtracting them cancels any constant offset in toScreen, which a
    // motion must not pick up.
    return toScreen(pixel + motion) - toScreen(pixel);
}

} // namespace

Fluid::Fluid(bool threaded)
    : sprayCursor(0), count(0), renderCountSource(nullptr), renderCount(0), particleHash(kRadius),
      sprayHash(kRadius), maxParticles(FLUID_MAX_PARTICLES), maxSpray(FLUID_MAX_SPRAY), particleLife(7.0f),
      emitCount(4.0f), surgeSound(nullptr), surgeChannel(nullptr), backgroundTexture(nullptr), totalEmitted(0),
      renderParticles(nullptr), renderVelocities(nullptr), renderSprays(nullptr), snapshotTaken(false)
{
    memset(static_cast<void*>(particles), 0, sizeof(particles));
    memset(static_cast<void*>(velocities), 0, sizeof(velocities));
    memset(static_cast<void*>(sprays), 0, sizeof(sprays));
    memset(static_cast<void*>(particleCopy), 0, sizeof(particleCopy));
    memset(static_cast<void*>(velocityCopy), 0, sizeof(velocityCopy));
    memset(static_cast<void*>(sprayCopy), 0, sizeof(sprayCopy));
    memset(static_cast<void*>(snapshot), 0, sizeof(snapshot));

    // The surge loops silently from the start; render() only turns it up.
    if (gSnd)
    {
        surgeSound = loadSound(getPath("data/snd/surge.ogg"));
        surgeChannel = startSilentLoop(surgeSound);
    }

    fluidShader.load(getPath("data/shaders/fluid.glsl").getCString());
    fillDotTexture(dotTexture);
    memset(static_cast<void*>(renderMesh), 0, sizeof(renderMesh));
    loadTexture(bubbleTexture, getPath("data/gfx/bubble.png"));

    renderers[0].init(FLUID_MAX_PARTICLES);
    renderers[1].init(FLUID_MAX_PARTICLES);
    renderers[2].init(FLUID_MAX_SPRAY);
    renderers[3].init(FLUID_MAX_PARTICLES);

    // With a threaded renderer, drawing reads copies that change only in computeRenderParticles.
    // Otherwise the render pointers name the live arrays themselves and nothing needs copying.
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
    stopChannel(surgeChannel);
}

void Fluid::init(const VuVec2& pos)
{
    for (int i = 0; i < FLUID_MAX_PARTICLES; i++)
    {
        FluidParticle& p = particles[i];
        // Lays all slots out in rows of 42, 0.019 apart, starting 0.399 left of and below pos;
        // slot 43 is the second of the second row. They are all dead and count is 0, so none of
        // them is water until emit overwrites it.
        p.pos = VuVec2(pos.x - 0.399f + float(i % 42) * 0.019f, pos.y - 0.399f + float(i / 42) * 0.019f);
        p.alive = false;
        velocities[i] = VuVec2(VuRnd(0.0f, 0.0001f), 0.0f);
    }
    memset(static_cast<void*>(sprays), 0, sizeof(sprays));
    count = 0;
    totalEmitted = 0;
}

void Fluid::emit(const VuVec2& pos, const VuVec2& vel)
{
    // A maxParticles of 0 would make the modulo below divide by zero.
    if (emitCount <= 0.0f || maxParticles <= 0)
        return;
    // A fractional emitCount rounds up: 2.5 gives three drops.
    for (int k = 0; float(k) < emitCount; k++)
    {
        int slot;
        if (count < maxParticles)
        {
            slot = count++;
        }
        else
        {
            // When full, the slots are taken over in turn, even if the drop there is still alive.
            // The index moves on before it is used, so the very first takeover hits slot 1 when
            // there is more than one slot.
            stealIndex = (stealIndex + 1) % maxParticles;
            slot = stealIndex;
        }

        FluidParticle& p = particles[slot];
        // Clears what the slot's former drop left behind, such as its density.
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
            // The spray is a ring without a live count: a new one replaces the oldest slot, and a
            // life of 0 or less marks an unused one.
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
    float minX = gWorldMinX - kRadius;
    float maxX = gWorldMaxX + kRadius;
    float minY = gWorldMinY - kRadius;
    for (int i = 0; i < count; i++)
    {
        FluidParticle& p = particles[i];
        // Only the position may come from the snapshot; life and alive are always those of the
        // live drop. There is no test against the top, so water may fly above the level and fall
        // back.
        const VuVec2& pos = snapshotTaken ? snapshot[i].pos : p.pos;
        if (pos.x < minX || pos.x > maxX)
            p.alive = false;
        // A fresh drop has 7 seconds, about 438 steps of 0.016 s.
        p.life -= FIXED_STEP;
        if (pos.y < minY || p.life < 0.0f)
            p.alive = false;
    }
}

void Fluid::takeSnapshot()
{
    // Entry i describes particles[i], so the match holds only while no drop changes its slot.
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
        // Since w never passes j, no unread drop is overwritten, and the order is kept. If slot 1
        // of four is dead, slot 2 moves to 1, slot 3 to 2, and count becomes 3.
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
    // Equal pointers mean there is no separate copy. Nothing here locks the arrays, so the call
    // must not overlap with drawing from them.
    if (renderParticles != particles)
        memcpy(static_cast<void*>(renderParticles), particles, sizeof(FluidParticle) * count);
    if (renderVelocities != velocities)
        memcpy(static_cast<void*>(renderVelocities), velocities, sizeof(VuVec2) * count);
    // All maxSpray slots are copied, as live spray can sit anywhere in the ring.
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
        // The first drop in slot order wins, not the nearest. Without a hit the two outputs stay
        // untouched.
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
    // Just the floor is enforced here. A drop is lifted to rest one radius above it and loses its
    // downward speed but keeps its sideways motion, while spray simply ends there.
    float floor = min.y + kRadius;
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
        // A touch with touchPressed set counts as standing still, so its delta is not used.
        if (!in.touchPressed[slot])
            m = toScreenDiff(pixel, VuVec2(float(in.touchDelta[slot][0]), float(in.touchDelta[slot][1])));
        float ml = m.length();
        // Caps the push at 0.1, the reach of the touch: a motion of 0.25 is scaled by 0.4. Testing
        // the length first also avoids dividing by zero.
        if (ml > 0.1f)
            m = m * (0.1f / ml);

        for (int i = 0; i < count; i++)
        {
            VuVec2 d = particles[i].pos - p;
            float d2 = d.lengthSquared();
            if (!(d2 < 0.01f))
                continue;
            float dl = sqrtf(d2);
            // A drop exactly at the touch has no direction of its own, so it gets a fixed one.
            VuVec2 n = dl > 0.0f ? d / dl : VuVec2(1.0f, 0.0f);
            VuVec2& v = velocities[i];
            float b = n.dot(v);
            // Only drops moving towards the touch are changed: the part of their velocity along n
            // is replaced by that of the finger. With n = (1, 0), v = (-0.02, 0.01) and m = (0.03,
            // 0), v becomes (0.03, 0.01).
            if (b < 0.0f)
                v = v - n * b + n * m.dot(n);
        }
    }
}
