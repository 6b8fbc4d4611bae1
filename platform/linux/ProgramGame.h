#pragma once

#include "platform/ios/GameHooks.h"

class FrameTrace;
class LevelStart;

// The game as the dribbo program runs it: the game's own init and frame,
// with the program's --level start before each frame and its trace line
// after it.
class ProgramGame
{
public:
    // Either may be null. Both must outlive the run.
    static GameHooks hooks(LevelStart* levelStart, FrameTrace* trace);
};
