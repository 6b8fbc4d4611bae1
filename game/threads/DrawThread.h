#pragma once

#include "base/VuCondition.h"
#include "base/VuThread.h"

// The mesh worker: one Fluid::computeMesh of gFluid per start signal, from
// the render copies into the client-side sprite batches (no GL call), then
// meshDone. Started by startWorkerThreads (Workers.h) when there are two
// worker threads.
class DrawThread : public VuThread
{
public:
    DrawThread();
    ~DrawThread() override;

    // Stops the loop as SimThread::quit does.
    void quit();

    VuCondition startCondition;
    VuCondition meshDone;

    // Main thread's note that a pass was started and not yet waited for.
    bool meshPending;

protected:
    void run() override;
};

// The frame driver's hand-off to the mesh pass, main thread only; both work
// with or without gDrawThread.
//
// Render copies of the particles; with a draw thread, the batches are opened
// and the mesh pass starts on it.
void startFluidMesh();
// Just before the water is drawn, every frame: waits for the mesh (or, with
// no draw thread, opens the batches and makes it here), then closes the
// batches.
void finishFluidMesh();

// Whether a mesh pass runs on the draw thread.
bool isFluidMeshRunning();
