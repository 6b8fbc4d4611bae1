#include "game/scripting/ScriptShare.h"

void ScriptShare::reset()
{
    for (int i = 0; i < WINDOW; i++)
    {
        mFrames[i] = 0.0;
        mStarts[i] = 0.0;
    }
    mBegun = 0;
    mCursor = 0;
    mTaken = 0.0;
}

void ScriptShare::startFrame(double now)
{
    mCursor = (mCursor + 1) % WINDOW;
    mFrames[mCursor] = 0.0;
    mStarts[mCursor] = now;
    if (mBegun < WINDOW)
        mBegun++;
    // Summed afresh, so that no rounding builds up over a long level.
    mTaken = 0.0;
    for (double frame : mFrames)
        mTaken += frame;
}

bool ScriptShare::take(double seconds, double now)
{
    if (seconds > 0.0)
    {
        mFrames[mCursor] += seconds;
        mTaken += seconds;
    }
    if (mTaken <= SHARE * WINDOW)
        return true;
    // Before the first frame (a load) the script's time is all there is.
    if (mBegun == 0)
        return false;
    // The window's oldest frame: the one after the cursor once it is full.
    double first = mStarts[mBegun < WINDOW ? 1 : (mCursor + 1) % WINDOW];
    double elapsed = now - first;
    return elapsed > 0.0 && mTaken <= MOST * elapsed;
}
