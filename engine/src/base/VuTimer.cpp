#include "base/VuTimer.h"

#include <time.h>

namespace
{
void readClock(long long& seconds, long long& microseconds)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    seconds = (long long)now.tv_sec;
    microseconds = (long long)(now.tv_nsec / 1000);
}
}

VuTimer::VuTimer()
{
    reset();
}

void VuTimer::reset()
{
    readClock(mSeconds, mMicroseconds);
}

float VuTimer::getTime() const
{
    long long seconds;
    long long microseconds;
    readClock(seconds, microseconds);
    return getTimeBetween(mSeconds, mMicroseconds, seconds, microseconds);
}

double VuTimer::getMonotonicSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

long long VuTimer::getTicksPerSecond()
{
    return 1000000;
}

float VuTimer::getTimeBetween(long long fromSeconds, long long fromMicroseconds,
                              long long toSeconds, long long toMicroseconds)
{
    long long ticks = (toSeconds - fromSeconds) * 1000000 + (toMicroseconds - fromMicroseconds);
    return (float)((double)ticks * 1e-6);
}
