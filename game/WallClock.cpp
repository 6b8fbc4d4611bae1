/*
 * Routes each clock call through gWallClockSeam, a table of function pointers that starts out
 * filled with the real timer functions. A null entry falls back to the real function, so a test
 * can replace just some of them.
 */
#include "game/WallClock.h"

#include "base/VuThread.h"
#include "base/VuTimer.h"
#include "game/Globals.h"

namespace
{
// A plain function, because a member call on gWallClockTimer cannot be stored in the seam's
// pointer.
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
} // namespace

WallClockSeam defaultWallClock()
{
    return WallClockSeam{ readTimer, resetTimer, sleepThread, VuTimer::getMonotonicSeconds };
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
    return gWallClockSeam.monotonic ? gWallClockSeam.monotonic() : VuTimer::getMonotonicSeconds();
}
