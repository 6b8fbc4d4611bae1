#pragma once

// The real time the game reads: the start-up wait of frame 20 and the
// per-frame gWallClock (the scripts' "time"). Everything goes through these
// so that a test can drive the clock without sleeping; the game itself
// never changes the seam.
struct WallClockSeam
{
    float (*read)();              // seconds since the last reset
    void (*reset)();              // starts the count again at 0
    void (*sleep)(float seconds); // the waiting thread gives up the time
};

// By default gWallClockTimer and VuThread::sleep.
extern WallClockSeam gWallClockSeam;
WallClockSeam defaultWallClock();

float readWallClock();
void resetWallClock();
void sleepWallClock(float seconds);
