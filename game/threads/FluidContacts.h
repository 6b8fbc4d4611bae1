#pragma once

#include "game/fluid/FluidTuning.h"
#include "game/threads/FluidContact.h"

#include <box2d/b2_world_callbacks.h>

// Water against the level's bodies. The physics world is asked once per
// occupied fluid hash cell for the fixtures near it; each fixture's Convex
// is tested against the cell's particles with the piece's world edge planes.
// Everything here works on gFluid and gPhysWorld.
//
// Threads: the particle queries and solveContacts run on the simulation
// thread (or inline on the main thread), the spray queries on the main
// thread at the same time. Both only read the physics world; solveContacts
// writes the velocities and awake state of dynamic bodies. The separating
// edge hint of a Convex is the one value both write; it is atomic and read
// once per particle.

// The contacts of the current step: written by the particle queries,
// read by solveContacts.
extern FluidContact gContacts[FLUID_MAX_CONTACTS];
extern int gContactCount;

// Particles of one cell of the fluid's particle hash against one fixture.
class Report : public b2QueryCallback
{
public:
    Report() : cell(0) {}
    bool ReportFixture(b2Fixture* fixture) override;

    int cell; // index into the particle hash's cells
};

// Spray droplets of one cell of the spray hash against one fixture:
// droplets inside a body die, whether or not the body collides with water.
class ReportSpray : public b2QueryCallback
{
public:
    ReportSpray() : cell(0) {}
    bool ReportFixture(b2Fixture* fixture) override;

    int cell; // index into the spray hash's cells
};

// Empties gContacts and queries every cell of the particle hash, in order.
void queryContacts();

// One impulse pass over gContacts, in order.
void solveContacts();

// The main thread's share of a fluid step: ageing and world-box kills, the
// spray update, then the spray queries.
void simCollide();
