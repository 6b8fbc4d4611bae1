#include "game/WallClock.h"

#include "base/VuThread.h"
#include "game/Globals.h"

#include <time.h>

namespace
{
float readTimer()
{
    return gWallClockTimer.getTime();
}

void resetTimer()
{
    gWallClockTimer.reset();
}

void sleepThread(float seconds)
{
    VuThread::sleep(seconds);
}

double readMonotonic()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}
} // namespace

WallClockSeam defaultWallClock()
{
    return WallClockSeam{ readTimer, resetTimer, sleepThread, readMonotonic };
}

WallClockSeam gWallClockSeam = defaultWallClock();

float readWallClock()
{
    return gWallClockSeam.read ? gWallClockSeam.read() : readTimer();
}

void resetWallClock()
{
    if (gWallClockSeam.reset)
        gWallClockSeam.reset();
    else
        resetTimer();
}

void sleepWallClock(float seconds)
{
    if (gWallClockSeam.sleep)
        gWallClockSeam.sleep(seconds);
    else
        sleepThread(seconds);
}

double readMonotonicClock()
{
    return gWallClockSeam.monotonic ? gWallClockSeam.monotonic() : readMonotonic();
}
