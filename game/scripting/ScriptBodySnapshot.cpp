#include "game/scripting/ScriptBodySnapshot.h"

#include "base/VuArray.h"
#include "game/Globals.h"
#include "game/threads/PhysicsQueue.h"
#include "game/world/Body.h"
#include "game/world/World.h"

#include <box2d/b2_body.h>

namespace
{
struct BodyVelocity
{
    Body const* body;
    b2Vec2 linear;
    float angular;
};

// Grows once to the level's body count; taking it allocates nothing after.
VuArray<BodyVelocity, 64> sVelocities;
} // namespace

void snapshotBodyVelocities()
{
    sVelocities.clear();
    if (!gWorld)
        return;
    for (Body const* body : gWorld->bodies)
    {
        if (!body->physBody)
            continue;
        BodyVelocity v;
        v.body = body;
        v.linear = body->physBody->GetLinearVelocity();
        v.angular = body->physBody->GetAngularVelocity();
        sVelocities.add(v);
    }
}

bool getBodyVelocity(Body const* body, b2Vec2& linear, float& angular)
{
    if (!body || !body->physBody)
        return false;
    if (isSimStepRunning())
    {
        for (BodyVelocity const& v : sVelocities)
        {
            if (v.body == body)
            {
                linear = v.linear;
                angular = v.angular;
                return true;
            }
        }
    }
    // Not stepped by the water: made after the step started, or no step runs.
    linear = body->physBody->GetLinearVelocity();
    angular = body->physBody->GetAngularVelocity();
    return true;
}
