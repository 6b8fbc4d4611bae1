#pragma once

#include "base/VuString.h"

#include <cstdio>

// The headless run's per-frame record, one line a frame drawn, words split
// by single spaces:
//   frame state world level particles-used particles-alive fires-burning huts-burnt last-score
// The state by name (MENU, OPTIONS, MORE, PLAY, PAUSE, CLEARED, FAILED,
// SCRIPTED; NONE before start-up); a fact whose object the game has not
// made yet reads "-".
class FrameTrace
{
public:
    FrameTrace();
    ~FrameTrace();

    // False (logged) when the file cannot be created.
    bool open(char const* path);
    void write(int frame);
    // False (logged) when the file could not be written whole.
    bool close();

    static VuString line(int frame);
    static char const* stateName(int state);

private:
    FILE* mFile;
    bool mFailed;
};
