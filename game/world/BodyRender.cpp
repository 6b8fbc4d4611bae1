#include "game/world/Body.h"

#include "base/VuMatrix4.h"
#include "base/VuTransform2.h"
#include "game/GameLog.h"
#include "game/Globals.h"
#include "game/resources/ResourceManager.h"
#include "game/fluid/WaterCover.h"
#include "game/world/ContactSounds.h"
#include "game/world/GenerateMesh.h"
#include "game/world/Material.h"
#include "game/world/World.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuShader.h"

#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

// Visible bodies: the material texture, lit.
static VuShader sShader;

// The water's sprites are drawn flat, at z = 0 of the world, tested against
// the bodies' depth and without writing it. A body's triangle that lies at
// or in front of that plane is never covered by the water.
static const float WATER_PLANE_Z = 0.0f;

void Body::sInit()
{
    sShader.load(getPath("data/shaders/plain.glsl").getCString());
    if (gPhysWorld)
        gPhysWorld->SetContactListener(&gContactListener);
    ContactSounds::init();
}

void Body::updateMesh()
{
    VuArray<VuVec2> shape = outline;
    format.reset();
    float thickness = properties.getString("thickness").toFloat();

    Mesh mesh;
    if (hidden)
    {
        format.addField("aPosition", VuVertexFormat::FLOAT, 3);
        GenerateMesh(shape, mesh, 0, 0.0f, 0.0f, 0.0f);
    }
    else
    {
        format.addField("aPosition", VuVertexFormat::FLOAT, 3);
        format.addField("aTexCoord", VuVertexFormat::FLOAT, 2);
        format.addField("aNormal", VuVertexFormat::SHORT, 3);
        GenerateMesh(shape, mesh, 2, 0.015f, -thickness / 2.0f, thickness / 2.0f);
    }

    int vertexCount = mesh.positions.getCount();
    if (vertexCount > kMaxMeshVertices)
    {
        // 16-bit indices cannot reach further: draw nothing rather than garbage.
        gameLog(VuString("Mesh of body ") + name + " has too many vertices, not drawn");
        mesh.positions.clear();
        mesh.indices.clear();
        vertexCount = 0;
    }
    // A bevel that stopped early may leave fewer normals than positions.
    bool haveNormals = mesh.normals.getCount() >= vertexCount;
    bool haveTexCoords = mesh.texCoords.getCount() >= vertexCount;

    vertexBuffer.init(format, vertexCount);
    indexBuffer.init(mesh.indices.getCount());

    VuString scale = properties.getString("texScale");
    VuString offset = properties.getString("texOffset");
    float su = scale.getWord(0).toFloat();
    float sv = scale.getWord(1).toFloat();
    float ou = offset.getWord(0).toFloat();
    float ov = offset.getWord(1).toFloat();
    float dz = properties.getString("z").toFloat();

    for (int i = 0; i < vertexCount; i++)
    {
        VuVec3 const& p = mesh.positions[i];
        vertexBuffer.addVertex();
        vertexBuffer.write(p.x, p.y, p.z + dz);
        if (!hidden)
        {
            VuVec2 t = haveTexCoords ? mesh.texCoords[i] : VuVec2(p.x, p.y);
            vertexBuffer.nextField();
            vertexBuffer.write(ou + su * t.x, ov + sv * t.y);
            VuVec3 n = haveNormals ? mesh.normals[i] : VuVec3(0.0f, 0.0f, 1.0f);
            vertexBuffer.nextField();
            vertexBuffer.write(n);
        }
    }
    // The triangles the water can cover go last, each part in the mesh's
    // own order: the pass over the water draws only those.
    auto behindWater = [&](int index) { return mesh.positions[index].z + dz > WATER_PLANE_Z; };
    int indexCount = mesh.indices.getCount();
    for (bool behindPart : { false, true })
    {
        if (behindPart)
            behindWaterFirst = indexBuffer.getCount();
        for (int i = 0; i + 2 < indexCount; i += 3)
        {
            int a = mesh.indices[i];
            int b = mesh.indices[i + 1];
            int c = mesh.indices[i + 2];
            if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
                continue;
            if ((behindWater(a) || behindWater(b) || behindWater(c)) == behindPart)
                indexBuffer.triangle(a, b, c);
        }
    }
    vertexBuffer.makeVbo();
    indexBuffer.makeIbo();
}

