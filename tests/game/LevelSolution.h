#pragma once

// Plays a recorded solution (game/SolutionFile.h) on the whole game (the
// HUD, the script host, the threads) through the game-loop harness.

#include "game/GameLoopHarness.h"
#include "game/SolutionFile.h"
#include "game/fluid/Fire.h"
#include "game/hud/Hud.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace levelsolution
{
// How a run ended.
struct Outcome
{
    int endState = 0;     // gState when the run stopped
    int clearedFrame = -1; // frame of play that reached STATE_CLEARED, -1 never
    int failedFrame = -1;  // frame of play that reached STATE_FAILED, -1 never
    int used = 0;          // particles emitted when the run stopped
    int score = 0;         // drops registered for the clear, 0 without one
};

inline int burningFires()
{
    return gFire ? gFire->burningCount() : 0;
}

// Plays the level file (data-relative) with the steps, then goes on without
// touches until the level is cleared or failed, or maxFrames have passed.
// A clear is followed for the count-out of its drops, so that the score is
// the one the cleared page registers. With trace set, one line every
// traceEvery frames goes to stdout. beforeFrame, when given, runs before
// each frame of play with the frame's number, the first right after the
// level has loaded (a test hooks its watch in there, or acts as well).
inline Outcome play(std::string const& level, std::vector<Step> const& steps, int maxFrames, int cpu = 1,
                    int traceEvery = 0,
                    std::function<void(gameloop::GameLoopHarness&, int)> const& beforeFrame = {})
{
    using gameloop::GameLoopHarness;
    Outcome out;
    GameLoopHarness game(cpu, true);
    game.boot();
    std::string xml = testfiles::readWholeFile(std::string(DRIBBO_SOURCE_DIR) + "/" + level);
    game.playLevel(xml, level.c_str());
    // The program's touch pass gives a new touch the lowest free slot; a
    // step's slot names the touch, as the script's touch id does.
    int slotOf[Device::MAX_TOUCHES] = {};
    bool used[Device::MAX_TOUCHES] = {};
    size_t next = 0;
    for (int f = 0; f < maxFrames; f++)
    {
        bool freed[Device::MAX_TOUCHES] = {};
        for (; next < steps.size() && steps[next].frame == f; next++)
        {
            Step const& s = steps[next];
            VuVec2 p(s.x, s.y);
            if (s.action == "down")
            {
                int slot = 0;
                while (slot < Device::MAX_TOUCHES - 1 && used[slot])
                    slot++;
                used[slot] = true;
                slotOf[s.slot] = slot;
                game.press(slot, p);
            }
            else if (s.action == "move")
            {
                game.moveTo(slotOf[s.slot], p);
            }
            else
            {
                game.moveTo(slotOf[s.slot], p);
                game.release(slotOf[s.slot]);
                freed[slotOf[s.slot]] = true;
            }
        }
        // An ended touch keeps its slot through the frame it ends in.
        for (int i = 0; i < Device::MAX_TOUCHES; i++)
            used[i] = used[i] && !freed[i];
        if (beforeFrame)
            beforeFrame(game, f);
        game.frame();
        if (traceEvery > 0 && f % traceEvery == 0)
            printf("frame %d state %d used %d alive %d fires %d\n", f, gState, gFluid->totalEmitted, gFluid->count,
                   burningFires());
        if (gState == STATE_CLEARED && out.clearedFrame < 0)
            out.clearedFrame = f;
        if (gState == STATE_FAILED && out.failedFrame < 0)
            out.failedFrame = f;
        if (out.failedFrame >= 0)
            break;
        // The drops are counted out within four seconds of the clear.
        if (out.clearedFrame >= 0 && f > out.clearedFrame + 250)
            break;
    }
    out.endState = gState;
    out.used = gFluid->totalEmitted;
    out.score = gHud->lastScore;
    return out;
}
// The run of a player who is a little off, as tools/levels/tolerance.py
// plays it: every drag (a press followed by moves) ends dy higher, the shift
// growing along the drag so that it stays one smooth stroke.
inline std::vector<Step> dragsEndingOff(std::vector<Step> steps, float dy)
{
    for (size_t i = 0; i < steps.size(); i++)
    {
        if (steps[i].action != "down")
            continue;
        size_t j = i + 1;
        while (j < steps.size() && steps[j].action == "move" && steps[j].slot == steps[i].slot)
            j++;
        size_t moves = j - i - 1;
        for (size_t k = 1; k <= moves; k++)
            steps[i + k].y += dy * float(k) / float(moves);
        if (moves > 0 && j < steps.size() && steps[j].action == "up" && steps[j].slot == steps[i].slot)
            steps[j].y += dy;
        i = j - 1;
    }
    return steps;
}

// And who keeps spraying while a shot misses: every press without moves (of
// the spray button) is held factor times as long, the later steps moving on
// by the frames added.
inline std::vector<Step> spraysHeldLonger(std::vector<Step> const& steps, float factor)
{
    std::vector<Step> out;
    int delay = 0;
    for (size_t i = 0; i < steps.size(); i++)
    {
        Step s = steps[i];
        s.frame += delay;
        out.push_back(s);
        bool press = s.action == "down" && i + 1 < steps.size() && steps[i + 1].action == "up" &&
                     steps[i + 1].slot == s.slot;
        if (!press)
            continue;
        delay += int(float(steps[i + 1].frame - steps[i].frame) * (factor - 1.0f));
        Step up = steps[i + 1];
        up.frame += delay;
        out.push_back(up);
        i++;
    }
    return out;
}
} // namespace levelsolution
