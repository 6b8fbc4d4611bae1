/*
 * Holds a pthread mutex on the heap, made recursive at construction, so the header needs no
 * pthread types.
 */
#include "base/VuMutex.h"

#include "base/VuMemory.h"

#include <pthread.h>

struct VuMutexData
{
    pthread_mutex_t mMutex;
};

VuMutex::VuMutex()
    : mData(new (VU_MEM_DEFAULT) VuMutexData)
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&mData->mMutex, &attr);
    // The initialised mutex no longer depends on the attributes, so they can go.
    pthread_mutexattr_destroy(&attr);
}

VuMutex::~VuMutex()
{
    pthread_mutex_destroy(&mData->mMutex);
    VU_DELETE(mData);
}

void VuMutex::lock()
{
    pthread_mutex_lock(&mData->mMutex);
}

void VuMutex::unlock()
{
    pthread_mutex_unlock(&mData->mMutex);
}
