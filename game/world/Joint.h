#pragma once

#include "base/VuVec2.h"

class Body;
class VuAudioBuffer;
class VuAudioChannel;

// A revolute (hinge) joint between two bodies, or a body and the static
// ground, with a looping creak that follows the relative spin of the two.
// The physics joint belongs to the physics world and goes away with either
// physics body; the joint keeps no handle to it.
class Joint
{
public:
    Joint();
    ~Joint();

    // Start-up: the creak sound.
    static void sInit();

    // Stores the ends (null is the ground) and anchors (local to each end,
    // world for the ground) and connects.
    void initRevolute(Body* body0, Body* body1, VuVec2 const& point0, VuVec2 const& point1);

    // Creates the physics joint and, when exactly one end moves, the creak.
    void connect();
    // Gives the creak channel back.
    void disconnect();

    // Once a frame: creak pitch and loudness from the relative spin.
    void update();

    Body* body0;
    VuVec2 point0;
    Body* body1;
    VuVec2 point1;
    VuAudioChannel* channel;

    static VuAudioBuffer* sSnd;

private:
    Joint(Joint const&) = delete;
    Joint& operator=(Joint const&) = delete;
};
