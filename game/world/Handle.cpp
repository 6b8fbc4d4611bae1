/*
 * Draws the grab markers, works out where handles are and removes them. render rebuilds the static
 * vertex and index buffers from gWorld's handles; renderThroughWater draws those same buffers
 * again, so it has to follow render within a frame, and sInit has to run before both. Handles are
 * kept in the World's list, from which destroyHandlesOf clears those of one body.
 */
#include "game/world/Handle.h"

#include "game/Globals.h"
#include "game/fluid/WaterCover.h"
#include "game/resources/LoadTexture.h"
#include "game/resources/ResourceManager.h"
#include "game/world/Body.h"
#include "game/world/World.h"
#include "gfx/VuIndexBuffer.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuTexture.h"
#include "gfx/VuVertexBuffer.h"
#include "gfx/VuVertexFormat.h"

#include <cmath>

VuTexture Handle::sTexture;
VuVertexFormat Handle::sFmt;
VuVertexBuffer Handle::sVb;
VuIndexBuffer Handle::sIb;

// Half the side of a marker, in world units.
static const float HALF_SIZE = 0.08f;

void Handle::sInit()
{
    loadTexture(sTexture, getPath("data/gfx/handle.png"));
    sFmt.resetToTextured2d();
    sVb.init(sFmt, 4 * MAX_DRAWN);
    sIb.init(6 * MAX_DRAWN);
}

VuVec2 Handle::getWorldPos() const
{
    if (!body)
        return VuVec2(x, y);
    // Rotates the local point by the body's angle, then shifts it: after a quarter turn, (1, 0)
    // lies at body->pos + (0, 1).
    float c = cosf(body->angle);
    float s = sinf(body->angle);
    return VuVec2(body->pos.x + x * c - y * s, body->pos.y + x * s + y * c);
}

// The markers' tint; alpha is how strongly they are drawn.
static VuRenderState markerState(float alpha)
{
    VuRenderState state =
        VuRenderState::blended(gResourceManager ? &gResourceManager->shader2dTex : nullptr, &Handle::sTexture);
    state.setColor(0.8f, 0.6f, 0.4f, alpha);
    return state;
}

void Handle::render(VuRenderer* renderer)
{
    // Cleared before the early return, so a frame without handles leaves sIb empty and
    // renderThroughWater draws no stale markers.
    sVb.clear();
    sIb.clear();
    if (!renderer || !gWorld || gWorld->handles.getCount() == 0)
        return;

    VuRenderState state = markerState(1.0f);
    renderer->setState(state);

    int count = gWorld->handles.getCount();
    // sInit sized the buffers for MAX_DRAWN quads.
    if (count > MAX_DRAWN)
        count = MAX_DRAWN;
    for (int i = 0; i < count; i++)
    {
        Handle const* handle = gWorld->handles[i];
        VuVec2 w = handle->getWorldPos();
        float u0 = handle->grabbed ? 0.5f : 0.0f;
        float u1 = handle->grabbed ? 1.0f : 0.5f;
        VuVec2 const corners[4] = { VuVec2(w.x - HALF_SIZE, w.y - HALF_SIZE), VuVec2(w.x + HALF_SIZE, w.y - HALF_SIZE),
                                    VuVec2(w.x + HALF_SIZE, w.y + HALF_SIZE), VuVec2(w.x - HALF_SIZE, w.y + HALF_SIZE) };
        VuVec2 const tex[4] = { VuVec2(u0, 0.5f), VuVec2(u1, 0.5f), VuVec2(u1, 1.0f), VuVec2(u0, 1.0f) };
        for (int k = 0; k < 4; k++)
        {
            sVb.addVertex();
            sVb.write(corners[k]);
            sVb.nextField();
            sVb.write(tex[k]);
        }
        // First vertex of this quad: handle 2 uses vertices 8 to 11, in triangles 8, 9, 10 and 10,
        // 11, 8.
        int k = 4 * i;
        sIb.triangle(k, k + 1, k + 2);
        sIb.triangle(k + 2, k + 3, k);
    }
    renderer->drawTriangles(&sVb, &sIb, -1, 0);
}

void Handle::renderThroughWater(VuRenderer* renderer, float alpha, WaterCover const& water)
{
    if (!renderer || sIb.getCount() == 0 || water.isEmpty())
        return;
    VuRenderState state = markerState(alpha);
    renderer->setState(state);
    water.drawQuadsUnder(renderer, sVb, sIb);
}

Handle* World::createHandle()
{
    return adopt(handles);
}

void World::destroyHandlesOf(Body* body)
{
    for (int i = 0; i < handles.getCount();)
    {
        // i stays put after a removal, as another handle may now be at that index. The loop relies
        // on destroyHandle taking the entry out of handles.
        if (handles[i]->body == body)
            destroyHandle(handles[i]);
        else
            i++;
    }
}

void World::destroyHandle(Handle* handle)
{
    discard(handles, handle);
}
