/*
 * Each frame, update hands newly landed touches the spray, boom or aim role, drops roles whose
 * finger has gone, and turns the rest into a target height and angle for the truck. Body grabs run
 * in a second pass over the global per-slot arrays: grabBody starts one, a mouse joint follows the
 * finger, and endGrab undoes it. stepPhysics then lets the joints pull and ticks the bodies.
 */
#include "game/TouchControl.h"

#include "base/VuInput.h"
#include "base/VuMath.h"
#include "game/Globals.h"
#include "game/fluid/Truck.h"
#include "game/world/Body.h"
#include "game/world/Handle.h"
#include "game/world/World.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_mouse_joint.h>
#include <box2d/b2_world.h>

#include <cmath>

namespace
{
const float WATER_BUTTON_RADIUS = 0.3f;
const float BOOM_RADIUS = 0.25f;
const float AIM_RADIUS = 50.0f; // beyond the play area: every other touch aims
const float AIM_DEAD_ZONE = 0.1f;
const float BOOM_EDGE_MARGIN = 0.1f;
// The limit scales with mass, so the joint can accelerate light and heavy bodies alike, by at most
// 20 units per second squared.
const float GRAB_FORCE_PER_MASS = 20.0f;
const float GRAB_FREQUENCY = 5.0f;
const float GRAB_DAMPING_RATIO = 0.7f;
const float PHYSICS_STEP = 0.024f;
const int VELOCITY_ITERATIONS = 10;
const int POSITION_ITERATIONS = 3;
const int KEY_SPACE = 32;

VuVec2 unit(VuVec2 const& v)
{
    float len = sqrtf(v.x * v.x + v.y * v.y);
    if (len == 0.0f)
        return VuVec2(1.0f, 0.0f);
    return VuVec2(v.x / len, v.y / len);
}

float distance(VuVec2 const& a, VuVec2 const& b)
{
    float dx = a.x - b.x;
    float dy = a.y - b.y;
    return sqrtf(dx * dx + dy * dy);
}

VuVec2 worldPoint(Device::Input const& input, int slot)
{
    return toScreen(VuVec2((float)input.touchPos[slot][0], (float)input.touchPos[slot][1]));
}

// The mass a grab pulls. A body that is static until grabbed has no mass
// yet when the grab starts (it turns dynamic at its next tick), so its
// fixtures' mass is taken instead: with none the joint could never move it.
float grabMass(b2Body* body)
{
    float mass = body->GetMass();
    if (mass > 0.0f)
        return mass;
    mass = 0.0f;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
    {
        b2MassData data;
        f->GetMassData(&data);
        mass += data.mass;
    }
    return mass;
}

// Ends the slot's grab. Another finger may hold the same body or handle: it
// stays grabbed then, or a body that is static until grabbed would stop
// under that finger.
void endGrab(int i)
{
    if (gGrabConvexJoint[i])
    {
        if (gPhysWorld)
            gPhysWorld->DestroyJoint(gGrabConvexJoint[i]);
        gGrabConvexJoint[i] = nullptr;
    }
    Body* body = gGrabConvex[i];
    Handle* handle = gGrabHandle[i];
    // Cleared before the scan, or this slot would find its own body and the grabbed flag would
    // never drop.
    gGrabConvex[i] = nullptr;
    gGrabHandle[i] = nullptr;
    bool bodyHeld = false;
    bool handleHeld = false;
    for (int j = 0; j < Device::MAX_TOUCHES; j++)
    {
        bodyHeld = bodyHeld || gGrabConvex[j] == body;
        handleHeld = handleHeld || (handle && gGrabHandle[j] == handle);
    }
    body->grabbed = bodyHeld;
    if (handle)
        handle->grabbed = handleHeld;
}
} // namespace

TouchControl::TouchControl()
    : emitTouch(-1), grabEmitter(-1), grabEmitterPoint(0.0f, 0.0f), grabEmitterAngle(-1),
      grabEmitterAnglePoint(0.0f, 0.0f)
{
}

void TouchControl::dropRoles()
{
    emitTouch = -1;
    grabEmitter = -1;
    grabEmitterAngle = -1;
}

