#include "game/fluid/Fire.h"

#include "game/FixedStep.h"
#include "game/GameState.h"
#include "game/Globals.h"
#include "game/fluid/Fluid.h"
#include "game/fluid/Smoke.h"
#include "game/resources/LoadTexture.h"
#include "game/resources/Snd.h"
#include "game/world/Body.h"
#include "game/world/ClosestPoint.h"
#include "game/world/Target.h"
#include "game/world/World.h"

#include "audio/VuAudio.h"
#include "audio/VuAudioChannel.h"
#include "base/VuMath.h"
#include "base/VuRnd.h"

#include <box2d/b2_world.h>

#include <cmath>
#include <cstring>

bool (*Fire::sRockFlying)(const Rock* rock) = nullptr;
void (*Fire::sFireTakenOut)(const VuVec2& pos) = nullptr;

namespace
{

// The nearest body surface to p among the bodies whose boxes reach p +- range.
ClosestPoint closestBody(const VuVec2& p, float range)
{
    ClosestPoint query;
    query.point = p;
    query.normal = VuVec2(0.0f, 0.0f);
    if (gPhysWorld)
    {
        b2AABB box;
        box.lowerBound.Set(p.x - range, p.y - range);
        box.upperBound.Set(p.x + range, p.y + range);
        gPhysWorld->QueryAABB(&query, box);
    }
    return query;
}

// A level setting as a number; the world's default when there is no level.
float levelSetting(const char* key)
{
    if (!gWorld)
        return 1.0f;
    return gWorld->properties.getString(key).toFloat();
}

// VuRnd(0, 4) may give 4 itself; the flames texture has quarters 0 to 3.
int32_t randomQuarter()
{
    int tex = VuRnd(0, 4);
    return tex < 0 ? 0 : (tex > 3 ? 3 : tex);
}

// A steam puff rising from where water met the fire.
void steamPuff(const VuVec2& at)
{
    float vx = VuRnd(-0.0015f, 0.0015f);
    float vy = VuRnd(0.002f, 0.007f);
    if (gSmoke)
        gSmoke->emit(at, VuVec2(vx, vy));
}

} // namespace

Fire::Fire()
    : flameCursor(0), emberCursor(0), pointCount(0), fireSound(nullptr), fireChannel(nullptr),
      steamSound(nullptr), steamChannel(nullptr), steamVolume(0.0f)
{
    memset(static_cast<void*>(flames), 0, sizeof(flames));
    memset(static_cast<void*>(embers), 0, sizeof(embers));
    memset(static_cast<void*>(points), 0, sizeof(points));

    // Both loops run for the whole game; only their volumes change.
    fireSound = loadSound(getPath("data/snd/fire.ogg"));
    fireChannel = startSilentLoop(fireSound);
    steamSound = loadSound(getPath("data/snd/steam.ogg"));
    steamChannel = startSilentLoop(steamSound);

    flameRenderer.init(5120);
    bigFlameRenderer.init(2560);
    glowRenderer.init(MAX_POINTS);
    loadTexture(flamesTexture, getPath("data/gfx/flames.png"));
}

Fire::~Fire()
{
    stopChannel(fireChannel);
    stopChannel(steamChannel);
}

void Fire::init()
{
    for (FlameParticle& f : flames)
    {
        f.pos = VuVec2(0.0f, 0.0f);
        f.vel = VuVec2(0.0f, 0.0f);
        f.life = 0.0f;
    }
    for (EmberParticle& e : embers)
    {
        e.pos = VuVec2(0.0f, 0.0f);
        e.vel = VuVec2(0.0f, 0.0f);
        e.tex = 0;
        e.life = 0.0f;
    }
    pointCount = 0;
    if (!gWorld)
        return;
    for (int i = 0; i < gWorld->targets.getCount(); i++)
    {
        const Target* target = gWorld->targets[i];
        spawn(VuVec2(target->x, target->y));
    }
}

void Fire::spawn(const VuVec2& pos)
{
    if (pointCount >= MAX_POINTS)
        return;
    ClosestPoint nearest = closestBody(pos, 0.1f);
    FirePoint& p = points[pointCount];
    p.body = nearest.body;
    p.pos = toBodyLocal(p.body, pos);
    p.normal = VuVec2(0.0f, 1.0f);
    p.intensity = 1.0f;
    pointCount++;
}

bool Fire::inFlames(const VuVec2& pos, float radius)
{
    float r2 = radius * radius;
    for (int i = 0; i < pointCount; i++)
    {
        if (points[i].burning() && (getWorldPos(points[i]) - pos).lengthSquared() < r2)
            return true;
    }
    return false;
}

int Fire::burningCount(const FirePoint* points, int count)
{
    int burning = 0;
    for (int i = 0; i < count; i++)
        burning += points[i].burning() ? 1 : 0;
    return burning;
}

VuVec2 Fire::getWorldPos(const FirePoint& point)
{
    const Body* b = point.body;
    if (!b)
        return point.pos;
    float c = cosf(b->angle);
    float s = sinf(b->angle);
    return b->pos + VuVec2(c * point.pos.x - s * point.pos.y, s * point.pos.x + c * point.pos.y);
}

VuVec2 Fire::toBodyLocal(const Body* body, const VuVec2& world)
{
    if (!body)
        return world;
    float c = cosf(body->angle);
    float s = sinf(body->angle);
    VuVec2 d = world - body->pos;
    return VuVec2(c * d.x + s * d.y, -s * d.x + c * d.y);
}

bool Fire::onFlyingRock(const FirePoint& point) const
{
    return point.body && point.body->rock && sRockFlying && sRockFlying(point.body->rock);
}

