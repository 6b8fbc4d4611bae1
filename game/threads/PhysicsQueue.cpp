#include "game/threads/PhysicsQueue.h"

#include "base/VuArray.h"

#include <atomic>

namespace
{

struct PhysicsChange
{
    PhysicsChangeFn fn;
    void* object;
    float args[PHYSICS_CHANGE_ARGS];
};

// Grown once to the largest number of changes a step has seen; after that
// queueing allocates nothing.
VuArray<PhysicsChange, 32> sChanges;
std::atomic<bool> sHolding(false);
// Of the changes waiting, those a script asked for.
int sScriptChanges = 0;

} // namespace

void requestPhysicsChange(PhysicsChangeFn fn, void* object, float a0, float a1, float a2, float a3)
{
    if (!fn)
        return;
    float args[PHYSICS_CHANGE_ARGS] = {a0, a1, a2, a3};
    if (!sHolding.load())
    {
        fn(object, args);
        return;
    }
    PhysicsChange change;
    change.fn = fn;
    change.object = object;
    for (int i = 0; i < PHYSICS_CHANGE_ARGS; i++)
        change.args[i] = args[i];
    sChanges.add(change);
}

bool requestScriptPhysicsChange(PhysicsChangeFn fn, void* object, float a0, float a1, float a2, float a3)
{
    if (sHolding.load())
    {
        if (sScriptChanges >= MAX_SCRIPT_PHYSICS_CHANGES)
            return false;
        sScriptChanges++;
    }
    requestPhysicsChange(fn, object, a0, a1, a2, a3);
    return true;
}

void cancelPhysicsChanges(void* object)
{
    // Emptied in place, so that a change being applied may cancel later ones.
    for (PhysicsChange& change : sChanges)
    {
        if (change.object == object)
            change.fn = nullptr;
    }
}

bool isSimStepRunning()
{
    return sHolding.load();
}

int getPendingPhysicsChanges()
{
    int pending = 0;
    for (PhysicsChange const& change : sChanges)
    {
        if (change.fn)
            pending++;
    }
    return pending;
}

void holdPhysicsChanges()
{
    sHolding.store(true);
}

void applyPhysicsChanges()
{
    sHolding.store(false);
    // A change may ask for further changes, which run at once now that the
    // hold is released, or cancel queued ones.
    for (int i = 0; i < sChanges.getCount(); i++)
    {
        PhysicsChange change = sChanges[i];
        if (change.fn)
            change.fn(change.object, change.args);
    }
    sChanges.clear();
    sScriptChanges = 0;
}
