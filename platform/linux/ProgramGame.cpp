#include "platform/linux/ProgramGame.h"

#include "platform/linux/FrameTrace.h"
#include "platform/linux/LevelStart.h"

namespace
{
GameHooks sGame;
LevelStart* sLevelStart = nullptr;
FrameTrace* sTrace = nullptr;

void frame(Device& device)
{
    if (sTrace)
        sTrace->startFrame();
    if (sLevelStart)
        sLevelStart->beforeFrame();
    sGame.frame(device);
}

// The line is written once the frame is presented, so that its time holds
// the frame's drawing too.
void presented()
{
    if (sTrace)
        sTrace->write();
}
} // namespace

GameHooks ProgramGame::hooks(LevelStart* levelStart, FrameTrace* trace, GameHooks const& game)
{
    sGame = game;
    sLevelStart = levelStart;
    sTrace = trace;
    GameHooks hooks = sGame;
    hooks.frame = frame;
    hooks.presented = presented;
    return hooks;
}

bool ProgramGame::outputFailed()
{
    return sTrace && sTrace->failed();
}
