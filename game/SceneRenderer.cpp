#include "game/SceneRenderer.h"

#include "base/VuMath.h"
#include "base/VuQuat.h"
#include "base/VuRnd.h"
#include "base/VuVec3.h"
#include "game/CameraMove.h"
#include "game/FixedStep.h"
#include "game/Globals.h"
#include "game/fluid/Dude.h"
#include "game/fluid/Fire.h"
#include "game/fluid/Fluid.h"
#include "game/fluid/FluidLook.h"
#include "game/fluid/Hut.h"
#include "game/fluid/Liana.h"
#include "game/fluid/Smoke.h"
#include "game/fluid/Truck.h"
#include "game/fluid/WaterCover.h"
#include "game/threads/DrawThread.h"
#include "game/world/Body.h"
#include "game/world/Handle.h"
#include "game/world/World.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuViewport.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

SceneHooks gSceneHooks = { nullptr, nullptr, nullptr, nullptr, nullptr };

static float mainMenuAlpha()
{
    return gSceneHooks.mainMenuAlpha ? gSceneHooks.mainMenuAlpha() : 0.0f;
}

// How far inside the art's edge a moved view keeps, world units: about a
// pixel and a half of the tablet's screen.
static const float VIEW_EDGE_MARGIN = 0.004f;

// The zoom's quarter sine rises over b from 0 to 0.3.
static_assert(VU_HALF_PI / 0.3f == 5.2359877f, "the zoom's rate its recorded frames were drawn with");

// Applies one move to the viewport as the effects are made of it: shift,
// turn, then scale, each only when it changes something.
static void applyCameraMove(VuViewport& viewport, CameraMove const& move)
{
    if (move.shift.x != 0.0f || move.shift.y != 0.0f)
        viewport.translate(VuVec3(move.shift.x, move.shift.y, 0.0f));
    if (move.turn != 0.0f)
    {
        VuQuat q;
        q.setAxisAngle(VuVec3::Z, move.turn);
        viewport.rotate(q);
    }
    if (move.scale != 1.0f)
        viewport.scale(VuVec3(move.scale, move.scale, move.scale));
}

void applyCameraEffects(VuViewport& viewport)
{
    CameraMove zoom;
    if (gCamZoom)
    {
        // 1.6 s in all: a quarter sine in over the first 0.48 s, hold, and a
        // straight fall back over the last 0.32 s.
        gCamZoomTimer += FIXED_STEP;
        float b = gCamZoomTimer * 0.625f;
        float a = b < 0.3f ? sinf(b * (VU_HALF_PI / 0.3f)) : 1.0f;
        if (b > 0.8f)
            a = (1.0f - b) * 5.0f;
        zoom.shift = VuVec2(-gCamPoi.x * a, -gCamPoi.y * a);
        zoom.scale = 1.0f + a * gCamZoomAmount;
        if (b > 1.0f)
            gCamZoom = false;
    }

    CameraMove shake;
    if (gShakeTimer > 0.0f)
    {
        // Strength fades with the time left; the sines keep it shaking even
        // when the random part happens to be small.
        float e = gShakeTimer * gShakeAmount * 0.01f;
        float rx = VuRnd(-0.5f, 0.5f);
        float ry = VuRnd(-0.5f, 0.5f);
        float dx = (rx + sinf(gTime * 100.0f)) * e;
        float dy = (ry + sinf(gTime * 63.0f)) * e;
        shake.shift = VuVec2(dx, dy);
        shake.turn = -0.5f * dx;
        shake.scale = 1.0f + e;
        gShakeTimer -= FIXED_STEP;
    }

    // A zoom or shake that makes no picture (a script's numbers beyond any
    // float, or the world shrunk to a point) is left out: the view stays
    // as it was without it.
    CameraMove move;
    for (CameraMove const* effect : { &zoom, &shake })
    {
        if (move.then(*effect).drawable())
        {
            applyCameraMove(viewport, *effect);
            move = move.then(*effect);
        }
    }

    // Wherever the effects took the view, it shows the level's art (its
    // background's rectangle) and nothing past it: the screen shows x
    // across the play area and y in [-gCropY, gCropY]. A moved view keeps
    // a pixel or so inside the art's edge, which the vertex stage's
    // rounding would otherwise let show through along a slanted edge; the
    // margin fades with the move, so the view settles back without a jump.
    float margin = std::min(VIEW_EDGE_MARGIN, move.departure());
    VuVec2 inset(margin, margin);
    CameraMove fit = move.fitTo(VuVec2(gWorldMinX, -gCropY), VuVec2(gWorldMaxX, gCropY),
                                VuVec2(gWorldMinX, gWorldMinY) + inset, VuVec2(gWorldMaxX, gWorldMaxY) - inset);
    applyCameraMove(viewport, fit);
}

