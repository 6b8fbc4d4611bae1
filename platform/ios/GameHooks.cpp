#include "platform/ios/GameHooks.h"

#include "game/Game.h"
#include "game/Globals.h"
#include "game/resources/Snd.h"
#include "game/threads/Workers.h"

namespace
{
// The process ends after this: no worker may outlive the game it steps, and
// the audio device is closed rather than left to the library's exit check.
// No frame runs afterwards, so nothing reaches the channels again.
void stopGame()
{
    if (gSimThread || gDrawThread)
        stopWorkerThreads();
    if (gSnd)
        gSnd->audio.shutdown();
}
} // namespace

GameHooks GameHooks::game()
{
    GameHooks hooks;
    hooks.init = gameInit;
    hooks.frame = gameFrame;
    hooks.stop = stopGame;
    return hooks;
}