// Draws the body's triangles from first on, all of them by default.
static void drawBody(VuRenderer* renderer, VuRenderState& state, Body const* body, int first = 0)
{
    state.textures[0] = body->material ? &body->material->texture
                                       : (gResourceManager ? &gResourceManager->defaultTexture : nullptr);
    renderer->setState(state);
    VuMatrix4 object(VuTransform2(body->pos, body->angle));
    renderer->drawTriangles(object, &body->vertexBuffer, &body->indexBuffer, body->indexBuffer.getCount() - first,
                            first);
}

static void drawBodies(VuRenderer* renderer, VuRenderState& state, bool hiddenPass)
{
    for (Body* body : gWorld->bodies)
        if (body->hidden == hiddenPass && body->indexBuffer.getCount() > 0)
            drawBody(renderer, state, body);
}

void Body::render(VuRenderer* renderer)
{
    if (renderer && gWorld)
    {
        VuRenderState state;
        state.depthTest = true;
        state.cullFace = true;

        // Hidden bodies first, into depth alone: they cover what lies
        // behind them without being seen.
        state.colorMask = false;
        state.shader = gResourceManager ? &gResourceManager->shader2d : nullptr;
        drawBodies(renderer, state, true);

        state.colorMask = true;
        state.shader = &sShader;
        drawBodies(renderer, state, false);
    }
    ContactSounds::update();
}

// The mesh's bevel ends a little outside the outline; the margin holds it
// with room to spare at sharp corners.
static const float DRAWN_OUTSIDE_OUTLINE = 0.05f;

void Body::getDrawnBounds(VuVec2& min, VuVec2& max) const
{
    float c = cosf(angle), s = sinf(angle);
    min = VuVec2(INFINITY, INFINITY);
    max = VuVec2(-INFINITY, -INFINITY);
    if (outline.getCount() == 0)
        min = max = pos;
    for (int i = 0; i < outline.getCount(); i++)
    {
        VuVec2 const& p = outline[i];
        VuVec2 w(pos.x + c * p.x - s * p.y, pos.y + s * p.x + c * p.y);
        min = VuVec2(std::min(min.x, w.x), std::min(min.y, w.y));
        max = VuVec2(std::max(max.x, w.x), std::max(max.y, w.y));
    }
    min -= VuVec2(DRAWN_OUTSIDE_OUTLINE, DRAWN_OUTSIDE_OUTLINE);
    max += VuVec2(DRAWN_OUTSIDE_OUTLINE, DRAWN_OUTSIDE_OUTLINE);
}

void Body::renderThroughWater(VuRenderer* renderer, float alpha, WaterCover const& water)
{
    if (!renderer || !gWorld || water.isEmpty())
        return;
    VuRenderState state = VuRenderState::blendedInDepth(&sShader, nullptr);
    state.depthEqualPasses = true;
    state.cullFace = true;
    state.setColor(1.0f, 1.0f, 1.0f, alpha);
    for (Body* body : gWorld->bodies)
    {
        // A body wholly at or in front of the water's plane is never under it.
        if (body->hidden || body->behindWaterFirst >= body->indexBuffer.getCount())
            continue;
        VuVec2 min, max;
        body->getDrawnBounds(min, max);
        if (!water.clipToWater(min, max))
            continue;
        renderer->setClip(min, max);
        drawBody(renderer, state, body, body->behindWaterFirst);
    }
    renderer->clearClip();
}
