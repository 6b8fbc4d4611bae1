/*
 * Keeps each Body's stored pose in step with its Box2D body and handles its creation, loading and
 * teardown. Loading copies the property bag into plain fields, then rebuilds the physics body and
 * mesh from them. After that tick() copies the pose the other way, from Box2D into pos and angle,
 * and refreshes the Convex planes while the body is dynamic. Touch grabs live in global slots
 * shared with the handles, so releaseBody has to clear them before a physics body is replaced or
 * destroyed.
 */
#include "game/world/Body.h"

#include "base/VuMath.h"
#include "game/Globals.h"
#include "game/threads/PhysicsQueue.h"
#include "game/world/Handle.h"
#include "game/world/World.h"

#include <box2d/b2_body.h>
#include <box2d/b2_mouse_joint.h>
#include <box2d/b2_world.h>

#include <cmath>

// Ticks without any movement, while the body claims to move, after which it
// is rebuilt a hair away from where it hangs.
static const int STUCK_TICKS = 30;

// The fixed physics step of a frame.
static const float PHYSICS_STEP = 0.024f;

Body::Body()
    : pos(0.0f, 0.0f), angle(0.0f), physBody(nullptr), material(nullptr), hidden(false), burnable(false),
      fluidCollide(true), dynamic(1), grabbed(false), rock(nullptr), behindWaterFirst(0), stuckCount(0)
{
    if (gWorld)
        material = gWorld->getDefaultMaterial();
    // tick() compares against this before its first write to it, and b2Transform's default
    // constructor leaves the members unset.
    lastTransform.SetIdentity();

    properties.add("name", "unnamed");
    properties.add("dynamic", "0");
    properties.add("hidden", "0");
    properties.add("pos", "0.0 0.0");
    properties.add("rot", "0.0");
    properties.add("material", "wood");
    properties.add("density", "-1");
    properties.add("friction", "-1");
    properties.add("restitution", "-1");
    properties.add("texScale", "1.0 1.0");
    properties.add("texOffset", "0.0 0.0");
    properties.add("burnable", "0");
    properties.add("layer", "3");
    properties.add("thickness", "0.02");
    properties.add("z", "0.0");
}

Body::~Body()
{
    if (physBody && gPhysWorld)
        gPhysWorld->DestroyBody(physBody);
    physBody = nullptr;
    properties.clear();
}

void Body::loadFromProperties()
{
    name = properties.getString("name");
    hidden = properties.getString("hidden").toInt() != 0;
    VuString p = properties.getString("pos");
    pos = VuVec2(p.getWord(0).toFloat(), p.getWord(1).toFloat());
    angle = properties.getString("rot").toFloat();
    if (gWorld)
        material = gWorld->findMaterial(properties.getString("material"));
    burnable = properties.getString("burnable").toInt() != 0;
    dynamic = properties.getString("dynamic").toInt();
    // Comes after the fields above, because the rebuild reads pose, material and dynamic mode from
    // them.
    updatePhysics();
    updateMesh();
}

void Body::initNgon(float radius, int n)
{
    for (int i = 0; i < n; i++)
    {
        // Counter-clockwise from the positive x axis: radius 1 and n = 4 give about (1,0), (0,1),
        // (-1,0), (0,-1). Points already in the outline stay, and n of zero or less adds none.
        float a = (VU_TWO_PI / float(n)) * float(i);
        outline.add(VuVec2(radius * cosf(a), radius * sinf(a)));
    }
}

VuVec2 Body::getPointVelocity(VuVec2 const& p) const
{
    if (!physBody)
        return VuVec2(0.0f, 0.0f);
    b2Vec2 v = physBody->GetLinearVelocity();
    float w = physBody->GetAngularVelocity();
    b2Vec2 c = physBody->GetWorldCenter();
    // Linear velocity plus spin about the centre of mass: v = (1,0), w = 2 and a point 3 to the
    // right of the centre give (1,6).
    return VuVec2(v.x - w * (p.y - c.y), v.y + w * (p.x - c.x));
}

static bool sameTransform(b2Transform const& a, b2Transform const& b)
{
    return a.p.x == b.p.x && a.p.y == b.p.y && a.q.s == b.q.s && a.q.c == b.q.c;
}

void Body::tick()
{
    if (!physBody)
        return;

    // A body that the solver keeps pinned in place while it claims to move
    // (wedged between others) is nudged out by a rebuild.
    b2Transform const& transform = physBody->GetTransform();
    // Copied by value, since the rebuild below replaces the body they come from.
    b2Vec2 v = physBody->GetLinearVelocity();
    float w = physBody->GetAngularVelocity();
    // Exact equality is intended: the slightest movement restarts the count. The speed must exceed
    // 0.1 (0.01 squared) and the spin 0.01.
    if (sameTransform(transform, lastTransform) && v.LengthSquared() > 0.01f && fabsf(w) > 0.01f)
        stuckCount++;
    else
        stuckCount = 0;

    // Equality makes this fire once per unbroken streak, as the count may run on past the limit.
    if (stuckCount == STUCK_TICKS)
    {
        releaseBody(this);
        // With the grab joints gone, any joint left belongs to something else and would be
        // destroyed along with the old body, so a jointed body is not rebuilt.
        if (!physBody->GetJointList())
        {
            updatePhysics();
            if (physBody)
            {
                b2Vec2 p = lastTransform.p + b2Vec2(0.001f, 0.001f);
                float a = atan2f(lastTransform.q.s, lastTransform.q.c) + 0.001f;
                physBody->SetTransform(p, a);
                physBody->SetLinearVelocity(v);
                physBody->SetAngularVelocity(w);
            }
        }
    }
    if (!physBody)
        return;

    lastTransform = physBody->GetTransform();
    pos = VuVec2(lastTransform.p.x, lastTransform.p.y);
    angle = physBody->GetAngle();

    // Runs before the mode switch below, so a body about to turn static still gets planes for its
    // final pose.
    if (physBody->GetType() == b2_dynamicBody)
        transformConvexes();

    if (dynamic == 2)
    {
        if (!grabbed)
        {
            if (physBody->GetType() == b2_dynamicBody)
                physBody->SetType(b2_staticBody);
        }
        else
        {
            if (physBody->GetType() == b2_staticBody)
                physBody->SetType(b2_dynamicBody);
            // Held bodies float: take back the gravity the next step adds.
            physBody->SetAngularVelocity(physBody->GetAngularVelocity() * 0.8f);
            b2Vec2 g = gPhysWorld ? gPhysWorld->GetGravity() : b2Vec2(0.0f, 0.0f);
            // With gravity (0,-10) this adds 0.24 upwards, which the next step's 0.024 * -10
            // cancels.
            physBody->SetLinearVelocity(physBody->GetLinearVelocity() - PHYSICS_STEP * g);
        }
    }
}

void releaseBody(Body* body)
{
    if (!body)
        return;
    // No early exit, as several touches may hold the same body.
    for (int i = 0; i < Device::MAX_TOUCHES; i++)
    {
        if (gGrabConvex[i] != body)
            continue;
        if (gGrabConvexJoint[i])
        {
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

Body* World::createBody()
{
    return adopt(bodies);
}

void World::destroyBody(Body* body)
{
    if (!body)
        return;
    // A change queued for the body while the water stepped would otherwise
    // run on freed memory.
    cancelPhysicsChanges(body);
    // Must precede discard: destroying a Box2D body frees its joints too, which would leave the
    // grab slots with dangling pointers.
    releaseBody(body);
    destroyJointsOf(body);
    destroyHandlesOf(body);
    discard(bodies, body);
}
