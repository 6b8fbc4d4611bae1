#pragma once

#include "base/VuVec2.h"

#include <box2d/b2_world_callbacks.h>

class Body;

// Where does a ray first meet a fixture? The caller sets hit false, body
// null, bestDistSq to the largest float and origin to the ray's start, then
// runs RayCast. Every fixture along the whole segment is reported and the
// hit nearest to the origin kept, whatever order the library reports in.
class Raycast : public b2RayCastCallback
{
public:
    Raycast() : hit(false), body(nullptr), bestDistSq(3.4028235e38f) {}

    float ReportFixture(b2Fixture* fixture, b2Vec2 const& point, b2Vec2 const& normal, float fraction) override;

    bool hit;
    VuVec2 point;
    VuVec2 normal;
    Body* body; // null when the nearest fixture has no body
    VuVec2 origin;
    float bestDistSq;
};
