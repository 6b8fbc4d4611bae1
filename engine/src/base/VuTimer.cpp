/*
 * Measures elapsed time as the difference of two monotonic readings.
 */
#include "base/VuTimer.h"

#include <time.h>

VuTimer::VuTimer()
{
    reset();
}

void VuTimer::reset()
{
    mStart = getMonotonicSeconds();
}

float VuTimer::getTime() const
{
    // Subtracting in double before narrowing keeps short intervals exact even when the clock
    // reading is large.
    return float(getMonotonicSeconds() - mStart);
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
    // From 10 s 900000 to 12 s 100000 gives 2000000 - 800000 = 1200000 ticks, or 1.2 seconds.
    long long ticks = (toSeconds - fromSeconds) * 1000000 + (toMicroseconds - fromMicroseconds);
    return (float)((double)ticks * 1e-6);
}
