#include "game/world/Body.h"

#include "game/GameLog.h"
#include "game/Globals.h"
#include "game/world/ConvexBuilder.h"
#include "game/world/ConvexDecomposition.h"
#include "game/world/Material.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include <cmath>
#include <cstring>

// A negative body setting means "the material's value".
static float settingOrMaterial(PropertyBag const& bag, char const* key, float materialValue)
{
    float value = bag.getString(key).toFloat();
    return value < 0.0f ? materialValue : value;
}

void Body::updatePhysics()
{
    releaseBody(this);
    if (!gPhysWorld)
    {
        gameLog(VuString("No physics world to build body ") + name);
        return;
    }
    if (physBody)
        gPhysWorld->DestroyBody(physBody);
    physBody = nullptr;

    b2BodyDef def;
    def.type = dynamic == 1 ? b2_dynamicBody : b2_staticBody;
    def.position.Set(pos.x, pos.y);
    def.angle = angle;
    def.angularDamping = 1.0f;
    physBody = gPhysWorld->CreateBody(&def);

    VuArray<ConvexPiece> pieces;
    Decompose(outline, pieces);

    // Pieces the fluid's record cannot hold are split, and pieces the
    // physics library would refuse are left out, before any record is made.
    VuArray<ConvexPiece> fitted;
    for (ConvexPiece const& piece : pieces)
        fitConvexPiece(piece, fitted, name);
    if (fitted.getCount() > 0 && !hasRotationalInertia(fitted))
    {
        gameLog(VuString("Body ") + name + " is too small for its distance from its position, left out of the physics");
        fitted.clear();
    }

    // Each fixture points at its record: the records must not move once the
    // first fixture exists.
    convexes.clear();
    convexes.grow(fitted.getCount());
    if (convexes.getCapacity() < fitted.getCount())
    {
        gameLog(VuString("No memory for the pieces of body ") + name + ", left out of the physics");
        fitted.clear();
    }

    float density = settingOrMaterial(properties, "density", material ? material->density : 1.0f);
    float friction = settingOrMaterial(properties, "friction", material ? material->friction : 0.5f);
    float restitution = settingOrMaterial(properties, "restitution", material ? material->restitution : 0.0f);
    if (!(density >= 0.0f))
    {
        // A material with a negative density would give negative mass.
        gameLog(VuString("Negative density on body ") + name + ", using 0");
        density = 0.0f;
    }

    for (ConvexPiece const& piece : fitted)
    {
        Convex record;
        memset(static_cast<void*>(&record), 0, sizeof(record));
        record.body = this;
        buildConvex(record, piece.vertices, piece.count);
        convexes.add(record);
        Convex* convex = &convexes[convexes.getCount() - 1];

        b2Vec2 points[kMaxPieceVertices];
        for (int i = 0; i < piece.count; i++)
            points[i].Set(piece.vertices[i].x, piece.vertices[i].y);
        b2PolygonShape shape;
        shape.Set(points, piece.count);
        shape.m_radius = b2_polygonRadius;

        b2FixtureDef fixture;
        fixture.shape = &shape;
        // The mass is worked out once, below, from all the pieces together:
        // the body's first pieces alone may be too small to turn.
        fixture.density = 0.0f;
        fixture.friction = friction;
        fixture.restitution = restitution;
        fixture.isSensor = false;
        fixture.filter.categoryBits = 1;
        fixture.filter.maskBits = 0xFFFF;
        fixture.filter.groupIndex = 0;
        fixture.userData.pointer = reinterpret_cast<uintptr_t>(convex);
        physBody->CreateFixture(&fixture);
    }

    for (b2Fixture* f = physBody->GetFixtureList(); f; f = f->GetNext())
        f->SetDensity(density);
    physBody->ResetMassData();

    findInternalEdges();
    transformConvexes();
    updateLayer();
}

static bool sameEdge(VuVec2 const& a0, VuVec2 const& a1, VuVec2 const& b0, VuVec2 const& b1)
{
    return (a0.x == b0.x && a0.y == b0.y && a1.x == b1.x && a1.y == b1.y) ||
           (a0.x == b1.x && a0.y == b1.y && a1.x == b0.x && a1.y == b0.y);
}

// Pieces share the outline's coordinates bit for bit, so an edge between two
// neighbouring pieces appears in both with the same end points. Zero-length
// corner edges are outline features, not shared edges: two pieces meeting
// at a corner would otherwise mark each other's corner edge internal.
void Body::findInternalEdges()
{
    int n = convexes.getCount();
    for (int k = 0; k < n; k++)
    {
        Convex& a = convexes[k];
        for (int l = 0; l < a.count; l++)
        {
            a.internal[l] = false;
            VuVec2 a0 = a.vertices[l];
            VuVec2 a1 = a.vertices[(l + 1) % a.count];
            if (a0.x == a1.x && a0.y == a1.y)
                continue;
            for (int m = 0; m < n && !a.internal[l]; m++)
            {
                if (m == k)
                    continue;
                Convex const& b = convexes[m];
                for (int e = 0; e < b.count; e++)
                {
                    if (sameEdge(a0, a1, b.vertices[e], b.vertices[(e + 1) % b.count]))
                    {
                        a.internal[l] = true;
                        break;
                    }
                }
            }
        }
    }
}

void Body::transformConvexes()
{
    float c = cosf(angle);
    float s = sinf(angle);
    for (Convex& convex : convexes)
    {
        for (int i = 0; i < convex.count; i++)
        {
            VuVec2 n = convex.normals[i];
            VuVec2 v = convex.vertices[i];
            VuVec2 wn(c * n.x - s * n.y, s * n.x + c * n.y);
            VuVec2 w = pos + VuVec2(c * v.x - s * v.y, s * v.x + c * v.y);
            convex.worldNormals[i] = wn;
            convex.worldOffsets[i] = wn.dot(w);
        }
    }
}

void Body::updateLayer()
{
    int layer = properties.getString("layer").toInt();
    fluidCollide = (layer & 1) != 0;
    if (!physBody)
        return;
    b2Filter filter;
    filter.categoryBits = uint16_t(layer);
    filter.maskBits = uint16_t(layer & ~1);
    filter.groupIndex = 0;
    for (b2Fixture* f = physBody->GetFixtureList(); f; f = f->GetNext())
        f->SetFilterData(filter);
}
