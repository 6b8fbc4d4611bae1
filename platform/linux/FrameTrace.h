#pragma once

#include "base/VuString.h"

#include <chrono>
#include <cstdio>

// The headless run's per-frame record, one line a frame drawn, words split
// by single spaces:
//   frame state world level particles-used particles-alive fires-burning huts-burnt last-score wall-ms
// The state by name (MENU, OPTIONS, MORE, PLAY, PAUSE, CLEARED, FAILED,
// SCRIPTED; NONE before start-up); a fact whose object the game has not
// made yet reads "-". wall-ms is the wall-clock time in milliseconds since
// the line before (the first frame's own time, for the first line, so that
// start-up is not counted), so that a window's frame rate can be read from
// outside the program.
class FrameTrace
{
public:
    FrameTrace();
    ~FrameTrace();

    // False (logged) when the file cannot be created.
    bool open(char const* path);
    // Called as each frame starts; the first one starts the clock.
    void startFrame();
    void write(int frame);
    // False (logged) when the file could not be written whole.
    bool close();

    // The line's facts, without its wall time.
    static VuString line(int frame);
    static char const* stateName(int state);

private:
    FILE* mFile;
    bool mFailed;
    bool mStarted;
    std::chrono::steady_clock::time_point mLast; // the line before, or the first frame's start
};
