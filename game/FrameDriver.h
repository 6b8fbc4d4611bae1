#pragma once

#include "game/TouchControl.h"

// What the frame driver keeps from one frame to the next (gFrameDriver).
// Main thread only.
class FrameDriver
{
public:
    FrameDriver();

    // Back to the values before the first frame.
    void reset();

    bool unloadSplash;  // the loading image is still to be released (frame 20)
    float winTimer;     // seconds the level has been free of fire
    bool freeze;        // the developer's freeze key: gPaused in play; dropped when play stops
    TouchControl touchControl;
};

extern FrameDriver gFrameDriver;