// Where this frame's water was drawn.
static WaterCover sWaterCover;

// The water shows the level's background image through itself, not what is
// already on screen, so the play drawn between the background and the water
// (huts, bodies, handles) would vanish under it while the scenery shows.
// Drawn once more over the water at part strength, the play shows through it
// as the background does. Where no water lies the play would only draw over
// its own picture, so it is drawn again only where the water's quads (its
// bubbles among them) were drawn.
static void renderPlayThroughWater(VuRenderer* r)
{
    sWaterCover.reset(VuVec2(gWorldMinX, gWorldMinY), VuVec2(gWorldMaxX, gWorldMaxY));
    if (!gFluid || !gFluid->look)
        return;
    for (ParticleRenderer const& batch : gFluid->look->renderers)
        sWaterCover.add(batch);
    Hut::renderThroughWater(r, PLAY_THROUGH_WATER_ALPHA, sWaterCover);
    Body::renderThroughWater(r, PLAY_THROUGH_WATER_ALPHA, sWaterCover);
    Handle::renderThroughWater(r, PLAY_THROUGH_WATER_ALPHA, sWaterCover);
}

void renderScene()
{
    VuRenderer* r = gRenderer;
    if (!gViewport || !r)
        return;

    gViewport->push();
    applyCameraEffects(*gViewport);

    r->resetState();
    r->setViewport(*gViewport);
    // During play the background covers the whole view; only the first
    // second after a level start and the scripted sequences need a clear.
    r->clear(gState == STATE_SCRIPTED || gTime < 1.0f, true);

    bool menuShown = mainMenuAlpha() >= 1.0f;
    bool drawWorld = !menuShown && gState != STATE_SCRIPTED && gWorld;

    if (drawWorld)
    {
        gWorld->background.render(r, VuVec2(gWorldMinX, gWorldMinY), VuVec2(gWorldMaxX, gWorldMaxY), 1.0f);
        if (gSceneHooks.scriptDrawFirst)
            gSceneHooks.scriptDrawFirst(r);
        Hut::render(r);
        Body::render(r);
        Handle::render(r);
    }

    // Through the hand-off call, which also marks the draw pass collected:
    // a pass left marked pending would never be started again.
    finishFluidMesh();

    if (drawWorld)
    {
        if (gFluid)
        {
            gFluid->render(r);
            gFluid->renderBubbles(r);
        }
        renderPlayThroughWater(r);
        if (gFire)
            gFire->render(r);
        Dude::render(r);
        if (gSmoke)
            gSmoke->render(r);
        if (gWaterSmoke)
            gWaterSmoke->render(r);
        if (gTruck && isLevelState(gState))
            gTruck->render(r);
        Liana::render(r);
        if (gWorld->properties.getString("foreground").getLength() > 0)
        {
            float c = 0.3f * gWorldMaxY + 0.7f * gCropY;
            gWorld->foreground.render(r, VuVec2(gWorldMinX, -c), VuVec2(gWorldMaxX, c), 1.0f);
        }
    }

    if (!menuShown && gSceneHooks.scriptDraw)
        gSceneHooks.scriptDraw(r);

    gViewport->pop();
    r->setViewport(*gViewport);

    if (gSceneHooks.hudRender)
        gSceneHooks.hudRender(r);
    // Over the HUD only while the script's own screen is up (a level in
    // play or a running sequence): once a sequence has ended or the level
    // was left, the returning menu fades in over the script's last picture,
    // never under its text.
    bool scriptScreenUp = isScriptScreen(gState);
    if (!menuShown && scriptScreenUp && gSceneHooks.scriptDrawOnTop)
        gSceneHooks.scriptDrawOnTop(r);

    r->resetState();
}
