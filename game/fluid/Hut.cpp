/*
 * Keeps the huts that the player must save from fire: places them on a body, wears down their
 * health near flames and draws them. A hut's pos is in the frame of its body, or in world
 * coordinates without one, so positions go through toWorld before use. All huts share the static
 * textures and buffers, which sInit must set up before drawing. render rebuilds the shared quads,
 * and renderThroughWater draws those same quads again, so it has to follow render.
 */
#include "game/fluid/Hut.h"

#include "audio/VuAudio.h"
#include "game/GameLog.h"
#include "game/GameState.h"
#include "game/Globals.h"
#include "game/fluid/Dude.h"
#include "game/fluid/Fire.h"
#include "game/fluid/WaterCover.h"
#include "game/resources/LoadTexture.h"
#include "game/resources/ResourceManager.h"
#include "game/resources/Snd.h"
#include "game/world/Body.h"
#include "game/world/ClosestPoint.h"
#include "game/world/World.h"
#include "gfx/VuIndexBuffer.h"
#include "gfx/VuRenderState.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuTexture.h"
#include "gfx/VuVertexBuffer.h"
#include "gfx/VuVertexFormat.h"

#include <box2d/b2_collision.h>
#include <box2d/b2_world.h>

#include <cmath>

// Below this health the hut burns down by itself.
static const float BURNING_HEALTH = 0.2f;
// A hut just under 0.2 drops below zero after about 40 steps.
static const float BURN_DOWN_RATE = 0.005f;
// Flames closer than this hurt the hut, intensity*0.001 per step each.
static const float FLAME_REACH = 0.1f;
static const float FLAME_DAMAGE = 0.001f;
static const float DANGER_DECAY = 0.015f;
// Twice the decay, so a single flame in reach raises the danger by a net 0.015 per step.
static const float DANGER_RISE = 0.03f;
// The alarm sounds while the danger passes through this window.
static const float ALARM_LOW = 0.47f;
static const float ALARM_HIGH = 0.5f;
// Half the side of a drawn hut.
static const float HALF_SIZE = 1.0f / 12.0f;

static VuTexture sHutTexture;
static VuTexture sHutDangerTexture;
static VuVertexFormat sFormat;
static VuVertexBuffer sVb;
static VuIndexBuffer sIb;
static VuAudioBuffer* sHutDangerSound = nullptr;

static float clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// A point of body's frame in world coordinates; the point itself without a
// body.
static VuVec2 toWorld(Body const* body, VuVec2 const& p)
{
    if (!body)
        return p;
    float c = cosf(body->angle);
    float s = sinf(body->angle);
    return VuVec2(body->pos.x + c * p.x - s * p.y, body->pos.y + s * p.x + c * p.y);
}

Hut::Hut() : pos(0.0f, 0.0f), body(nullptr), health(1.0f), danger(0.0f)
{
    properties.add("pos", "0.0 0.0");
}

Hut::~Hut()
{
    properties.clear();
}

void Hut::init()
{
    VuString p = properties.getString("pos");
    VuVec2 world(p.getWord(0).toFloat(), p.getWord(1).toFloat());

    // Cleared first, so that a hut initialised without a physics world doesn't keep an old body.
    body = nullptr;
    if (gPhysWorld)
    {
        ClosestPoint query;
        query.point = world;
        query.normal = VuVec2(0.0f, 0.0f);
        b2AABB box;
        // Only bodies found within one unit of the hut on each axis are considered.
        box.lowerBound.Set(world.x - 1.0f, world.y - 1.0f);
        box.upperBound.Set(world.x + 1.0f, world.y + 1.0f);
        gPhysWorld->QueryAABB(&query, box);
        body = query.body;
    }

    if (body)
    {
        VuVec2 d = world - body->pos;
        float c = cosf(body->angle);
        float s = sinf(body->angle);
        // The inverse of toWorld. With the body at (2, 0) turned by 90 degrees, the world point
        // (2, 1) gives d = (0, 1) and pos = (1, 0), and toWorld leads back to (2, 1).
        pos = VuVec2(c * d.x + s * d.y, -s * d.x + c * d.y);
    }
    else
    {
        // Nothing to stand on: the hut stays where the level put it.
        gameLog(VuString("Hut has no body to stand on at ") + p);
        pos = world;
    }
    health = 1.0f;
}

VuVec2 Hut::getWorldPos() const
{
    return toWorld(body, pos);
}

void Hut::update()
{
    // Fades before the flames are counted, and also while the hut burns down, so the warning dies
    // away by itself.
    danger = clamp01(danger - DANGER_DECAY);

    if (health < BURNING_HEALTH)
    {
        health -= BURN_DOWN_RATE;
        // Fails the level only from play, so a hut that burns out in another state doesn't
        // overwrite that state.
        if (health < 0.0f && gState == STATE_PLAY)
            gState = STATE_FAILED;
        // From here on flames no longer matter: nothing in this method raises health, so the
        // burning can't be stopped.
        return;
    }

    if (!gFire)
        return;
    VuVec2 w = getWorldPos();
    float reach2 = FLAME_REACH * FLAME_REACH;
    int count = gFire->pointCount;
    if (count > Fire::MAX_POINTS)
        count = Fire::MAX_POINTS;
    for (int i = 0; i < count; i++)
    {
        FirePoint const& point = gFire->points[i];
        if (point.intensity <= 0.0f)
            continue;
        if ((Fire::getWorldPos(point) - w).lengthSquared() >= reach2)
            continue;
        // One flame of intensity 1 needs about 800 steps to bring a full hut down to the burning
        // threshold.
        health -= point.intensity * FLAME_DAMAGE;
        // Tested before the rise. The window is as wide as one rise, so a climbing danger lands in
        // it instead of jumping over, and a danger that stays higher doesn't sound the alarm
        // again.
        if (danger >= ALARM_LOW && danger < ALARM_HIGH)
        {
            if (gSnd && sHutDangerSound)
                gSnd->audio.play(sHutDangerSound, 1.0f, 1.0f);
            Dude::hutBurning(w);
        }
        danger = clamp01(danger + DANGER_RISE);
    }
}

