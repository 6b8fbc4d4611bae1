#pragma once

#include "platform/ios/GameHooks.h"

class FrameTrace;
class LevelStart;

// The game as the dribbo program runs it: the game's own init and frame,
// with the program's --level start before each frame and its trace line
// once the frame is presented.
class ProgramGame
{
public:
    // Either may be null. Both must outlive the run. Tests hand in a game of
    // their own.
    static GameHooks hooks(LevelStart* levelStart, FrameTrace* trace, GameHooks const& game = GameHooks::game());
    // The trace could not be written: the backends end the run there, and
    // the program exits 1.
    static bool outputFailed();
};
