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
    if (sTrace)
        sTrace->write();
}
} // namespace

GameHooks ProgramGame::hooks(LevelStart* levelStart, FrameTrace* trace)
{
    sGame = GameHooks::game();
    sLevelStart = levelStart;
    sTrace = trace;
    GameHooks hooks = sGame;
    hooks.frame = frame;
    return hooks;
}