void TouchControl::update(Device::Input const& input, Truck& truck, VuVec2 const& waterButton)
{
    Truck::Part const& nozzle = truck.parts[Truck::NOZZLE];
    VuVec2 n = nozzle.pos;

    for (int i = 0; i < Device::MAX_TOUCHES; i++)
    {
        if (!(i < input.touchCount && input.touchPressed[i]))
            continue;
        VuVec2 w = worldPoint(input, i);
        // The button is tested first, so a touch inside it sprays even where the boom is also in
        // reach.
        if (input.touchActive[i] && distance(w, waterButton) < WATER_BUTTON_RADIUS)
        {
            emitTouch = i;
            continue;
        }
        float d = distance(w, n);
        if (d < BOOM_RADIUS)
        {
            grabEmitter = i;
            // Kept in the nozzle's own frame, so that rotating it by the current angle later gives
            // the same spot on the turned nozzle.
            grabEmitterPoint = VuRotate(w - n, -nozzle.angle);
        }
        else if (d < AIM_RADIUS)
        {
            grabEmitterAngle = i;
            grabEmitterAnglePoint = VuRotate(w - n, -nozzle.angle);
        }
    }

    // The spray goes on through the frame the button is let go.
    if (emitTouch != -1 && !input.touchActive[emitTouch])
        emitTouch = -1;

    if (grabEmitter != -1)
    {
        if (!input.touchActive[grabEmitter] || input.touchReleased[grabEmitter])
        {
            grabEmitter = -1;
        }
        else
        {
            // The grabbed point of the boom follows the finger vertically.
            VuVec2 w = worldPoint(input, grabEmitter);
            VuVec2 g = VuRotate(grabEmitterPoint, nozzle.angle);
            // Subtracting the grab offset keeps the boom from jumping to the finger: with the
            // grabbed point 0.1 above the nozzle and the finger at 0.5, the target is 0.4.
            truck.targetHeight = boomHeightInReach(w.y - g.y);
        }
    }

    if (grabEmitterAngle != -1)
    {
        if (!input.touchActive[grabEmitterAngle] || input.touchReleased[grabEmitterAngle])
        {
            grabEmitterAngle = -1;
        }
        else
        {
            VuVec2 w = worldPoint(input, grabEmitterAngle);
            if (distance(w, n) > AIM_DEAD_ZONE)
            {
                // Half-way every frame towards the finger, by the signed
                // angle from the grabbed direction to it.
                VuVec2 r = VuRotate(grabEmitterAnglePoint, nozzle.angle);
                VuVec2 dv = w - n;
                VuVec2 ur = unit(r);
                VuVec2 ud = unit(dv);
                float c = ur.x * ud.x + ur.y * ud.y;
                // Rounding can push the dot product just past 1, where acosf returns NaN.
                c = c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c);
                float a = acosf(c);
                // acosf gives no sign, so the cross product supplies it. A finger 0.4 radians to
                // the positive side adds 0.2 to the target. On the landing frame both directions
                // match, so a touch that goes on to grab a body leaves the aim practically
                // unmoved.
                if (!(r.x * dv.y - r.y * dv.x > 0.0f))
                    a = -a;
                truck.targetAngle += 0.5f * a;
            }
        }
    }

    truck.aimHandleHeld = grabEmitterAngle != -1;
    truck.boomHandleHeld = grabEmitter != -1;

    bool dragging = false;
    for (int i = 0; i < Device::MAX_TOUCHES; i++)
    {
        if (input.touchActive[i])
        {
            VuVec2 w = worldPoint(input, i);
            if (gGrabConvex[i])
            {
                if (gGrabConvexJoint[i])
                    gGrabConvexJoint[i]->SetTarget(b2Vec2(w.x, w.y));
                dragging = true;
            }
            else if (i < input.touchCount && input.touchPressed[i])
            {
                grabBody(i, w);
            }
        }
        else if (gGrabConvex[i])
        {
            endGrab(i);
        }
    }

    // Dragging a body overrides both the water button and the space key.
    if (dragging)
        truck.emitting = false;
    else
        truck.emitting = emitTouch != -1 || (gInput && gInput->isKeyDown(KEY_SPACE));
}

float TouchControl::boomHeightInReach(float height)
{
    // With gCropY at 1 the range is -0.9 to 0.9, so a height of 0.95 comes back as 0.9.
    float lo = BOOM_EDGE_MARGIN - gCropY;
    float hi = gCropY - BOOM_EDGE_MARGIN;
    return height < lo ? lo : (height > hi ? hi : height);
}

void TouchControl::grabBody(int slot, VuVec2 const& w)
{
    if (!gWorld)
        return;
    Handle* handle = nullptr;
    Body* body = gWorld->findBody(w, &handle);
    gGrabConvex[slot] = body;
    if (!body)
        return;
    body->grabbed = true;
    gGrabHandle[slot] = handle;
    // This touch may have been given the aim role earlier in update; it would otherwise turn the
    // aim while dragging.
    if (grabEmitterAngle == slot)
        grabEmitterAngle = -1;
    if (handle)
        handle->grabbed = true;

    // The grab still stands without a joint, which is why update and endGrab check the joint for
    // null.
    if (!gPhysWorld || !gStaticPhysBody || !body->physBody)
        return;
    float mass = grabMass(body->physBody);
    float omega = 2.0f * VU_PI * GRAB_FREQUENCY;
    b2MouseJointDef def;
    def.bodyA = gStaticPhysBody;
    def.bodyB = body->physBody;
    def.collideConnected = false;
    // Box2D also takes this first target as the anchor on the body, so the touched spot, not the
    // centre, follows the finger.
    def.target = b2Vec2(w.x, w.y);
    def.maxForce = GRAB_FORCE_PER_MASS * mass;
    // As b2LinearStiffness with the ground's zero mass, but from the mass
    // taken above.
    def.stiffness = mass * omega * omega;
    def.damping = 2.0f * mass * GRAB_DAMPING_RATIO * omega;
    gGrabConvexJoint[slot] = (b2MouseJoint*)gPhysWorld->CreateJoint(&def);
}

void TouchControl::stepPhysics()
{
    // The step runs before the ticks, so a static body grabbed this frame, which turns dynamic in
    // its tick, first moves in the next frame's step.
    if (gPhysWorld)
        gPhysWorld->Step(PHYSICS_STEP, VELOCITY_ITERATIONS, POSITION_ITERATIONS);
    if (!gWorld)
        return;
    for (int i = 0; i < gWorld->bodies.getCount(); i++)
        gWorld->bodies[i]->tick();
}
