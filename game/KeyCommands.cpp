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

namespace
{
// What P, D and Escape do on a page. Each does what the page's own buttons
// or touches do there, so a key never changes the game under a page that
// stays up: the pause button and the pause page's "resume", every level
// page's "restart" (the level back and into play), and the way back to the
// menu from a level page, from a touch outside the options or more page, or
// from a touch during a sequence.
enum KeyAction
{
    KEY_DOES_NOTHING,
    KEY_PAUSES,
    KEY_RESUMES,
    KEY_RESTARTS,
    KEY_TO_MENU
};

struct PageKeys
{
    int state;
    KeyAction p;
    KeyAction d;
    KeyAction escape;
};

const PageKeys kPageKeys[] = {
    { STATE_MENU, KEY_DOES_NOTHING, KEY_DOES_NOTHING, KEY_DOES_NOTHING },
    { STATE_OPTIONS, KEY_DOES_NOTHING, KEY_DOES_NOTHING, KEY_TO_MENU },
    { STATE_MORE, KEY_DOES_NOTHING, KEY_DOES_NOTHING, KEY_TO_MENU },
    { STATE_PLAY, KEY_PAUSES, KEY_RESTARTS, KEY_TO_MENU },
    { STATE_PAUSE, KEY_RESUMES, KEY_RESTARTS, KEY_TO_MENU },
    { STATE_CLEARED, KEY_DOES_NOTHING, KEY_RESTARTS, KEY_TO_MENU },
    { STATE_FAILED, KEY_DOES_NOTHING, KEY_RESTARTS, KEY_TO_MENU },
    { STATE_SCRIPTED, KEY_DOES_NOTHING, KEY_DOES_NOTHING, KEY_TO_MENU },
};

// The keys of the page shown; a state no page has answers no key.
PageKeys pageKeys(int state)
{
    for (PageKeys const& page : kPageKeys)
        if (page.state == state)
            return page;
    return PageKeys{ state, KEY_DOES_NOTHING, KEY_DOES_NOTHING, KEY_DOES_NOTHING };
}

void act(KeyAction action)
{
    switch (action)
    {
    case KEY_PAUSES: gState = STATE_PAUSE; break;
    case KEY_RESUMES: gState = STATE_PLAY; break;
    case KEY_RESTARTS:
        resetLevel();
        gState = STATE_PLAY;
        break;
    case KEY_TO_MENU: gState = STATE_MENU; break;
    case KEY_DOES_NOTHING: break;
    }
}
} // namespace

void keyPageCommands()
{
    // One key a frame, read against the page shown when the frame began:
    // P that opens the pause page does not also restart under it.
    PageKeys page = pageKeys(gState);
    if (pressed(KEY_P))
        act(page.p);
    else if (pressed(KEY_D))
        act(page.d);
    else if (pressed(KEY_ESCAPE))
        act(page.escape);
}

void keyEndOfFrame()
{
    keyPageCommands();
    if (pressed(KEY_F) && gDeveloperKeys && gState == STATE_PLAY)
        gFrameDriver.freeze = !gFrameDriver.freeze;
    if (released(KEY_S) && gDeveloperKeys)
        saveCurrentLevel();
    if (released(KEY_M))
    {
        gMute = !gMute;
        applyMute();
    }
}
