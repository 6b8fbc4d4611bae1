/*
 * Runs a subclass's run() on a detached thread and tracks its life through two atomic flags. start
 * sets mRunning, the entry point clears it after run() returns, and wait polls it because a
 * detached thread cannot be joined.
 */
#include "base/VuThread.h"

#include "base/VuDebug.h"
#include "base/VuMemoryBarrier.h"
#include "base/VuString.h"

#include <sched.h>
#include <unistd.h>

static std::atomic<unsigned> sStartedCount(0);

VuThread::VuThread()
    : mThread(0)
    , mQuit(false)
    , mRunning(false)
{
}

VuThread::~VuThread()
{
}

void VuThread::start(unsigned long stackSize)
{
    mQuit = false;
    // Set before the thread exists: a wait() right after start() must not slip through, and a
    // quick run() must not have its cleared flag set again.
    mRunning = true;

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attr, stackSize);
    int result = pthread_create(&mThread, &attr, VuThreadEntryPoint, this);
    pthread_attr_destroy(&attr);

    // No run() will ever clear the flag, so wait() must not spin on it.
    if (result != 0)
    {
        mThread = 0;
        mRunning = false;
        return;
    }
    if (!isIdle())
        sStartedCount++;
}

unsigned VuThread::getStartedCount()
{
    return sStartedCount;
}

void VuThread::signalQuit()
{
    mQuit = true;
    VuMemoryBarrier();
}

bool VuThread::shouldQuit() const
{
    return mQuit;
}

void VuThread::wait()
{
    while (mRunning)
    {
        sched_yield();
        usleep(0);
    }
}

bool VuThread::isRunning() const
{
    return mRunning;
}

void VuThread::sleep(float seconds)
{
    usleep((useconds_t)(seconds * 1000000.0f));
}

pthread_t VuThread::getCurrentThreadId()
{
    return pthread_self();
}

void* VuThreadEntryPoint(void* thread)
{
    VuThread* self = static_cast<VuThread*>(thread);
    pthread_cleanup_push(VuThreadCancelHandler, thread);
    self->run();
    // This is the last touch of the object, as an owner in wait() may go on to destroy it.
    self->mRunning = false;
    // The 0 drops the handler without calling it.
    pthread_cleanup_pop(0);
    return nullptr;
}

void VuThreadCancelHandler(void* thread)
{
    VuDebug::printLine(VuString("Thread ") + thread + "canceled");
}
