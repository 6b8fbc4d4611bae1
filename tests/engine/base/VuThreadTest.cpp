/*
 * Checks threads, the recursive mutex and the condition by running real threads against each
 * other. Test bodies are handed to a small thread class as functions, and atomic flags tell the
 * main thread how far the other has come. Locals captured by reference are shared with the running
 * thread, so the tests call wait() before these go out of scope. Short sleeps give wrong behaviour
 * time to appear.
 */
#include "base/VuCondition.h"
#include "base/VuDebug.h"
#include "base/VuDebugStream.h"
#include "base/VuMemory.h"
#include "base/VuMutex.h"
#include "base/VuThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdio.h>
#include <string>

namespace
{
class FunctionThread : public VuThread
{
public:
    // The body receives the thread itself, so it can ask shouldQuit() of the object that runs it;
    // the using line below makes that call reachable from the tests.
    explicit FunctionThread(std::function<void(FunctionThread&)> body)
        : mBody(body)
    {
    }

    using VuThread::shouldQuit;

protected:
    void run() override
    {
        mBody(*this);
    }

private:
    std::function<void(FunctionThread&)> mBody;
};

void spinUntil(std::atomic<bool> const& flag)
{
    while (!flag)
    {
        // Gives up the processor between looks. There is no time limit, so a flag that is never
        // set hangs the test.
        VuThread::sleep(0.0f);
    }
}

class CaptureStream : public VuDebugStream
{
public:
    void print(char const* text) override
    {
        mText += text;
        ++mCalls;
    }
    std::string mText;
    int mCalls = 0;
};

// Started for form's sake, like the sound manager's thread.
class IdleThread : public VuThread
{
protected:
    void run() override {}
    // Being idle keeps a start out of getStartedCount(), although the thread is started and waited
    // for like others.
    bool isIdle() const override { return true; }
};

const unsigned long kStack = 1048576;
}

TEST(VuThread, RunsAndStopsWhenAskedToQuit)
{
    std::atomic<int> loops(0);
    FunctionThread thread([&](FunctionThread& self) {
        while (!self.shouldQuit())
        {
            ++loops;
            VuThread::sleep(0.0f);
        }
    });
    thread.start(kStack);
    // Waits for the first loop, so that quitting is tested on a body already running and not on
    // one yet to begin.
    while (loops == 0)
    {
        VuThread::sleep(0.0f);
    }
    EXPECT_FALSE(thread.shouldQuit());
    thread.signalQuit();
    thread.wait();
    EXPECT_FALSE(thread.isRunning());
    EXPECT_TRUE(thread.shouldQuit());
}

TEST(VuThread, WaitReturnsAtOnceWithoutAThread)
{
    bool ran = false;
    FunctionThread never([&](FunctionThread&) { ran = true; });
    never.wait();
    EXPECT_FALSE(never.isRunning());

    // A stack no machine can map: creation fails, and wait must not spin on a
    // run() that never began.
    FunctionThread failed([&](FunctionThread&) { ran = true; });
    failed.start(1ul << 50);
    EXPECT_FALSE(failed.isRunning());
    failed.wait();
    EXPECT_FALSE(ran);
}

TEST(VuThread, StartsAreCountedButForIdleOnesAndFailedOnes)
{
    // Other tests in the same process start threads too, so the count is compared with its value
    // here and not with zero.
    unsigned before = VuThread::getStartedCount();
    IdleThread idle;
    idle.start(kStack);
    idle.wait();
    EXPECT_EQ(VuThread::getStartedCount(), before);

    FunctionThread failed([](FunctionThread&) {});
    failed.start(1ul << 50);
    EXPECT_EQ(VuThread::getStartedCount(), before);

    FunctionThread busy([](FunctionThread&) {});
    busy.start(kStack);
    busy.wait();
    EXPECT_EQ(VuThread::getStartedCount(), before + 1);
}

TEST(VuThread, CancelHandlerNamesTheThread)
{
    CaptureStream stream;
    VuDebug::setPrintStream(&stream);
    int object = 0;
    VuThreadCancelHandler(&object);
    // The stream is a local, so it must be unhooked before it is destroyed. Other tests also
    // expect to find no stream set.
    VuDebug::setPrintStream(nullptr);

    char expected[64];
    snprintf(expected, sizeof(expected), "Thread %pcanceled\n", (void*)&object);
    EXPECT_EQ(stream.mText, expected);
    // The line must arrive in one call, so that output from other threads cannot come between its
    // parts.
    EXPECT_EQ(stream.mCalls, 1);
}

TEST(VuMutex, OwnerRelocksAndOthersWaitForTheLastUnlock)
{
    VuMutex mutex;
    mutex.lock();
    mutex.lock(); // a plain mutex would deadlock here

    std::atomic<bool> started(false);
    std::atomic<bool> locked(false);
    FunctionThread other([&](FunctionThread&) {
        started = true;
        mutex.lock();
        locked = true;
        mutex.unlock();
    });
    other.start(kStack);
    spinUntil(started);

    // Two locks need two unlocks: after this one the count is still 1 and the other thread must
    // stay blocked.
    mutex.unlock();
    VuThread::sleep(0.01f); // gives a wrongly released lock a chance to show
    EXPECT_FALSE(locked);
    mutex.unlock();
    other.wait();
    EXPECT_TRUE(locked);
}

TEST(VuCondition, SignalsBeforeAWaitCountAsOne)
{
    VuCondition condition;
    condition.signal();
    condition.signal();
    // Uses up the one signal remembered from the two calls, so the waiter below starts with none.
    condition.wait(); // remembered: returns at once

    std::atomic<bool> waiting(false);
    std::atomic<bool> signalled(false);
    std::atomic<bool> wokeAfterSignal(false);
    FunctionThread waiter([&](FunctionThread&) {
        waiting = true;
        condition.wait(); // the second signal was not kept: this blocks
        // The main thread sets signalled just before it signals, so this stores true when the wait
        // lasted until then and false if it returned early.
        wokeAfterSignal = signalled.load();
    });
    waiter.start(kStack);
    spinUntil(waiting);
    VuThread::sleep(0.01f); // lets a wrongly unblocked waiter run first

    signalled = true;
    condition.signal();
    waiter.wait();
    EXPECT_TRUE(wokeAfterSignal);
}

TEST(VuCondition, HandsWorkBackAndForth)
{
    VuCondition start;
    VuCondition done;
    int value = 0;
    FunctionThread worker([&](FunctionThread& self) {
        for (;;)
        {
            start.wait();
            if (self.shouldQuit())
            {
                break;
            }
            // Ordered by the signals alone, as the game's worker hand-over is.
            value = value + 1;
            done.signal();
        }
    });
    worker.start(kStack);
    for (int i = 0; i < 100; ++i)
    {
        start.signal();
        // The worker signals after it has changed value, so this wait is what makes the plain int
        // readable here without a lock.
        done.wait();
        EXPECT_EQ(value, i + 1);
    }
    // The quit request must come before the signal. In the other order the worker could wake, see
    // no request, raise value to 101 and wait for ever on start.
    worker.signalQuit();
    start.signal();
    worker.wait();
    EXPECT_EQ(value, 100);
}

TEST(VuMutex, RecordsComeFromTheCountedAllocator)
{
    int before = VuGetAllocationCount();
    {
        VuMutex mutex;
        VuCondition condition;
        // A mutex and a condition each take one counted block and give it back when destroyed.
        EXPECT_EQ(VuGetAllocationCount(), before + 2);
    }
    EXPECT_EQ(VuGetAllocationCount(), before);
}
