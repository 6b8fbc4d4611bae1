#include "game/fluid/Truck.h"

#include "audio/VuAudioChannel.h"
#include "base/VuMath.h"
#include "game/GameState.h"
#include "game/Globals.h"
#include "game/resources/ResourceManager.h"
#include "gfx/VuRenderState.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuViewport.h"

#include <cmath>

namespace
{
// Boom and nozzle first, so that the chassis covers the boom's foot; the
// wheels last, over the chassis.
const int sDrawOrder[Truck::PART_COUNT] = { 3, 4, 5, 6, 7, 0, 8, 9, 1, 2 };
const float sPartDepth[Truck::PART_COUNT] = { -1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f, 1.0f, -1.0f, -1.0f, -1.0f };

VuShader* texturedShader()
{
    return gResourceManager ? &gResourceManager->shader2dTex : nullptr;
}
} // namespace

void Truck::render(VuRenderer* renderer)
{
    if (sprayChannel)
        sprayChannel->setVolume(emitting && gState == STATE_PLAY ? 0.5f : 0.0f);

    // Not placed yet: nothing to draw.
    if (!partList[0])
        return;

    hoses[0].render(renderer);
    if (twoHoses)
        hoses[1].render(renderer);

    renderParts(renderer);
    renderHints(renderer);
}

void Truck::renderParts(VuRenderer* renderer)
{
    vb.clear();
    for (int n = 0; n < PART_COUNT; n++)
    {
        int i = sDrawOrder[n];
        if (twoHoses && i == NOZZLE)
            continue;
        Part const& part = parts[i];
        float z = 0.003f + 0.001f * sPartDepth[i];
        VuVec2 corners[4];
        partCorners(i, corners);
        VuVec2 const uvs[4] = { part.uvMin, VuVec2(part.uvMax.x, part.uvMin.y), part.uvMax,
                                VuVec2(part.uvMin.x, part.uvMax.y) };
        for (int q = 0; q < 4; q++)
        {
            vb.addVertex();
            vb.write(corners[q].x, corners[q].y, z);
            vb.nextField();
            vb.write(uvs[q]);
        }
    }

    VuRenderState state = VuRenderState::blendedInDepth(texturedShader(), &truckTexture);
    renderer->setState(state);
    renderer->drawTriangles(&vb, &ib, ib.getCount() - (twoHoses ? 6 : 0), 0);

    if (twoHoses)
    {
        // The twin nozzle sits a little in front of the boom.
        state.textures[0] = &twinNozzleTexture;
        if (gViewport)
        {
            gViewport->push();
            gViewport->translate(VuVec3(0.0f, 0.0f, -0.01f));
            renderer->setViewport(*gViewport);
        }
        renderer->setState(state);
        renderer->drawRectRot(parts[NOZZLE].pos, 0.23f, parts[NOZZLE].angle - VU_HALF_PI, VuVec2(0.0f, 0.5f),
                              VuVec2(0.5f, 1.0f));
        if (gViewport)
        {
            gViewport->pop();
            renderer->setViewport(*gViewport);
        }
    }
}

void Truck::partCorners(int i, VuVec2 out[4]) const
{
    Part const& part = parts[i];
    float c = cosf(part.angle);
    float s = sinf(part.angle);
    VuVec2 const q[4] = { part.quadMin, VuVec2(part.quadMax.x, part.quadMin.y), part.quadMax,
                          VuVec2(part.quadMin.x, part.quadMax.y) };
    for (int k = 0; k < 4; k++)
        out[k] = VuVec2(part.pos.x + c * q[k].x - s * q[k].y, part.pos.y + s * q[k].x + c * q[k].y);
}

void Truck::renderHints(VuRenderer* renderer)
{
    boomHintAlpha = fminf(fmaxf(boomHintAlpha + (boomHandleHeld ? 0.1f : -0.1f), 0.0f), 1.0f);
    aimHintAlpha = fminf(fmaxf(aimHintAlpha + (aimHandleHeld ? 0.1f : -0.1f), 0.0f), 1.0f);
    float pulse = 0.5f + 0.2f * sinf(4.0f * gTime);
    Part const& nozzle = parts[NOZZLE];

    VuRenderState state = VuRenderState::blendedInDepth(texturedShader(), &overlayTexture);
    if (boomHintAlpha > 0.0f)
    {
        state.color[3] = boomHintAlpha * pulse;
        renderer->setState(state);
        renderer->drawRect(nozzle.pos - VuVec2(0.09f, 0.288f), nozzle.pos + VuVec2(0.09f, 0.288f),
                           VuVec2(0.73f, 0.15f), VuVec2(1.0f, 1.0f));
    }
    if (aimHintAlpha > 0.0f)
    {
        float a = nozzle.angle;
        state.color[3] = aimHintAlpha * pulse;
        renderer->setState(state);
        renderer->drawRectRot(nozzle.pos + VuVec2(cosf(a), sinf(a)) * 0.1f, 0.35f, a - VU_HALF_PI,
                              VuVec2(0.0f, 0.15f), VuVec2(0.73f, 1.0f));
    }
}
