#pragma once

#include "base/VuVec2.h"
#include "game/Device.h"

class Truck;

// Turns the touch slots into the player's actions while a level is played:
// holding the water button sprays, a touch landing near the nozzle raises
// or lowers the boom, any other touch turns the aim, and a touch landing on
// a grab handle drags that handle's body with a mouse joint (the per-slot
// grabs live in gGrabConvex, gGrabConvexJoint and gGrabHandle; releaseBody
// ends them from outside). The frame driver runs update and then
// stepPhysics once per frame in play, after the simulation thread's step is
// done (the joints and bodies change here), and dropRoles in every other
// frame. Main thread only.
class TouchControl
{
public:
    TouchControl();

    // Outside play: the water, boom and aim roles end; body grabs stay.
    void dropRoles();

    // Assigns the roles of new touches and drives the truck's wishes and the
    // body drags from this frame's input. waterButton is the world position
    // of the on-screen water button.
    void update(Device::Input const& input, Truck& truck, VuVec2 const& waterButton);

    // The frame's one physics step, then every body's tick.
    static void stepPhysics();

    // A boom height held to what a drag can reach, a tenth inside the
    // view's top and bottom edges. Every input that moves the boom holds its
    // target here, so that none of them winds it up past what the others
    // can bring back at once.
    static float boomHeightInReach(float height);

    int emitTouch;                 // slot holding the water button, -1 none
    int grabEmitter;               // slot dragging the boom, -1 none
    VuVec2 grabEmitterPoint;       // where it landed, in the nozzle's frame
    int grabEmitterAngle;          // slot turning the aim, -1 none
    VuVec2 grabEmitterAnglePoint;  // where it landed, in the nozzle's frame

private:
    void grabBody(int slot, VuVec2 const& w);
};
