#pragma once

// The real time the game reads: the start-up wait of frame 20, the
// per-frame gWallClock (the scripts' "time") and the time a script's
// entries take. Everything goes through these so that a test can drive the
// clock without sleeping; the game itself never changes the seam.
struct WallClockSeam
{
    float (*read)();              // seconds since the last reset
    void (*reset)();              // starts the count again at 0
    void (*sleep)(float seconds); // the waiting thread gives up the time
    // Seconds on a clock that is never reset and never goes back, in full
    // precision however long the game runs: what work is timed with.
    double (*monotonic)();
};

// By default gWallClockTimer and VuThread::sleep.
extern WallClockSeam gWallClockSeam;
WallClockSeam defaultWallClock();

float readWallClock();
void resetWallClock();
void sleepWallClock(float seconds);
double readMonotonicClock();
