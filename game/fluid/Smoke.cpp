/*
 * Keeps a fixed ring of puffs, moves them step by step and draws the living ones as growing,
 * fading squares. update lets a life run on below 0, and render skips such puffs until emit
 * overwrites the slot. Size and opacity are worked out at draw time from the puff's remaining life
 * and the ring's current life setting.
 */
#include "game/fluid/Smoke.h"

#include "game/FixedStep.h"
#include "game/Globals.h"
#include "game/resources/ResourceManager.h"
#include "gfx/VuRenderState.h"
#include "gfx/VuRenderer.h"

// A puff reaches its full size after this many seconds.
static const float GROW_TIME = 0.8f;

Smoke::Smoke() : next(0), drag(1.0f), accel(0.0f, 0.0f), life(2.0f), size(0.08f)
{
    for (int i = 0; i < PUFF_COUNT; ++i)
    {
        puffs[i].pos = VuVec2(0.0f, 0.0f);
        puffs[i].vel = VuVec2(0.0f, 0.0f);
        puffs[i].life = 0.0f;
    }
    renderer.init(PUFF_COUNT);
}

void Smoke::emit(VuVec2 const& pos, VuVec2 const& vel)
{
    SmokePuff& p = puffs[next];
    p.pos = pos;
    p.vel = vel;
    p.life = life;
    next = (next + 1) % PUFF_COUNT;
}

void Smoke::update()
{
    for (int i = 0; i < PUFF_COUNT; ++i)
    {
        SmokePuff& p = puffs[i];
        p.life -= FIXED_STEP;
        p.pos += p.vel;
        p.vel = p.vel * drag + accel * FIXED_STEP;
    }
}

void Smoke::render(VuRenderer* r)
{
    renderer.begin();
    for (int i = 0; i < PUFF_COUNT; ++i)
    {
        SmokePuff const& p = puffs[i];
        if (p.life <= 0.0f)
            continue;
        float age = life - p.life;
        // A new puff starts at about half opacity: with life 2 its alpha is 127, and 63 with 1 s
        // left.
        float a = p.life * 0.5f / life * 255.0f;
        if (a < 0.0f)
            a = 0.0f;
        if (a > 255.0f)
            a = 255.0f;
        // A puff grows from nothing: size 0.08 gives half-size 0.04 after 0.5 s and stays at 0.064
        // from 0.8 s on.
        float grown = age < GROW_TIME ? age : GROW_TIME;
        renderer.addParticle(p.pos, size * grown, (unsigned char)a, TC_FULL);
    }
    renderer.end();

    if (renderer.getCount() == 0)
        return;
    VuRenderState state = VuRenderState::blended(&gResourceManager->shaderSmoke, &gResourceManager->blobTexture);
    state.color[3] = 0.4f;
    r->setState(state);
    renderer.draw(r);
}

void Smoke::sInit()
{
}
