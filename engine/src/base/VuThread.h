#pragma once

#include <atomic>
#include <pthread.h>

// A detached POSIX thread running a subclass's run(). It is stopped
// cooperatively: the owner calls signalQuit(), run() polls shouldQuit(), and
// wait() spins until run() has returned. Threads are never joined or cancelled.
class VuThread
{
public:
    VuThread();
    virtual ~VuThread();

    void start(unsigned long stackSize);
    void signalQuit();
    bool shouldQuit() const;
    void wait();
    bool isRunning() const;

    static void sleep(float seconds);
    static pthread_t getCurrentThreadId();

    // Threads started in this process so far, idle ones aside: the tests
    // tell by it which of them start threads, and so must run under
    // ThreadSanitizer.
    static unsigned getStartedCount();

protected:
    virtual void run() = 0;
    // A thread started for form's sake, whose run() returns at once, shares
    // nothing with the threads around it.
    virtual bool isIdle() const { return false; }

private:
    friend void* VuThreadEntryPoint(void* thread);

    VuThread(VuThread const&) = delete;
    VuThread& operator=(VuThread const&) = delete;

    pthread_t mThread;
    std::atomic<bool> mQuit;
    std::atomic<bool> mRunning;
};

void* VuThreadEntryPoint(void* thread);
void VuThreadCancelHandler(void* thread);
