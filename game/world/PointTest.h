#pragma once

#include "base/VuVec2.h"

#include <box2d/b2_world_callbacks.h>

class Body;

// Is a point inside some fixture, and which body is it? The caller sets hit
// false, body null and point, then runs QueryAABB with a box of zero size at
// the point. The first body fixture that holds the point ends the query;
// fixtures without a body only set hit.
class PointTest : public b2QueryCallback
{
public:
    PointTest() : hit(false), body(nullptr), point(0.0f, 0.0f) {}

    bool ReportFixture(b2Fixture* fixture) override;

    bool hit;
    Body* body;
    VuVec2 point;
};
