/*
 * Sets up and tears down the water's sound and drawing resources. The constructor starts the sound
 * loop if there is a sound system, then loads the shader, builds the dot texture in code, loads
 * the bubble texture and sizes the four sprite batches; the destructor stops the loop's channel.
 */
#include "game/fluid/FluidLook.h"

#include "game/Globals.h"
#include "game/fluid/FluidTuning.h"
#include "game/resources/LoadTexture.h"
#include "game/resources/Snd.h"

#include <GLES2/gl2.h>

#include <cmath>

static_assert(int(FLUID_MAX_PARTICLES) <= int(ParticleRenderer::MAX_CAPACITY), "a batch holds a sprite for every particle");
static_assert(int(FLUID_MAX_SPRAY) <= int(ParticleRenderer::MAX_CAPACITY), "a batch holds a sprite for every droplet");

namespace
{

// The soft white dot every water sprite is drawn with.
void fillDotTexture(VuTexture& texture)
{
    texture.init(16, 16, GL_RGBA);
    unsigned char* data = texture.getData();
    for (int r = 0; r < 16; r++)
    {
        for (int c = 0; c < 16; c++)
        {
            float x = float(c - 8) * 0.125f;
            float y = float(r - 8) * 0.125f;
            float d = sqrtf(x * x + y * y);
            int alpha = 255;
            // Opaque out to half the radius, then a linear fade to zero at distance 1. Six texels
            // right of centre, d is 0.75 and alpha is int(127.5) = 127; the corners lie beyond 1,
            // so the negative result is clamped to 0.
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

} // namespace

// Both sound pointers stay null when gSnd is null.
FluidLook::FluidLook() : surgeSound(nullptr), surgeChannel(nullptr)
{
    // The surge loops silently from the start; Fluid::render only turns it
    // up.
    if (gSnd)
    {
        surgeSound = loadSound(getPath("data/snd/surge.ogg"));
        surgeChannel = startSilentLoop(surgeSound);
    }

    fluidShader.load(getPath("data/shaders/fluid.glsl").getCString());
    fillDotTexture(dotTexture);
    loadTexture(bubbleTexture, getPath("data/gfx/bubble.png"));

    renderers[0].init(FLUID_MAX_PARTICLES);
    renderers[1].init(FLUID_MAX_PARTICLES);
    // Only the spray batch is sized by droplets; the others hold one sprite per particle.
    renderers[2].init(FLUID_MAX_SPRAY);
    renderers[3].init(FLUID_MAX_PARTICLES);
}

FluidLook::~FluidLook()
{
    stopChannel(surgeChannel);
}
