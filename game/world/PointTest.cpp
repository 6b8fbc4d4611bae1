/*
 * Returning true lets the query go on to the next fixture and false ends it, so a fixture without
 * user data does not stop the search.
 */
#include "game/world/PointTest.h"

#include "game/world/Convex.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

bool PointTest::ReportFixture(b2Fixture* fixture)
{
    if (!fixture->TestPoint(b2Vec2(point.x, point.y)))
        return true;
    hit = true;
    Convex* convex = reinterpret_cast<Convex*>(fixture->GetUserData().pointer);
    if (!convex)
        return true;
    body = convex->body;
    return false;
}
