/*
 * Keeps the nearest hit by comparing squared distances to origin, which sort like the distances
 * themselves and need no square root.
 */
#include "game/world/Raycast.h"

#include "game/world/Convex.h"

#include <box2d/b2_fixture.h>

float Raycast::ReportFixture(b2Fixture* fixture, b2Vec2 const& p, b2Vec2 const& n, float)
{
    VuVec2 hitPoint(p.x, p.y);
    float d = (hitPoint - origin).lengthSquared();
    // At equal distance the hit reported first stays. bestDistSq carries over between casts, so it
    // must be reset before each one.
    if (d < bestDistSq)
    {
        point = hitPoint;
        normal = VuVec2(n.x, n.y);
        bestDistSq = d;
        Convex* convex = reinterpret_cast<Convex*>(fixture->GetUserData().pointer);
        body = convex ? convex->body : nullptr;
        hit = true;
    }
    // -1: ignore this fixture for clipping, keep reporting the whole ray.
    return -1.0f;
}