void Hut::sInit()
{
    loadTexture(sHutTexture, getPath("data/gfx/hut.png"));
    loadTexture(sHutDangerTexture, getPath("data/gfx/danger.png"));
    sFormat.resetToTextured2d();
    // One quad per hut: four vertices and two triangles of three indices.
    sVb.init(sFormat, 4 * MAX_HUTS);
    sIb.init(6 * MAX_HUTS);
    sHutDangerSound = loadSound(getPath("data/snd/hut-danger.ogg"));
}

void Hut::render(VuRenderer* renderer)
{
    // Cleared before the early return, so that renderThroughWater finds an empty index buffer and
    // not the quads of an earlier frame.
    sVb.clear();
    sIb.clear();
    if (!gWorld || !renderer || !gResourceManager)
        return;

    VuRenderState state = VuRenderState::blended(&gResourceManager->shader2dTex, &sHutDangerTexture);

    int n = gWorld->huts.getCount();
    if (n > MAX_HUTS)
        n = MAX_HUTS;
    for (int i = 0; i < n; i++)
    {
        Hut const* hut = gWorld->huts[i];
        float h = hut->health > 0.0f ? hut->health : 0.0f;
        // Picks one of 64 damage pictures in an 8 by 8 sheet, from 0 at full health to 63 at none.
        // Health 0.5 gives int(31.5) = 31, which is column 7 of row 3, so u runs from 0.875 to 1
        // and v from 0.5 to 0.625.
        int cell = h >= 1.0f ? 0 : int((1.0f - h) * 63.0f);
        if (cell > 63)
            cell = 63;
        float u0 = float(cell % 8) / 8.0f;
        float u1 = u0 + 0.125f;
        float vTop = 1.0f - float(cell / 8) / 8.0f;
        float vBottom = vTop - 0.125f;

        VuVec2 const corners[4] = { VuVec2(hut->pos.x - HALF_SIZE, hut->pos.y - HALF_SIZE),
                                    VuVec2(hut->pos.x + HALF_SIZE, hut->pos.y - HALF_SIZE),
                                    VuVec2(hut->pos.x + HALF_SIZE, hut->pos.y + HALF_SIZE),
                                    VuVec2(hut->pos.x - HALF_SIZE, hut->pos.y + HALF_SIZE) };
        VuVec2 const uvs[4] = { VuVec2(u0, vBottom), VuVec2(u1, vBottom), VuVec2(u1, vTop), VuVec2(u0, vTop) };
        for (int k = 0; k < 4; k++)
        {
            sVb.addVertex();
            // The corners are laid out in the body's frame and turned one by one, so the hut tilts
            // along with its body.
            sVb.write(toWorld(hut->body, corners[k]));
            sVb.nextField();
            sVb.write(uvs[k]);
        }
        sIb.quad(4 * i, 4 * i + 1, 4 * i + 2, 4 * i + 3);

        if (hut->danger > 0.0f)
        {
            // The half-size pulses between 60% and 100% of danger * 0.2; the index shifts the
            // phase so that the huts don't pulse together.
            float k = hut->danger * 0.2f * (0.8f + 0.2f * sinf(6.0f * gTime + float(i)));
            VuVec2 w = hut->getWorldPos();
            // Drawn at once, while the huts wait for the single draw after the loop, so the
            // warning lies beneath them.
            renderer->setState(state);
            renderer->drawRect(w - VuVec2(k, k), w + VuVec2(k, k), VuVec2(0.0f, 0.0f), VuVec2(1.0f, 1.0f));
        }
    }

    if (sIb.getCount() == 0)
        return;
    // The state still holds the warning texture from the loop.
    state.textures[0] = &sHutTexture;
    renderer->setState(state);
    renderer->drawTriangles(&sVb, &sIb, -1, 0);
}

void Hut::renderThroughWater(VuRenderer* renderer, float alpha, WaterCover const& water)
{
    if (!renderer || !gResourceManager || sIb.getCount() == 0 || water.isEmpty())
        return;
    VuRenderState state = VuRenderState::blended(&gResourceManager->shader2dTex, &sHutTexture);
    state.setColor(1.0f, 1.0f, 1.0f, alpha);
    renderer->setState(state);
    water.drawQuadsUnder(renderer, sVb, sIb);
}


// Returns null once MAX_HUTS huts exist, so the caller has to be ready for that.
Hut* World::createHut()
{
    // The shared buffers draw MAX_HUTS; a hut that is never drawn could
    // still burn down and fail the level, so it is not made at all.
    if (huts.getCount() >= Hut::MAX_HUTS)
    {
        VuDebug::errorLine(VuString("Too many huts in the level, hut dropped (at most ") + int(Hut::MAX_HUTS) + ")");
        return nullptr;
    }
    return adopt(huts);
}

void World::destroyHut(Hut* hut)
{
    discard(huts, hut);
}
