/*
 * Draws the water from the batches and the renderMesh records that computeMesh filled, so both
 * methods here depend on that pass having run for the same render copies. render also sets the
 * volume of the surge sound, while renderBubbles fills and draws a fourth batch of its own.
 * Without a look neither does anything.
 */
#include "game/fluid/Fluid.h"

#include "game/fluid/FluidLook.h"

#include "game/GameState.h"
#include "game/Globals.h"
#include "game/resources/ResourceManager.h"

#include "audio/VuAudioChannel.h"
#include "gfx/VuRenderState.h"
#include "gfx/VuRenderer.h"

#include <cmath>

// Main thread, after the mesh pass: the surge follows the freshest water in
// play, then the spray, surface and body layers go out in one state each.
void Fluid::render(VuRenderer* renderer)
{
    if (!look)
        return;
    const int n = *renderCountSource;
    float energy = 0.0f;
    if (gState == STATE_PLAY && n > 0)
    {
        for (int i = 0; i < n; i++)
        {
            // Outside play, or without living water, energy stays 0 and the volume below is set to
            // silence.
            float e = renderParticles[i].alive ? renderParticles[i].life : 0.0f;
            if (e > energy)
                energy = e;
        }
    }
    if (look->surgeChannel)
        look->surgeChannel->setVolume(0.2f * energy);

    VuRenderState state = VuRenderState::blendedInDepth(&look->fluidShader, &look->dotTexture);
    state.textures[1] = backgroundTexture;

    // One state object serves all three layers; only the colour changes, so it must be set again
    // before each draw.
    state.setColor(1.98f, 2.16f, 2.25f, 0.8f);
    renderer->setState(state);
    look->renderers[2].draw(renderer);

    state.setColor(1.43f, 1.56f, 1.625f, 1.0f);
    renderer->setState(state);
    look->renderers[0].draw(renderer);

    state.setColor(1.1f, 1.2f, 1.25f, 1.0f);
    renderer->setState(state);
    look->renderers[1].draw(renderer);
}

// A bubble on every fifth particle, swelling and fading with its age.
void Fluid::renderBubbles(VuRenderer* renderer)
{
    if (!look)
        return;
    ParticleRenderer& bubbles = look->renderers[3];
    bubbles.begin();
    const int n = *renderCountSource;
    for (int i = 0; i < n; i++)
    {
        const FluidParticle& p = renderParticles[i];
        if (p.id % 5 != 0)
            continue;
        // x runs from -2 to 1 and is positive only while the cosine is above 1/3, so a bubble
        // shows for about 39% of its cycle. Adding the id puts the bubbles out of step with each
        // other.
        float x = cosf(2.0f * p.life + float(p.id)) * 1.5f - 0.5f;
        if (x > 0.0f)
            bubbles.addParticleStretch(renderMesh[i].pos, x * FLUID_BUBBLE_HALF_WIDTH, 255, renderMesh[i].stretch, TC_FULL);
    }
    bubbles.end();

    VuRenderState state = VuRenderState::blendedInDepth(gResourceManager ? &gResourceManager->shader2dTex : nullptr,
                                                        &look->bubbleTexture, BLEND_ADD);
    state.color[3] = 0.2f;
    // Without a resource manager there is no shader to draw with; the batch has already been ended
    // by then.
    if (!state.shader)
        return;
    renderer->setState(state);
    bubbles.draw(renderer);
}
