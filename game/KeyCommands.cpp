#include "game/KeyCommands.h"

#include "base/VuInput.h"
#include "base/VuMemoryStream.h"
#include "base/VuReplaceFile.h"
#include "game/FrameDriver.h"
#include "game/Game.h"
#include "game/GameLog.h"
#include "game/Globals.h"
#include "game/LevelFlow.h"
#include "game/TouchControl.h"
#include "game/fluid/Fire.h"
#include "game/fluid/Truck.h"
#include "game/resources/Snd.h"
#include "game/world/World.h"

#include <algorithm>

namespace
{
const int KEY_W = 119;
const int KEY_F = 102;
const int KEY_K = 107;
const int KEY_Z = 122;
const int KEY_P = 112;
const int KEY_D = 100;
const int KEY_S = 115;
const int KEY_M = 109;
const int KEY_ESCAPE = 256;
const int KEY_LEFT = 263;
const int KEY_DOWN = 264;
const int KEY_UP = 265;
const float BOOM_KEY_STEP = 0.01f;

bool pressed(int key)
{
    return gInput && gInput->wasKeyPressed(key);
}

bool released(int key)
{
    return gInput && gInput->wasKeyReleased(key);
}

bool held(int key)
{
    return gInput && gInput->isKeyDown(key);
}
} // namespace

void keyFiresOut()
{
    if (!gDeveloperKeys || !pressed(KEY_W) || !gFire)
        return;
    for (int i = 0; i < gFire->pointCount; i++)
        gFire->points[i].intensity = 0.0f;
}

void keyBoomHeight()
{
    float step = 0.0f;
    if (held(KEY_LEFT) || held(KEY_UP))
        step += BOOM_KEY_STEP;
    if (held(KEY_DOWN))
        step -= BOOM_KEY_STEP;
    if (step == 0.0f)
        return;
    Truck& truck = *gTruck;
    float target = TouchControl::boomHeightInReach(truck.targetHeight + step);
    // Against its stop the boom goes no farther, so neither does the target:
    // it waits at the nozzle, and the other key moves the boom back at once.
    float nozzle = truck.parts[Truck::NOZZLE].pos.y;
    if (truck.boomAtStop(step > 0.0f))
        target = step > 0.0f ? std::min(target, nozzle) : std::max(target, nozzle);
    truck.targetHeight = target;
}

void keyCameraEffects()
{
    if (pressed(KEY_K))
        shakeCamera(1.0f);
    if (pressed(KEY_Z))
        zoomCamera(1.0f, VuVec2(0.5f, 0.0f));
}

void applyMute()
{
    if (gSnd)
        gSnd->audio.setMasterVolume(gMute ? 0.0f : 1.0f);
}

bool saveCurrentLevel()
{
    if (!isLevelState(gState) || gCurrentLevel.getLength() == 0)
    {
        gameLog("Level not saved: no level is played");
        return false;
    }
    VuString path = getPath(gCurrentLevel);
    // A saved level is the level as it starts, not as it was played.
    resetLevel();
    VuMemoryStream<4096> stream;
    gWorld->saveLevel(stream);
    if (!VuReplaceFile(path.getCString(), stream.getData(), (unsigned long)stream.getSize()))
    {
        gameLog(VuString("Couldn't save level ") + path);
        return false;
    }
    gameLog(VuString("Saved level ") + path);
    return true;
}

// "p" opens the pause page as its button does, and closes it again.
void keyPause()
{
    if (!pressed(KEY_P))
        return;
    if (gState == STATE_PLAY)
        gState = STATE_PAUSE;
    else if (gState == STATE_PAUSE)
        gState = STATE_PLAY;
}

void keyEndOfFrame()
{
    keyPause();
    if (pressed(KEY_F) && gDeveloperKeys && gState == STATE_PLAY)
        gFrameDriver.freeze = !gFrameDriver.freeze;
    if (pressed(KEY_D))
        resetLevel();
    if (pressed(KEY_ESCAPE))
        gState = STATE_MENU;
    if (released(KEY_S) && gDeveloperKeys)
        saveCurrentLevel();
    if (released(KEY_M))
    {
        gMute = !gMute;
        applyMute();
    }
}
