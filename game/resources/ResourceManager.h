#pragma once

#include "gfx/VuShader.h"
#include "gfx/VuTexture.h"

class VuAudioBuffer;

// The render and sound resources that many parts of the game share
// (gResourceManager). Made once at start-up, right after the sound manager
// so that the click can be decoded, and kept for the program's life.
class ResourceManager
{
public:
    // Loads everything, announcing each step on the print stream.
    ResourceManager();

    VuShader shader2dTex;       // textured 2D quads
    VuShader shader2dTexAlpha;  // textured sprites with their own alpha
    VuShader shader2d;          // untextured 2D
    VuShader shaderSmoke;       // soft puffs
    VuTexture blobTexture;      // 64 by 64 alpha: a soft round dot
    VuTexture defaultTexture;   // 32 by 32 RGB checkerboard
    VuTexture worldDotsTexture; // the menu's world dots and the loading bar
    VuAudioBuffer* clickSound;  // null when it did not load

private:
    ResourceManager(ResourceManager const&) = delete;
    ResourceManager& operator=(ResourceManager const&) = delete;
};
