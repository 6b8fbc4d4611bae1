/*
 * Turns the fire's points, flames and embers into three sprite batches and draws them, and fades
 * the steam loop. The batches are filled from the state that Fire::update left behind; apart from
 * steamVolume and the batches nothing of the fire changes here, so the look of a flame follows
 * from its life and size alone.
 */
#include "game/fluid/Fire.h"

#include "game/GameState.h"
#include "game/Globals.h"
#include "game/resources/ResourceManager.h"

#include "audio/VuAudioChannel.h"
#include "gfx/VuRenderState.h"
#include "gfx/VuRenderer.h"

#include <cmath>

namespace
{

// The clamp comes before the cast because converting a float outside the byte's range is
// undefined.
unsigned char alphaByte(float a)
{
    return a <= 0.0f ? 0 : (a >= 255.0f ? 255 : (unsigned char)a);
}

const unsigned char* quarter(int32_t tex)
{
    return TC_QUARTERS[tex < 0 ? 0 : (tex > 3 ? 3 : tex)];
}

// A flame starts small and opaque, then swells while it fades: radius and
// alpha for a flame of that life and size.
void flameLook(const FlameParticle& f, float grow, float fade, float& radius, unsigned char& alpha)
{
    // With life 0.5 and size 0.1, a large flame (grow 1.3, fade 382.5) gets radius 0.065 and alpha
    // 191. A fade above 255 keeps it opaque until its life falls below two thirds.
    float l = fmaxf(f.life, 0.03f);
    if (l < 1.0f)
    {
        radius = grow * f.size * (1.0f - l);
        alpha = alphaByte(l * fade);
    }
    else
    {
        radius = 0.0f;
        alpha = 255;
    }
}

void drawBatch(VuRenderer* renderer, ParticleRenderer& batch, float r, float g, float b, float a, int blend,
               VuTexture* texture, VuShader* shader)
{
    VuRenderState state = VuRenderState::blended(shader, texture, blend);
    state.setColor(r, g, b, a);
    renderer->setState(state);
    batch.draw(renderer);
}

} // namespace

void Fire::render(VuRenderer* renderer)
{
    // The steam loop dies away once the water stops hitting the fire.
    steamVolume = gState == STATE_PLAY ? fmaxf(steamVolume - 0.03f, 0.0f) : 0.0f;
    if (steamChannel)
        steamChannel->setVolume(steamVolume);

    glowRenderer.begin();
    // Points that went out are added too, but their intensity of 0 gives them no size.
    for (int i = 0; i < pointCount; i++)
        glowRenderer.addParticle(getWorldPos(points[i]), points[i].intensity * 0.12f, 255, TC_FULL);
    glowRenderer.end();

    // Every fourth flame is drawn large and soft behind the others.
    const VuVec2 lift(0.0f, 0.02f);
    bigFlameRenderer.begin();
    for (int i = 0; i < FLAME_COUNT; i += 4)
    {
        const FlameParticle& f = flames[i];
        if (f.life <= 0.0f)
            continue;
        float radius;
        unsigned char alpha;
        flameLook(f, 1.3f, 382.5f, radius, alpha);
        // The angle shrinks to 0 with the life; the minus sign makes large flames turn against the
        // small ones.
        bigFlameRenderer.addParticleRot(f.pos - lift, radius, alpha, -(f.life * f.spin), quarter(f.tex));
    }
    bigFlameRenderer.end();

    flameRenderer.begin();
    for (int i = 0; i < FLAME_COUNT; i++)
    {
        const FlameParticle& f = flames[i];
        if (i % 4 == 0 || f.life <= 0.0f)
            continue;
        float radius;
        unsigned char alpha;
        flameLook(f, 1.0f, 255.0f, radius, alpha);
        flameRenderer.addParticleRot(f.pos - lift, radius, alpha, f.life * f.spin, quarter(f.tex));
    }
    for (const EmberParticle& e : embers)
    {
        if (e.life <= 0.0f)
            continue;
        // Ember life is in seconds and may exceed 1, so the clamp in alphaByte keeps an ember
        // opaque until its last second.
        flameRenderer.addParticle(e.pos, 0.007f, alphaByte(e.life * 255.0f), quarter(e.tex));
    }
    flameRenderer.end();

    if (!renderer || !gResourceManager)
        return;
    VuShader* sprites = &gResourceManager->shader2dTexAlpha;
    // The large flames go first with alpha blending; the other two batches add their light on top.
    drawBatch(renderer, bigFlameRenderer, 0.7f, 0.5f, 0.1f, 0.3f, BLEND_ALPHA, &flamesTexture, sprites);
    drawBatch(renderer, flameRenderer, 1.0f, 0.5f, 0.5f, 1.0f, BLEND_ADD, &flamesTexture, sprites);
    drawBatch(renderer, glowRenderer, 1.0f, 0.9f, 0.5f, 0.12f, BLEND_ADD, &gResourceManager->blobTexture,
              &gResourceManager->shaderSmoke);
}
