/*
 * Writes one text line for each frame to a file: facts read from the game's global objects, then
 * the time since the line before. open() resets the counters and the clock, startFrame() restarts
 * the clock once, and write() appends and flushes a line. A failure in write() or close() goes
 * through tellFailure(), whose flag keeps later failures out of the log and makes close() return
 * false.
 */
#include "platform/linux/FrameTrace.h"

#include "platform/linux/Foundation.h"

#include "game/GameState.h"
#include "game/Globals.h"
#include "game/Progression.h"
#include "game/fluid/Fire.h"
#include "game/fluid/Fluid.h"
#include "game/fluid/Hut.h"
#include "game/hud/Hud.h"
#include "game/world/World.h"

#include <cerrno>
#include <cstring>

namespace
{
int hutsBurnt()
{
    // Below 0 health a hut is gone.
    int burnt = 0;
    for (int i = 0; i < gWorld->huts.getCount(); ++i)
    {
        if (gWorld->huts[i]->health < 0.0f)
            ++burnt;
    }
    return burnt;
}
} // namespace

FrameTrace::FrameTrace() : mFile(nullptr), mFailed(false), mStarted(false), mFrames(0)
{
}

FrameTrace::~FrameTrace()
{
    if (mFile)
        close();
}

VuString FrameTrace::line(int frame)
{
    // facts and known run in parallel: the 0 put in for a missing object is printed as "-". A new
    // fact needs an entry in both at the same index, and a loop bound above 7.
    int const facts[] = {
        gProgression ? gProgression->world : 0, gProgression ? gProgression->level : 0,
        gFluid ? gFluid->totalEmitted : 0,      gFluid ? gFluid->count : 0,
        gFire ? gFire->burningCount() : 0,      gWorld ? hutsBurnt() : 0,
        gHud ? gHud->lastScore : 0,
    };
    bool const known[] = {
        gProgression != nullptr, gProgression != nullptr, gFluid != nullptr, gFluid != nullptr,
        gFire != nullptr,        gWorld != nullptr,       gHud != nullptr,
    };
    VuString text = VuString("") + frame;
    text += " ";
    text += gameStateName(gState);
    for (int i = 0; i < 7; ++i)
    {
        text += " ";
        text += known[i] ? VuString("") + facts[i] : VuString("-");
    }
    return text;
}

bool FrameTrace::open(char const* path, VuString& error)
{
    mPath = path;
    mFile = fopen(path, "w");
    mFailed = false;
    mStarted = false;
    mFrames = 0;
    mLast = std::chrono::steady_clock::now();
    if (!mFile)
        error = strerror(errno);
    return mFile != nullptr;
}

void FrameTrace::startFrame()
{
    // Later calls leave mLast to write(); moving it here would drop the time between frames from
    // wall-ms.
    if (mStarted)
        return;
    mStarted = true;
    mLast = std::chrono::steady_clock::now();
}

void FrameTrace::write()
{
    if (!mFile)
        return;
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    double ms = std::chrono::duration<double, std::milli>(now - mLast).count();
    // Taken before the line is formatted and flushed, so the cost of writing counts towards the
    // next line's time.
    mLast = now;
    VuString text = line(mFrames++);
    // A reader (a test, a person with tail -f) follows the window's frames,
    // so each line is flushed: a full disk shows at the line it stopped.
    bool wrote = fputs(text.getCString(), mFile) >= 0 && fprintf(mFile, " %.2f\n", ms) >= 0 && fflush(mFile) == 0;
    if (!wrote && !mFailed)
        tellFailure(errno);
}

void FrameTrace::tellFailure(int error)
{
    mFailed = true;
    Foundation::log((VuString("Couldn't write the frame trace ") + mPath + ": " + strerror(error)).getCString());
}

bool FrameTrace::close()
{
    if (!mFile)
        return false;
    // fclose() can fail where the writes before it succeeded. The stream is gone either way, so
    // mFile is cleared and the destructor does not close it again.
    if (fclose(mFile) != 0 && !mFailed)
        tellFailure(errno);
    mFile = nullptr;
    return !mFailed;
}
