#include "game/scripting/ScriptShare.h"

void ScriptShare::reset()
{
    for (double& frame : mFrames)
        frame = 0.0;
    mCursor = 0;
    mTaken = 0.0;
}

void ScriptShare::startFrame()
{
    mCursor = (mCursor + 1) % WINDOW;
    mFrames[mCursor] = 0.0;
    // Summed afresh, so that no rounding builds up over a long level.
    mTaken = 0.0;
    for (double frame : mFrames)
        mTaken += frame;
}

bool ScriptShare::take(double seconds)
{
    if (seconds > 0.0)
    {
        mFrames[mCursor] += seconds;
        mTaken += seconds;
    }
    return mTaken <= SHARE * WINDOW;
}
