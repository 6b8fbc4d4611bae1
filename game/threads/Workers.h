#pragma once

class VuThread;

// The worker threads' lives: how many a device gets, starting them at the end
// of gameInit and stopping them for a host program's shutdown or a test. The
// workers themselves (SimThread, DrawThread) only know their own loop.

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
// workers. The game never stops its workers; tests and the shutdown of a
// host program do.
void stopWorkerThreads();
