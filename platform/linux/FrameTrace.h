#pragma once

#include "base/VuString.h"

#include <chrono>
#include <cstdio>

// The program's per-frame record, one line for each frame the game ran, words
// split by single spaces:
//   frame state world level particles-used particles-alive fires-burning huts-burnt last-score wall-ms
// frame counts the game's frames from 0, one after another: a frame drawn
// again for a resized window is a frame of its own, and while the frames
// stop (a lost focus, a minimised window) no number is skipped. The state by
// its name (gameStateName: MENU, PLAY and so on; NONE before start-up); a
// fact whose object the game has not made yet reads "-".
// wall-ms is the wall-clock time in milliseconds since the line before (the
// first frame's own time, for the first line, so that start-up is not
// counted), so that a window's frame rate can be read from outside the
// program.
class FrameTrace
{
public:
    FrameTrace();
    ~FrameTrace();

    // False when the file cannot be created; error is the system's reason,
    // for the program's one line that ends the run.
    bool open(char const* path, VuString& error);
    // Called as each frame starts; the first one starts the clock.
    void startFrame();
    // The line of the frame just run, numbered after the one before. The
    // first line that cannot be written is logged with the system's reason,
    // and the trace has failed.
    void write();
    // False when the file could not be written whole (logged once).
    bool close();
    // A line could not be written: the program ends its run.
    bool failed() const { return mFailed; }

    // The line's facts, without its wall time.
    static VuString line(int frame);

private:
    void tellFailure(int error);

    VuString mPath;
    FILE* mFile;
    bool mFailed;
    bool mStarted;
    int mFrames; // lines written
    std::chrono::steady_clock::time_point mLast; // the line before, or the first frame's start
};
