#include "game/resources/ResourceManager.h"

#include "base/VuDebug.h"
#include "base/VuDebugStream.h"
#include "game/Globals.h"
#include "game/resources/LoadTexture.h"
#include "game/resources/Snd.h"

#include <GLES2/gl2.h>

static void logLine(char const* text)
{
    if (VuDebugStream* s = VuDebug::getPrintStream())
        s->print((VuString(text) + "\n").getCString());
}

ResourceManager::ResourceManager() : clickSound(nullptr)
{
    logLine("Load shaders");
    shader2dTex.load(getPath("data/shaders/2dtex.glsl").getCString());
    shader2dTexAlpha.load(getPath("data/shaders/2dtexalpha.glsl").getCString());
    shader2d.load(getPath("data/shaders/2d.glsl").getCString());
    shaderSmoke.load(getPath("data/shaders/smoke.glsl").getCString());

    logLine("Init blob");
    blobTexture.init(64, 64, GL_ALPHA);
    blobTexture.loadBlob();
    defaultTexture.init(32, 32, GL_RGB);
    defaultTexture.loadDefault();

    logLine("Load textures");
    loadTexture(worldDotsTexture, getPath("data/gfx/world_dots.png"));

    logLine("Load sound");
    clickSound = loadSound(getPath("data/snd/click.ogg"));
}
