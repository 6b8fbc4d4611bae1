/*
 * Fills the shared set of shaders, textures and the click sound in one pass, going through getPath
 * for each file.
 */
#include "game/resources/ResourceManager.h"

#include "game/GameLog.h"
#include "game/Globals.h"
#include "game/resources/LoadTexture.h"
#include "game/resources/Snd.h"

#include <GLES2/gl2.h>

ResourceManager::ResourceManager() : clickSound(nullptr)
{
    gameLog("Load shaders");
    shader2dTex.load(getPath("data/shaders/2dtex.glsl").getCString());
    shader2dTexAlpha.load(getPath("data/shaders/2dtexalpha.glsl").getCString());
    shader2d.load(getPath("data/shaders/2d.glsl").getCString());
    shaderSmoke.load(getPath("data/shaders/smoke.glsl").getCString());

    gameLog("Init blob");
    blobTexture.init(64, 64, GL_ALPHA);
    blobTexture.loadBlob();
    defaultTexture.init(32, 32, GL_RGB);
    defaultTexture.loadDefault();

    gameLog("Load textures");
    // The result is not tested: a missing or broken picture leaves the checkerboard in the
    // texture, and start-up goes on.
    loadTexture(worldDotsTexture, getPath("data/gfx/world_dots.png"));

    gameLog("Load sound");
    clickSound = loadSound(getPath("data/snd/click.ogg"));
}
