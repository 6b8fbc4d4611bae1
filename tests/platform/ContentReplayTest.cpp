// Every level's recorded solution, replayed on the real program from the
// level's start, reaches the cleared page with five drops.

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
// (1-3 clears 212 frames after its last touch). Each frame here is a full
// software-rendered tablet screen, the bulk of CI's Release run.
const int AFTER_LAST_TOUCH = 450;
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
    std::string script = dir.path + "/touches.txt";
    std::ofstream(script) << scriptOf(steps, LEVEL_START_FRAME);

    platformtest::Program program(dir.path);
    int frames = LEVEL_START_FRAME + levelsolution::lastFrame(steps) + AFTER_LAST_TOUCH;
    int status = program.run({ "--headless", "--workers", "0", "--level", s.level, "--frames", std::to_string(frames),
                               "--script", script, "--trace", dir.path + "/trace.txt" });
    ASSERT_EQ(status, 0) << program.standardError();

    std::vector<TraceLine> trace = readTrace(dir.path + "/trace.txt");
    ASSERT_FALSE(trace.empty());
    int cleared = firstFrameIn(trace, "CLEARED");
    EXPECT_GE(cleared, 0) << s.level << " ends in " << trace.back().state << " having used " << trace.back().used;
    EXPECT_EQ(trace.back().score, 5) << s.level << " used " << trace.back().used;
    EXPECT_TRUE(faultLines(program.standardOutput()).empty()) << program.standardOutput();
}

INSTANTIATE_TEST_SUITE_P(Levels, ContentReplay, ::testing::ValuesIn(levelsolution::solvedLevels()),
                         [](::testing::TestParamInfo<Solved> const& info) {
                             return levelsolution::testName(info.param);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ContentReplay);
