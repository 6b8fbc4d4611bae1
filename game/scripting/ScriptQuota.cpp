/*
 * Holds one script to fixed limits: take counts uses per kind, and draw also adds up the area
 * covered in a frame against mScreens screens.
 */
#include "game/scripting/ScriptQuota.h"

#include "game/threads/PhysicsQueue.h"

namespace
{
// Indexed by Kind, so the order here must match the enum's.
int const sLimits[ScriptQuota::KINDS] = {ScriptQuota::MAX_TEXTURES, ScriptQuota::MAX_SOUNDS, ScriptQuota::MAX_ROCKS,
                                         ScriptQuota::MAX_DRAWS,    ScriptQuota::MAX_PLAYS,  MAX_SCRIPT_PHYSICS_CHANGES};
} // namespace

void ScriptQuota::reset()
{
    for (int i = 0; i < KINDS; i++)
    {
        mCounts[i] = 0;
        mRefused[i] = false;
    }
    mFill = 0.0;
    mScreens = MAX_PLAY_SCREENS;
    mPixels = 0;
    mSoundBytes = 0;
}

void ScriptQuota::startDrawing()
{
    mCounts[DRAWS] = 0;
}

void ScriptQuota::startFrame(int screens)
{
    mCounts[PLAYS] = 0;
    mFill = 0.0;
    mScreens = screens;
}

bool ScriptQuota::take(Kind kind)
{
    if (mCounts[kind] >= sLimits[kind])
        return false;
    mCounts[kind]++;
    return true;
}

bool ScriptQuota::draw(double area)
{
    // Not a number covers the screen.
    double covered = area >= 0.0 && area < SCREEN ? area : SCREEN;
    // Area is tested first, so a call refused for it spends no DRAWS count: with one screen
    // allowed, half plus three quarters is refused.
    if (mFill + covered > SCREEN * mScreens || !take(DRAWS))
        return false;
    mFill += covered;
    return true;
}

bool ScriptQuota::firstRefusal(Kind kind)
{
    bool first = !mRefused[kind];
    mRefused[kind] = true;
    return first;
}
