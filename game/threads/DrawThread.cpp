/*
 * Passes the fluid's mesh work to a worker and back: startFluidMesh unlocks gFluid and signals,
 * the worker computes, and finishFluidMesh waits and locks again. Without a worker,
 * finishFluidMesh computes the mesh itself.
 */
#include "game/threads/DrawThread.h"

#include "game/Globals.h"
#include "game/fluid/Fluid.h"
#include "game/threads/SimThread.h"

DrawThread::DrawThread() : meshPending(false)
{
}

DrawThread::~DrawThread()
{
}

void DrawThread::quit()
{
    signalQuit();
    // Wakes a loop waiting for work; run tests shouldQuit again after waking, so it leaves without
    // another mesh.
    startCondition.signal();
    wait();
}

void DrawThread::run()
{
    while (!shouldQuit())
    {
        startCondition.wait();
        if (shouldQuit())
            break;
        gFluid->computeMesh();
        meshDone.signal();
    }
}

void startFluidMesh()
{
    if (!gFluid || isFluidMeshRunning())
        return;
    // A snapshot an inline step left behind (finishFluidStep not called)
    // must not outlive the removal of the dead that follows.
    if (!isFluidStepRunning())
        gFluid->releaseSnapshot();
    gFluid->computeRenderParticles();
    if (gDrawThread)
    {
        gFluid->unlock();
        gDrawThread->meshPending = true;
        gDrawThread->startCondition.signal();
    }
}

void finishFluidMesh()
{
    if (!gFluid)
        return;
    if (isFluidMeshRunning())
    {
        gDrawThread->meshDone.wait();
        gDrawThread->meshPending = false;
    }
    else if (!gDrawThread)
    {
        gFluid->unlock();
        gFluid->computeMesh();
    }
    gFluid->lock();
}

bool isFluidMeshRunning()
{
    // Stays true after the worker has finished, until finishFluidMesh has waited for meshDone.
    return gDrawThread && gDrawThread->meshPending;
}
