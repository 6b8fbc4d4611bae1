#pragma once

#include "game/fluid/ParticleRenderer.h"

#include "gfx/VuShader.h"
#include "gfx/VuTexture.h"

class VuAudioBuffer;
class VuAudioChannel;

// What the water is drawn and heard with: the surge on its silent looping
// channel, the water shader, the dot and bubble textures and the four sprite
// batches. Made on the main thread in that order, with a GL context current:
// it loads the shader and textures and makes the batches' index buffers. The
// fluid's physics never touches it, so a fluid made without one steps as
// any other and needs no GL.
class FluidLook
{
public:
    FluidLook();
    ~FluidLook();

    ParticleRenderer renderers[4]; // surface, body, spray, bubbles
    VuAudioBuffer* surgeSound;
    VuAudioChannel* surgeChannel;
    VuShader fluidShader;
    VuTexture dotTexture;
    VuTexture bubbleTexture;

private:
    FluidLook(const FluidLook&) = delete;
    FluidLook& operator=(const FluidLook&) = delete;
};
