/*
 * Shapes an orthographic view of the whole portrait framebuffer, then turns it a quarter and
 * scales it to the landscape game world.
 */
#include "platform/ios/ScreenViewport.h"

#include "base/VuMath.h"
#include "base/VuQuat.h"
#include "base/VuVec3.h"
#include "gfx/VuViewport.h"

float shapeScreenViewport(VuViewport& viewport, int width, int height)
{
    viewport.init(0, 0, width, height);
    viewport.setObliqueFactor(1.0f);
    viewport.updateProjection();
    static_assert(VU_PI - VU_QUARTER_PI == 2.3561945f, "the float nearest three eighths of a turn");
    viewport.setObliqueAngle(VU_PI - VU_QUARTER_PI);
    viewport.updateProjection();
    viewport.setModeOrtho();

    // The framebuffer is portrait, the game landscape.
    VuQuat turn;
    turn.setAxisAngle(VuVec3::Z, -VU_HALF_PI);
    viewport.rotate(turn);
    float aspect = viewport.getState().aspect;
    if (aspect == 0.0f)
    {
        int x0, y0, x1, y1;
        viewport.getBounds(x0, y0, x1, y1);
        aspect = float(x1 - x0) / float(y1 - y0);
    }
    viewport.scale(VuVec3(aspect, 1.0f, 1.0f));
    // The aspect is short side over long side: a 768 by 1024 screen gives 0.75 and a crop of 1.0,
    // a 320 by 480 one 0.6667 and 0.8889, so the last scale is 1.125.
    float cropY = aspect * 4.0f / 3.0f;
    float crop = 1.0f / cropY;
    viewport.scale(VuVec3(crop, crop, crop));
    return cropY;
}
