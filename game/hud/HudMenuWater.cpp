#include "game/hud/Hud.h"

#include "game/fluid/Fluid.h"

#include <cmath>

// Two jets from the sides that come and go, pushed about by the touches, run
// whole on the main thread whatever the level's fluid does.
void Hud::renderMenuWater(VuRenderer* renderer)
{
    if (!menuFluid)
        return;
    Fluid& fluid = *menuFluid;
    fluid.maxParticles = 500;
    fluid.maxSpray = 200;
    fluid.emitCount = 3.0f;
    fluid.bringOutTheDead();

    float& v = menuWaterPhase;
    v += 0.03f;
    if (sinf(2.1f * v) < 0.6f)
    {
        float k = 1.2f + 0.3f * sinf(0.4f * v);
        fluid.emit(VuVec2(-1.1f, 0.52f), VuVec2(0.02f * k, k * (0.005f * sinf(0.7f * v) + 0.01f)));
    }
    if (sinf(1.9f * v) < 0.6f)
    {
        float k = 1.2f + 0.3f * sinf(0.55f * v);
        fluid.emit(VuVec2(1.1f, 0.52f), VuVec2(-0.02f * k, k * (0.005f * sinf(1.7f * v) + 0.01f)));
    }
    fluid.backgroundTexture = &mainBox.texture;

    fluid.setupParticles();
    fluid.collideFluid();
    fluid.collideWithTouch();
    fluid.updateSpray();
    fluid.solveFluid();
    fluid.forceToBounds(VuVec2(-1.2f, 0.33f), VuVec2(1.2f, 2.0f));
    fluid.integrateFluid();
    fluid.computeRenderParticles();
    fluid.unlock();
    fluid.computeMesh();
    fluid.lock();
    fluid.render(renderer);
    fluid.renderBubbles(renderer);
}
