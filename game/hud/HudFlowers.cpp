/*
 * Keeps the flowers in a fixed ring: emitFlower overwrites the slot at the cursor, the oldest one
 * once the ring has gone round, and renderFlowers both moves and draws them. Each renderFlowers
 * call advances time by one fixed step, so a second call in a frame would double their speed.
 */
#include "game/hud/Hud.h"

#include "base/VuRnd.h"
#include "game/FixedStep.h"
#include "game/Globals.h"
#include "game/resources/ResourceManager.h"
#include "gfx/VuRenderer.h"

#include <algorithm>

void Hud::emitFlower(VuVec2 const& pos, VuVec2 const& vel)
{
    HudFlower& flower = flowers[flowerCursor];
    float r = VuRnd(0.7f, 1.0f);
    flower.age = 0.0f;
    // The fourth power favours short lives: r of 0.7 gives 0.48 seconds, 0.85 about 1.04 and 1.0
    // gives 2.
    flower.life = 2.0f * r * r * r * r;
    flower.pos = pos;
    flower.vel = vel;
    flowerCursor = (flowerCursor + 1) % FLOWER_COUNT;
}

void Hud::renderFlowers(VuRenderer* renderer)
{
    flowerRenderer.begin();
    for (int i = 0; i < FLOWER_COUNT; i++)
    {
        HudFlower& flower = flowers[i];
        flower.age += FIXED_STEP;
        flower.pos += flower.vel;
        flower.vel.y -= 0.0002f;
        // A cleared flower has life 0 and stops here, before the division by life.
        if (!(flower.age < flower.life))
            continue;
        float t = flower.age / flower.life;
        int alpha = int(std::min(std::max(255.0f - 255.0f * t, 0.0f), 255.0f));
        float size = 0.06f * t + 0.01f;
        float angle = flower.age * float(i % 20 - 10) + float(i);
        flowerRenderer.addParticleRot(flower.pos, size, (unsigned char)alpha, angle, TC_QUARTERS[i % 4]);
    }
    flowerRenderer.end();
    if (!renderer || !gResourceManager)
        return;
    VuRenderState state = VuRenderState::blended(&gResourceManager->shader2dTexAlpha, &starTexture);
    renderer->setState(state);
    flowerRenderer.draw(renderer);
}

void Hud::clearFlowers()
{
    for (HudFlower& flower : flowers)
    {
        flower.pos = VuVec2(0.0f, 0.0f);
        flower.vel = VuVec2(0.0f, 0.0f);
        flower.age = 0.0f;
        flower.life = 0.0f;
    }
}
