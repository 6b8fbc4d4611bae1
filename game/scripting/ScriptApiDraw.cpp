#include "game/scripting/ScriptApi.h"

#include "base/VuMath.h"
#include "base/VuQuat.h"
#include "base/VuVec3.h"
#include "game/Globals.h"
#include "game/fluid/Fire.h"
#include "game/fluid/Truck.h"
#include "game/hud/Hud.h"
#include "game/scripting/ScriptResource.h"
#include "game/scripting/Scripting.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuViewport.h"
#include "script/VuScriptArgs.h"

#include <cmath>

// The drawing natives draw only inside a draw entry point, with the renderer
// the host was handed for it.

namespace
{
// How far below its place the intro's truck is drawn once it rises: at the
// top of its rise its wheels stand inside the phone's screen too.
const float kMovieTruckDrop = -1.55f;

// The intro movie's aim: where the nozzle is turning to and where it is.
float sTargetAim = 0.0f;
float sCurrentAim = 0.0f;

Scripting* hostOf(VuScript* script)
{
    return static_cast<Scripting*>(script);
}

// Whether the draw entry point may still draw what covers area script
// pixels; the first refusal after a load is logged.
bool mayDraw(Scripting* host, double area)
{
    if (host->quota.draw(area))
        return true;
    scriptRefuse(host, ScriptQuota::DRAWS, "drawing");
    return false;
}

// The movie's scene from its start: the truck folded, five small fires.
void resetMovieScene()
{
    gTruck->init();
    gTruck->targetHeight = 0.0f;
    gTruck->boomLength = 0.0f;
    sTargetAim = 0.0f;
    sCurrentAim = 0.0f;
    if (!gFire)
        return;
    gFire->init();
    VuVec2 const fires[] = {VuVec2(-0.05f, -0.2f), VuVec2(0.0f, -0.2f), VuVec2(0.05f, -0.13f), VuVec2(0.1f, -0.16f),
                            VuVec2(0.15f, -0.19f)};
    for (VuVec2 const& p : fires)
        gFire->spawn(p);
}
} // namespace

SCRIPT_NATIVE(scriptDrawTexture)
{
    Scripting* host = hostOf(script);
    VuRenderer* renderer = host->renderer;
    if (!renderer || !gViewport)
        return;
    VuString name;
    if (!args.asName(0, ScriptQuota::MAX_NAME, name))
        return;
    Scripting::Resource* found = host->findResource(name, Scripting::Resource::TEXTURE);
    if (!found)
        return;
    Scripting::Texture* texture = static_cast<Scripting::Texture*>(found);
    float alpha = args.asFloat(1);
    float x = args.asFloat(2);
    float y = args.asFloat(3);
    float angle = args.asFloat(4);
    float scale = scriptArgOr(args, 5, 1.0f);
    float w = float(texture->rect.texture.getWidth());
    float h = float(texture->rect.texture.getHeight());
    double side = double(scale) * double(host->cameraZoom);
    if (!mayDraw(host, double(w) * double(h) * side * side * (texture->squash ? 0.75 : 1.0)))
        return;

    // Script pixels (ScriptQuota::SCREEN_WIDTH and SCREEN_HEIGHT).
    float const halfWidth = ScriptQuota::SCREEN_WIDTH * 0.5f;
    float const unit = ScriptQuota::SCREEN_HEIGHT * 0.5f;
    VuViewport& view = *gViewport;
    view.push();
    view.scale(VuVec3(1.0f / unit, 1.0f / unit, 1.0f / unit));
    view.translate(VuVec3(-host->cameraX, -host->cameraY, 0.0f));
    view.scale(VuVec3(host->cameraZoom, host->cameraZoom, host->cameraZoom));
    view.translate(VuVec3(-halfWidth, -unit, 0.0f));
    view.translate(VuVec3(x, ScriptQuota::SCREEN_HEIGHT - y, 0.0f));
    VuQuat turn;
    turn.setAxisAngle(VuVec3(0.0f, 0.0f, 1.0f), angle);
    view.rotate(turn);
    view.scale(VuVec3(w * 0.5f * scale, h * 0.5f * scale * (texture->squash ? 0.75f : 1.0f), 0.0f));
    renderer->setViewport(view);
    texture->rect.render(renderer, VuVec2(-1.0f, -1.0f), VuVec2(1.0f, 1.0f), alpha);
    view.pop();
    renderer->setViewport(view);
}

SCRIPT_NATIVE(scriptMovieSpecial)
{
    // It resets the truck and the fire: in a level that would undo the
    // player's work, and without a renderer there is nowhere to draw it.
    VuRenderer* renderer = hostOf(script)->renderer;
    if (gState != STATE_SCRIPTED || !renderer || !gTruck || !gViewport ||
        !mayDraw(hostOf(script), ScriptQuota::SCREEN))
        return;
    float t = args.asFloat(0);
    float raise = 0.0f;
    if (t == 0.0f)
    {
        resetMovieScene();
    }
    else
    {
        float b = t - 1.4f;
        raise = b * 0.8f;
        raise = raise > 0.0f ? (raise < VU_HALF_PI ? raise : VU_HALF_PI) : 0.0f;
        if (b > 2.5f)
            sTargetAim = -0.2f;
        else if (b > 2.0f)
            sTargetAim = 0.3f;
    }
    gTruck->targetHeight = sinf(raise) * 1.15f;
    sCurrentAim += (sTargetAim - sCurrentAim) * 0.1f;
    gTruck->targetAngle = sCurrentAim;
    gTruck->update();

    VuViewport& view = *gViewport;
    view.push();
    view.translate(VuVec3(-0.6f, gTruck->targetHeight * 0.8f + (t < 1.4f ? -4.0f : kMovieTruckDrop), 0.0f));
    renderer->setViewport(view);
    gTruck->render(renderer);
    view.pop();
    renderer->setViewport(view);
    if (gFire)
        gFire->render(renderer);
}

SCRIPT_NATIVE(scriptDrawFlowers)
{
    VuRenderer* renderer = hostOf(script)->renderer;
    if (renderer && gHud && mayDraw(hostOf(script), ScriptQuota::SCREEN))
        gHud->renderFlowers(renderer);
}
