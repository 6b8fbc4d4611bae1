#include "platform/ios/GameHooks.h"

#include "game/Game.h"
#include "game/Globals.h"
#include "game/SimThread.h"

namespace
{
void stopGameWorkers()
{
    if (gSimThread || gDrawThread)
        stopWorkerThreads();
}
} // namespace

GameHooks GameHooks::game()
{
    GameHooks hooks;
    hooks.init = gameInit;
    hooks.frame = gameFrame;
    hooks.stop = stopGameWorkers;
    return hooks;
}
