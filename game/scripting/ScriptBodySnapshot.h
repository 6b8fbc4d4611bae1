#pragma once

#include <box2d/b2_math.h>

class Body;

// The velocities of every body as the water's step started. The simulation
// thread pushes dynamic bodies until the step is done, so a script that asks
// for a velocity meanwhile is answered from here. Main thread only.

// Notes the velocities of gWorld's bodies; the step's start calls it.
void snapshotBodyVelocities();

// The body's velocity as noted while a step runs (the changes are held),
// else the live one. False for a body without a physics body.
bool getBodyVelocity(Body const* body, b2Vec2& linear, float& angular);
