#pragma once

struct VuMutexData;

// A recursive mutex: the thread holding it may lock it again and must unlock
// it as often.
class VuMutex
{
public:
    VuMutex();
    ~VuMutex();

    void lock();
    void unlock();

private:
    VuMutex(VuMutex const&) = delete;
    VuMutex& operator=(VuMutex const&) = delete;

    VuMutexData* mData;
};
