/*
 * Measures a point against each fixture a world query reports and keeps the nearest result, so
 * distance must be reset before every new search.
 */
#include "game/world/ClosestPoint.h"

#include "game/world/Body.h"
#include "game/world/Convex.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_fixture.h>

#include <cmath>

bool ClosestPoint::ReportFixture(b2Fixture* fixture)
{
    Convex* convex = reinterpret_cast<Convex*>(fixture->GetUserData().pointer);
    if (!convex || !convex->body)
        return true;
    Body* b = convex->body;

    // Into the body's frame, by the body's own pose.
    float c = cosf(b->angle);
    float s = sinf(b->angle);
    VuVec2 d = point - b->pos;
    // This turns the offset by minus the body's angle: at 90 degrees an offset of (0, 1) becomes
    // (1, 0).
    VuVec2 local(c * d.x + s * d.y, -s * d.x + c * d.y);

    b2CircleShape circle;
    circle.m_radius = 0.0f;
    circle.m_p.Set(local.x, local.y);

    b2DistanceInput input;
    input.proxyA.Set(fixture->GetShape(), 0);
    input.proxyB.Set(&circle, 0);
    // Both shapes are already in body coordinates, so neither needs a transform.
    input.transformA.SetIdentity();
    input.transformB.SetIdentity();
    input.useRadii = false;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);

    VuVec2 direction(0.0f, 0.0f);
    if (output.distance > 0.0f)
    {
        VuVec2 v(output.pointB.x - output.pointA.x, output.pointB.y - output.pointA.y);
        float len = v.length();
        direction = len > 0.0f ? v / len : VuVec2(1.0f, 0.0f);
    }
    // On equal distances the fixture reported first stays.
    if (output.distance < distance)
    {
        distance = output.distance;
        normal = VuVec2(c * direction.x - s * direction.y, s * direction.x + c * direction.y);
        body = b;
    }
    // Returning false would end the query before nearer fixtures were measured.
    return true;
}
