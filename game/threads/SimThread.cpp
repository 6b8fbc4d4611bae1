#include "game/threads/SimThread.h"

#include "base/VuTimer.h"
#include "game/FrameProfile.h"
#include "game/Globals.h"
#include "game/fluid/Fluid.h"
#include "game/scripting/ScriptBodySnapshot.h"
#include "game/threads/FluidContacts.h"
#include "game/threads/PhysicsQueue.h"

namespace
{
// Where the current step stands, as the main thread sees it.
enum
{
    STEP_IDLE,
    STEP_STARTED,
    STEP_QUERIES_DONE
};

// The worker's step after setupParticles and the contact queries.
void solveAndIntegrate(Fluid* fluid)
{
    fluid->solveFluid();
    solveContacts();
    fluid->solveFluid();
    solveContacts();
    fluid->integrateFluid();
}

} // namespace

SimThread::SimThread() : stepState(STEP_IDLE)
{
}

SimThread::~SimThread()
{
}

void SimThread::quit()
{
    signalQuit();
    startCondition.signal();
    wait();
}

void SimThread::run()
{
    while (!shouldQuit())
    {
        startCondition.wait();
        if (shouldQuit())
            break;
        double t0 = VuTimer::getMonotonicSeconds();
        Fluid* fluid = gFluid;
        fluid->setupParticles();
        queryContacts();
        queriesDone.signal();
        solveAndIntegrate(fluid);
        // Counted before the signal, so the main thread reads it after.
        gFrameProfile.simStep = gFrameProfile.simStep + (VuTimer::getMonotonicSeconds() - t0);
        stepDone.signal();
    }
}

void startFluidStep()
{
    if (!gFluid || isFluidStepRunning())
        return;
    // Body changes wait for finishFluidStep with or without a worker, and
    // scripts read the velocities of this moment, so that the frame's
    // results do not depend on the worker count.
    snapshotBodyVelocities();
    holdPhysicsChanges();
    // Indices in the snapshot match the live arrays: the dead are already
    // gone and the truck has emitted.
    gFluid->takeSnapshot();
    if (gSimThread)
    {
        gSimThread->stepState = STEP_STARTED;
        gSimThread->startCondition.signal();
    }
    // The spray is collided here with or without a worker: it draws random
    // numbers, and the script and the dudes that follow draw from the same
    // stream, so doing it later without a worker would be another game.
    simCollide();
}

void waitFluidQueries()
{
    if (!gSimThread || gSimThread->stepState != STEP_STARTED)
        return;
    gSimThread->queriesDone.wait();
    gSimThread->stepState = STEP_QUERIES_DONE;
}

void finishFluidStep()
{
    if (isFluidStepRunning())
    {
        // Both signals are consumed, so none is left over for the next step.
        if (gSimThread->stepState == STEP_STARTED)
            gSimThread->queriesDone.wait();
        gSimThread->stepDone.wait();
        gSimThread->stepState = STEP_IDLE;
    }
    // The inline step keeps its snapshot until here too, so the fire reads
    // the same water with or without a worker.
    if (gFluid)
        gFluid->releaseSnapshot();
    applyPhysicsChanges();
}

void runInlineFluidStep()
{
    Fluid* fluid = gFluid;
    if (!fluid || isFluidStepRunning())
        return;
    // The worker's share of the step; startFluidStep already took the
    // snapshot and collided the spray, as it does beside a worker, and
    // finishFluidStep ends the snapshot.
    fluid->setupParticles();
    queryContacts();
    solveAndIntegrate(fluid);
}

bool isFluidStepRunning()
{
    return gSimThread && gSimThread->stepState != STEP_IDLE;
}
