#pragma once

#include "base/VuCondition.h"
#include "base/VuThread.h"

// The simulation worker: one fluid step of gFluid per start signal
// (neighbours, body contact queries, two solver passes with contacts,
// integration). It signals queriesDone once the physics world is no longer
// queried and stepDone at the end. Started by startWorkerThreads (Workers.h)
// when there is at least one worker thread; the frame driver talks to it
// only through the hand-off functions below.
class SimThread : public VuThread
{
public:
    SimThread();
    ~SimThread() override;

    // Stops the loop: it leaves at the next start signal, which this gives,
    // and the call returns once run() has returned (see stopWorkerThreads).
    void quit();

    VuCondition startCondition;
    VuCondition queriesDone;
    VuCondition stepDone;

    // Main thread's note of how far the current step has been collected:
    // 0 idle, 1 started, 2 queries done.
    int stepState;

protected:
    void run() override;
};

// The frame driver's hand-off to the fluid step, main thread only. Each call
// works with or without gSimThread. In a frame that is not paused:
// startFluidStep after the truck has emitted; runInlineFluidStep after the
// dudes, huts and rocks when there is no gSimThread; waitFluidQueries before
// the fire; finishFluidStep after it. Paused frames call none of them.
//
// From the start of the step to finishFluidStep the main thread reads
// particles through the fluid's snapshot (inFluid, collideFluid and
// updateSpray do so by themselves); it changes physics bodies only through
// requestPhysicsChange, which holds them until finishFluidStep with or
// without a worker.

// The body velocities noted and body changes held, the snapshot of the
// particles, the start signal when there is a worker, then simCollide on this
// thread: the same random draws in the same order whatever the worker count.
void startFluidStep();
// Waits until the worker no longer queries the physics world.
void waitFluidQueries();
// Waits for the end of the step (and for the queries when that wait was
// skipped), ends the snapshot (also the inline step's) and applies the
// queued physics changes.
void finishFluidStep();
// The worker's share of the step on this thread, with the same results as
// on the worker.
void runInlineFluidStep();

// Whether a step was started on the worker and not yet finished.
bool isFluidStepRunning();
