#pragma once

#include <atomic>

// Seconds spent in the parts of the frames, summed since the last reset,
// for the whole-frame benchmark. Each part is read around its call with
// VuTimer::getMonotonicSeconds: a few clock reads a frame.
struct FrameProfile
{
    double script;        // the level script's tick
    double actors;        // dudes, huts, rocks and the fire
    double touchPhysics;  // touch control, the physics step and the body ticks
    double scene;         // renderScene: drawing submitted to GL
    std::atomic<double> simStep; // the fluid step, on the worker or inline
    int frames;
};

extern FrameProfile gFrameProfile;

void resetFrameProfile();
