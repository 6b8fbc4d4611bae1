#include "game/threads/Workers.h"

#include "game/GameLog.h"
#include "game/Globals.h"
#include "game/threads/DrawThread.h"
#include "game/threads/SimThread.h"

#include "base/VuMemory.h"

namespace
{
const unsigned long kStackSize = 1048576;

// Starts a worker through the seam; one that does not run is destroyed and
// null is returned, so nobody ever waits for it.
template <class T>
T* startWorker(char const* name)
{
    T* thread = new (VU_MEM_DEFAULT) T;
    if (thread && gWorkerStart(*thread, kStackSize))
        return thread;
    gameLog(VuString("Couldn't start the ") + name + " thread, running with fewer workers");
    VU_DELETE(thread);
    return nullptr;
}

template <class T>
void stopWorker(T*& thread)
{
    if (!thread)
        return;
    thread->quit();
    VU_DELETE(thread);
    thread = nullptr;
}
} // namespace

int workerThreadCountFor(int processorCount)
{
    if (processorCount > 2)
        return 2;
    if (processorCount == 2)
        return 1;
    return 0;
}

bool startWorkerThread(VuThread& thread, unsigned long stackSize)
{
    thread.start(stackSize);
    return thread.isRunning();
}

WorkerStartFn gWorkerStart = startWorkerThread;

void startWorkerThreads(int count)
{
    gWorkerThreadCount = count < 0 ? 0 : (count > 2 ? 2 : count);
    gSimThread = nullptr;
    gDrawThread = nullptr;
    // The mesh worker only ever runs beside a simulation worker.
    if (gWorkerThreadCount >= 1)
        gSimThread = startWorker<SimThread>("simulation");
    if (gWorkerThreadCount >= 2 && gSimThread)
        gDrawThread = startWorker<DrawThread>("draw");
    gWorkerThreadCount = gDrawThread ? 2 : (gSimThread ? 1 : 0);
}

void stopWorkerThreads()
{
    finishFluidStep();
    if (isFluidMeshRunning())
        finishFluidMesh();
    stopWorker(gSimThread);
    stopWorker(gDrawThread);
    gWorkerThreadCount = 0;
}
