/*
 * Goes through all touch slots without stopping at the first match, since several fingers can hold
 * the same body.
 */
#include "game/world/ReleaseBody.h"

#include "game/Globals.h"
#include "game/world/Body.h"
#include "game/world/Handle.h"

#include <box2d/b2_mouse_joint.h>
#include <box2d/b2_world.h>

void releaseBody(Body* body)
{
    if (!body)
        return;
    for (int i = 0; i < Device::MAX_TOUCHES; i++)
    {
        if (gGrabConvex[i] != body)
            continue;
        if (gGrabConvexJoint[i])
        {
            // Box2D destroys a body's joints along with it, so the joint has to go first, while
            // its pointer is still valid.
            if (gPhysWorld)
                gPhysWorld->DestroyJoint(gGrabConvexJoint[i]);
            gGrabConvexJoint[i] = nullptr;
        }
        body->grabbed = false;
        gGrabConvex[i] = nullptr;
        if (gGrabHandle[i])
        {
            gGrabHandle[i]->grabbed = false;
            gGrabHandle[i] = nullptr;
        }
    }
}
