// Every level's recorded solution, replayed on the real program from the
// level's start, reaches the cleared page with five drops. Each frame here is
// a full software-rendered tablet screen, so each level is replayed once:
// the odd-numbered levels of a world without a worker, the even-numbered
// ones with two. That every level plays the same game at either count is
// the in-process proofs' check (ContentSolutions plays each at both).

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
// (1-3 clears 222 frames after its last touch).
const int AFTER_LAST_TOUCH = 450;
// The run is stopped a second after the clear: the trace has the score from
// the clear's frame on, and the cleared page has begun to count its drops.
const int AFTER_CLEAR = 60;

// What one run of the program showed.
struct Replay
{
    int status = -1;
    std::string error;
    std::vector<std::string> faults;
    std::vector<TraceLine> trace;
    int cleared = -1; // program frame of the first cleared page, -1 never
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
    return r;
}

// A single-core device plays without a worker, every other one with two:
// the odd-numbered levels replay without, the even-numbered ones with two.
int workersFor(std::string const& level)
{
    size_t digit = level.find_last_of("0123456789");
    return digit != std::string::npos && (level[digit] - '0') % 2 == 0 ? 2 : 0;
}
} // namespace

class ContentReplay : public ::testing::TestWithParam<Solved>
{
protected:
    platformtest::TempDir dir;
};

TEST_P(ContentReplay, TheProgramClearsTheLevelWithFiveDrops)
{
    Solved const& s = GetParam();
    std::string error;
    std::vector<Step> steps = levelsolution::parse(testfiles::readWholeFile(s.solution), error);
    ASSERT_TRUE(error.empty()) << error;

    int workers = workersFor(s.level);
    int frames = LEVEL_START_FRAME + levelsolution::lastFrame(steps) + AFTER_LAST_TOUCH;
    Replay r = replay(dir.path, steps, s.level, workers, frames);

    ASSERT_EQ(r.status, 0) << workers << " workers: " << r.error;
    ASSERT_FALSE(r.trace.empty()) << workers << " workers";
    EXPECT_GE(r.cleared, 0) << s.level << " with " << workers << " workers ends in " << r.trace.back().state
                            << " at frame " << r.trace.back().frame << " having used " << r.trace.back().used;
    EXPECT_EQ(r.trace.back().score, 5) << s.level << " with " << workers << " workers used " << r.trace.back().used;
    EXPECT_TRUE(r.faults.empty()) << workers << " workers: " << r.faults.front();
}

INSTANTIATE_TEST_SUITE_P(Levels, ContentReplay, ::testing::ValuesIn(levelsolution::solvedLevels()),
                         [](::testing::TestParamInfo<Solved> const& info) {
                             return levelsolution::testName(info.param);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ContentReplay);
