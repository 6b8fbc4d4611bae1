#pragma once

// Changes of physics bodies and their Convex records (transforms, fixtures,
// filters, types, velocities, creation, destruction) asked for while the
// simulation thread steps the water. That thread reads the bodies' pieces
// and writes the velocities of dynamic bodies until its step is done, so
// such a change is kept here and applied on the main thread right after the
// step-done wait, in the order asked; with no step running it is applied at
// once. Main thread only.

typedef void (*PhysicsChangeFn)(void* object, float const* args);

enum
{
    PHYSICS_CHANGE_ARGS = 4,
    // The changes a level's script may have waiting for one step's end. The
    // shipped scripts ask for one or two a frame, and a script that moved
    // every body of a level in every frame would ask for some dozens; past
    // this a script only floods the step's end, which runs outside its
    // budget's fence.
    MAX_SCRIPT_PHYSICS_CHANGES = 256
};

// Runs fn(object, args) now when no step runs, else after the step. args are
// copied; the object must live until then (see cancelPhysicsChanges).
void requestPhysicsChange(PhysicsChangeFn fn, void* object, float a0 = 0.0f, float a1 = 0.0f, float a2 = 0.0f,
                          float a3 = 0.0f);

// As requestPhysicsChange, for a change a level's script asked for: while a
// step runs, at most MAX_SCRIPT_PHYSICS_CHANGES of them wait. One past that
// is refused: false, and nothing is done or kept.
bool requestScriptPhysicsChange(PhysicsChangeFn fn, void* object, float a0 = 0.0f, float a1 = 0.0f, float a2 = 0.0f,
                                float a3 = 0.0f);

// Drops the changes still queued for an object that is going away.
void cancelPhysicsChanges(void* object);

// Whether a step runs on the simulation thread, so that changes are queued.
bool isSimStepRunning();

// Changes waiting for the end of the step.
int getPendingPhysicsChanges();

// The hand-off calls these: from the start signal on changes are queued;
// after the step-done wait they are applied and the queue is emptied.
void holdPhysicsChanges();
void applyPhysicsChanges();
