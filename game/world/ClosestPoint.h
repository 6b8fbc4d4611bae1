#pragma once

#include "base/VuVec2.h"

#include <box2d/b2_world_callbacks.h>

class Body;

// Which body surface is nearest to a point? The caller sets distance to the
// largest float, body null, normal (0, 0) and point, then runs QueryAABB over
// a box around the point. Every body fixture whose box overlaps is measured;
// afterwards body is the nearest (null when none), distance how far and
// normal the world direction from that surface towards the point ((0, 0)
// when the point touches or lies inside). Distances are to the polygons
// themselves, not to their thin collision skin.
class ClosestPoint : public b2QueryCallback
{
public:
    ClosestPoint() : distance(3.4028235e38f), body(nullptr) {}

    bool ReportFixture(b2Fixture* fixture) override;

    float distance;
    VuVec2 point;
    VuVec2 normal;
    Body* body;
};
