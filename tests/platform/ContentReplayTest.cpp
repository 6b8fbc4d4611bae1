// Every level's recorded solution, replayed on the real program from the
// level's start, reaches the cleared page with five drops without a worker
// and with two, at the same frame with the same water.

#include "ProgramReplay.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace programreplay;
using levelsolution::Solved;

namespace
{
// The headless program is in play from its frame 20 when started in a level.
const int LEVEL_START_FRAME = 20;
// Frames left after the last touch for the water to reach the fire and for
// the clear to be counted out: about twice what the slowest level needs
// (1-3 clears 222 frames after its last touch). Each frame here is a full
// software-rendered tablet screen, the bulk of CI's Release run.
const int AFTER_LAST_TOUCH = 450;
// Both runs end a second after the clear: the trace has the score from the
// clear's frame on, and the cleared page has begun to count its drops. The
// run without workers is stopped once its trace shows that second; the run
// with workers is the same game, so it is given frames up to there.
const int AFTER_CLEAR = 60;

// What one run of the program showed.
struct Replay
{
    int status = -1;
    std::string error;
    std::vector<std::string> faults;
    std::vector<TraceLine> trace;
    int cleared = -1;     // program frame of the first cleared page, -1 never
    int usedAtClear = -1; // particles used by then
};

Replay replay(std::string const& dir, std::vector<Step> const& steps, std::string const& level, int workers,
              int frames)
{
    Replay r;
    std::string script = dir + "/touches.txt";
    std::ofstream(script) << scriptOf(steps, LEVEL_START_FRAME);
    std::string tracePath = dir + "/trace.txt";
    platformtest::Program program(dir);
    if (program.start({ "--headless", "--workers", std::to_string(workers), "--level", level, "--frames",
                        std::to_string(frames), "--script", script, "--trace", tracePath }))
    {
        r.status = program.waitUntil([&] {
            std::vector<TraceLine> trace = readTrace(tracePath);
            int cleared = firstFrameIn(trace, "CLEARED");
            return cleared >= 0 && trace.back().frame >= cleared + AFTER_CLEAR;
        });
    }
    // Stopped once it had shown the clear, the run did all that was asked.
    if (r.status == platformtest::Program::STOPPED)
        r.status = 0;
    r.error = program.standardError();
    r.faults = faultLines(program.standardOutput());
    r.trace = readTrace(tracePath);
    r.cleared = firstFrameIn(r.trace, "CLEARED");
    for (TraceLine const& t : r.trace)
        if (t.frame == r.cleared)
            r.usedAtClear = t.used;
    return r;
}
} // namespace

class ContentReplay : public ::testing::TestWithParam<Solved>
{
protected:
    platformtest::TempDir alone;
    platformtest::TempDir threaded;
};

TEST_P(ContentReplay, TheProgramClearsTheLevelWithFiveDrops)
{
    Solved const& s = GetParam();
    std::string error;
    std::vector<Step> steps = levelsolution::parse(testfiles::readWholeFile(s.solution), error);
    ASSERT_TRUE(error.empty()) << error;

    // A single-core device plays without a worker, every other one with two.
    int frames = LEVEL_START_FRAME + levelsolution::lastFrame(steps) + AFTER_LAST_TOUCH;
    Replay none = replay(alone.path, steps, s.level, 0, frames);
    if (none.cleared >= 0 && none.cleared + AFTER_CLEAR < frames)
        frames = none.cleared + AFTER_CLEAR;
    Replay two = replay(threaded.path, steps, s.level, 2, frames);

    for (Replay const* r : { &none, &two })
    {
        int workers = r == &none ? 0 : 2;
        ASSERT_EQ(r->status, 0) << workers << " workers: " << r->error;
        ASSERT_FALSE(r->trace.empty()) << workers << " workers";
        EXPECT_GE(r->cleared, 0) << s.level << " with " << workers << " workers ends in " << r->trace.back().state
                                 << " at frame " << r->trace.back().frame << " having used " << r->trace.back().used;
        EXPECT_EQ(r->trace.back().score, 5) << s.level << " with " << workers << " workers used "
                                            << r->trace.back().used;
        EXPECT_TRUE(r->faults.empty()) << workers << " workers: " << r->faults.front();
    }
    EXPECT_EQ(two.cleared, none.cleared) << s.level << ": the worker count changed the game";
    EXPECT_EQ(two.usedAtClear, none.usedAtClear) << s.level << ": the worker count changed the game";
}

INSTANTIATE_TEST_SUITE_P(Levels, ContentReplay, ::testing::ValuesIn(levelsolution::solvedLevels()),
                         [](::testing::TestParamInfo<Solved> const& info) {
                             return levelsolution::testName(info.param);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ContentReplay);
