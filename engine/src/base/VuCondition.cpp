/*
 * Builds an auto-reset event from a pthread condition, a mutex and a flag. The flag carries the
 * signal and is touched under the mutex, so a signal sent before wait() is not lost.
 */
#include "base/VuCondition.h"

#include "base/VuMemory.h"

#include <pthread.h>

struct VuConditionData
{
    pthread_cond_t mCondition;
    pthread_mutex_t mMutex;
    bool mSignalled;
};

VuCondition::VuCondition()
    : mData(new (VU_MEM_DEFAULT) VuConditionData)
{
    pthread_cond_init(&mData->mCondition, nullptr);
    pthread_mutex_init(&mData->mMutex, nullptr);
    mData->mSignalled = false;
}

VuCondition::~VuCondition()
{
    pthread_mutex_destroy(&mData->mMutex);
    pthread_cond_destroy(&mData->mCondition);
    VU_DELETE(mData);
}

void VuCondition::signal()
{
    pthread_mutex_lock(&mData->mMutex);
    mData->mSignalled = true;
    // Wakes all waiters, but the first to retake the mutex clears the flag and the others go back
    // to sleep.
    pthread_cond_broadcast(&mData->mCondition);
    pthread_mutex_unlock(&mData->mMutex);
}

void VuCondition::wait()
{
    pthread_mutex_lock(&mData->mMutex);
    // Wake-ups can be spurious, and with several waiters another one may have
    // taken the signal first.
    while (!mData->mSignalled)
    {
        pthread_cond_wait(&mData->mCondition, &mData->mMutex);
    }
    mData->mSignalled = false;
    pthread_mutex_unlock(&mData->mMutex);
}
