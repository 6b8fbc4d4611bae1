#pragma once

#include "base/VuCondition.h"
#include "base/VuThread.h"

// The simulation worker: one fluid step of gFluid per start signal
// (neighbours, body contact queries, two solver passes with contacts,
// integration). It signals queriesDone once the physics world is no longer
// queried and stepDone at the end. Created by gameInit when there is at
// least one worker thread; the frame driver talks to it only through the
// hand-off functions below.
class SimThread : public VuThread
{
public:
    SimThread();
    ~SimThread() override;

    // Stops the loop: it leaves at the next start signal, which this gives,
    // and the call returns once run() has returned. The game never stops
    // its workers; tests and the shutdown of a host program do.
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

// Worker threads for a processor count: 2 with more than two processors, 1
// with two, none with one.
int workerThreadCountFor(int processorCount);

// How a worker thread is started: true when it runs. The default starts it
// with the given stack; tests put a failing one here.
typedef bool (*WorkerStartFn)(VuThread& thread, unsigned long stackSize);
bool startWorkerThread(VuThread& thread, unsigned long stackSize);
extern WorkerStartFn gWorkerStart;

// Sets gWorkerThreadCount and creates and starts gSimThread (one or more
// workers) and gDrawThread (two), each with a 1 MiB stack. gFluid must be
// built threaded when the count is above 0. A worker that does not start is
// logged and dropped, with gWorkerThreadCount lowered to what runs (a draw
// worker is not started without a simulation worker).
void startWorkerThreads(int count);

// Collects a step or mesh pass still running, then stops and destroys the
// workers.
void stopWorkerThreads();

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