void Fire::update()
{
    // Every point lit this level counts, burning or not.
    float volume = (gState == STATE_PLAY || gState == STATE_FAILED) ? 0.125f * float(pointCount) : 0.0f;
    if (fireChannel)
        fireChannel->setVolume(volume);

    // The fires a scripted sequence lights (the intro's town) burn where
    // they are: they flame, but no water reaches them and they never spread.
    if (gState == STATE_SCRIPTED)
    {
        grow();
        move();
        return;
    }
    if (gState != STATE_PLAY && gState != STATE_CLEARED && gState != STATE_FAILED)
        return;
    water();
    grow();
    move();
    spread();
}

// Each point that burns takes at most one drop a step; the drop turns to
// steam. The drop's index comes from the fluid's own water test, so that it
// names the particle in the live array.
void Fire::water()
{
    for (int i = 0; i < pointCount; i++)
    {
        FirePoint& p = points[i];
        if (p.intensity <= 0.0f)
            continue;
        VuVec2 w = getWorldPos(p);
        if ((w.x > gWorldMaxX || w.x < gWorldMinX || w.y > gWorldMaxY || w.y < gWorldMinY) &&
            !onFlyingRock(p))
        {
            // Gone out of the play area: out, and no water can reach it.
            p.intensity = 0.0f;
            continue;
        }

        int k = -1;
        if (!gFluid || !gFluid->inFluid(w, 0.059f, nullptr, &k))
            continue;
        if (VuRnd(0.0f, 1.0f) < 0.75f)
            steamPuff(w);
        if (k >= 0 && k < FLUID_MAX_PARTICLES)
            gFluid->particles[k].alive = false;
        steamVolume = fminf(steamVolume + 0.1f, 1.0f);
        p.intensity -= 0.015f;
        if (p.intensity < 0.1f)
        {
            p.intensity = 0.0f;
            if (!inFlames(w, 0.15f))
            {
                if (sFireTakenOut)
                    sFireTakenOut(w);
                for (int n = 0; n < 12; n++)
                    steamPuff(w);
            }
        }
    }
}

void Fire::grow()
{
    float growth = 0.002f * levelSetting("firegrow");
    for (int i = 0; i < pointCount; i++)
    {
        FirePoint& p = points[i];
        VuVec2 w = getWorldPos(p);
        if (p.burning())
            p.intensity = fminf(p.intensity + growth, 1.0f);
        if (p.intensity < 0.05f)
            p.intensity = 0.0f;

        // Both tests are drawn for every point, in this order.
        if (VuRnd(0.0f, 1.0f) < p.intensity * 0.2f)
        {
            FlameParticle& f = flames[flameCursor];
            f.pos = w + VuVec2::random(p.intensity * 0.01f);
            f.vel = p.intensity * (VuVec2::random(0.001f) + VuVec2(0.0f, 0.003f));
            f.life = 1.0f;
            f.tex = randomQuarter();
            f.spin = VuRnd(-4.0f, 4.0f);
            f.size = 0.1f * VuRnd(p.intensity, p.intensity + 0.2f);
            flameCursor = (flameCursor + 1) % FLAME_COUNT;
        }
        if (VuRnd(0.0f, 1.0f) < p.intensity * 0.02f)
        {
            EmberParticle& e = embers[emberCursor];
            e.pos = w + VuVec2::random(p.intensity * 0.01f);
            e.vel = p.intensity * (VuVec2::random(0.0002f) + VuVec2(0.0f, 0.001f));
            e.tex = randomQuarter();
            // Mostly just over a second, at most four.
            float t = VuRnd(0.0f, 1.0f);
            float t2 = t * t;
            float t4 = t2 * t2;
            e.life = 1.0f + 3.0f * t4 * t4;
            emberCursor = (emberCursor + 1) % EMBER_COUNT;
        }
    }
}

void Fire::move()
{
    for (FlameParticle& f : flames)
    {
        f.life -= FIXED_STEP;
        f.pos += f.vel;
    }
    for (EmberParticle& e : embers)
    {
        e.life -= FIXED_STEP;
        e.pos += e.vel;
        e.vel += VuVec2::random(0.0002f);
    }
}

// A strong point may light a burnable body next to it. Points added here are
// visited in the same pass.
void Fire::spread()
{
    float speed = levelSetting("firespeed");
    float chance = 0.1f * speed;
    for (int i = 0; i < pointCount; i++)
    {
        const FirePoint& p = points[i];
        if (onFlyingRock(p))
            continue;
        if (!(speed * p.intensity > 0.5f && pointCount < MAX_POINTS))
            continue;
        if (!(VuRnd(0.0f, 1.0f) < chance))
            continue;
        float a = VuRnd(0.0f, VU_TWO_PI);
        VuVec2 c = getWorldPos(p) + 0.05f * VuVec2(cosf(a), sinf(a));

        ClosestPoint nearest = closestBody(c, 0.05f);
        float d = nearest.distance;
        if (!nearest.body || !(d > 0.0f && d < 0.05f) || !nearest.body->burnable)
            continue;
        // Just off the surface of that body.
        VuVec2 q = c + (0.005f - d) * nearest.normal;
        if (inFlames(q, 0.035f))
            continue;

        Body* b = nearest.body;
        FirePoint& n = points[pointCount];
        n.body = b;
        n.pos = toBodyLocal(b, q);
        // The normal lives in the body's frame too, like the position.
        n.normal = toBodyLocal(b, b->pos + nearest.normal);
        n.intensity = 0.1f;
        pointCount++;
    }
}
