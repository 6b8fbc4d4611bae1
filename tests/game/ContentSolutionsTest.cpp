// Every level's recorded solution clears it with five drops without a
// worker and with two, at the same frame with the same water, and the same
// level left alone is not cleared. The first world's also clear when every
// drag ends a little off and every spray is held longer, as a player new to
// the game plays them.
//
// To try a level by hand: DRIBBO_TRY_LEVEL=data/worlds/2/level03.xml and,
// optionally, DRIBBO_TRY_SOLUTION=<file> (DRIBBO_TRY_FRAMES, default 3000;
// DRIBBO_TRY_WORKERS, 0 to 2, default 0) print a trace of the run and its
// outcome.

#include "engine/gfx/GfxTestSupport.h"
#include "game/LevelSolution.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using namespace levelsolution;

// Frames a solution may take after its last touch to put the fire out.
const int SETTLE_FRAMES = 1200;

// The harness's processor count for a worker count: one processor runs the
// game without a worker, three give it two.
int processorsFor(int workers)
{
    return workers + 1;
}
} // namespace

// A level and its recorded run, read before the test plays it.
class RecordedRun : public ::testing::TestWithParam<Solved>
{
protected:
    void SetUp() override
    {
        GFX_REQUIRE_GL();
        std::string error;
        steps = parse(testfiles::readWholeFile(GetParam().solution), error);
        ASSERT_TRUE(error.empty()) << GetParam().solution << " " << error;
        ASSERT_FALSE(steps.empty()) << GetParam().solution;
    }

    std::vector<Step> steps;
};

class ContentSolutions : public RecordedRun
{
};

TEST_P(ContentSolutions, ClearsWithFiveDropsAndNotWithoutTouches)
{
    Solved const& s = GetParam();
    int frames = lastFrame(steps) + SETTLE_FRAMES;

    // A single-core device runs the game without a worker, every other one
    // with two: one game either way, bit for bit.
    Outcome played[2];
    int const workers[2] = { 0, 2 };
    for (int i = 0; i < 2; i++)
    {
        Outcome const& o = played[i] = play(s.level, steps, frames, processorsFor(workers[i]));
        EXPECT_GE(o.clearedFrame, 0) << s.level << " with " << workers[i] << " workers not cleared; state "
                                     << o.endState;
        EXPECT_EQ(o.score, 5) << s.level << " with " << workers[i] << " workers used " << o.used;
        printf("%s, %d workers: cleared at frame %d (%.1f s) with %d particles, %d drops\n", s.level.c_str(),
               workers[i], o.clearedFrame, o.clearedFrame * 0.016f, o.used, o.score);
    }
    EXPECT_EQ(played[1].clearedFrame, played[0].clearedFrame) << s.level << ": the worker count changed the game";
    EXPECT_EQ(played[1].used, played[0].used) << s.level << ": the worker count changed the game";

    Outcome idle = play(s.level, {}, frames);
    EXPECT_LT(idle.clearedFrame, 0) << s.level << " clears itself";
}

INSTANTIATE_TEST_SUITE_P(Levels, ContentSolutions, ::testing::ValuesIn(solvedLevels()),
                         [](::testing::TestParamInfo<Solved> const& info) { return testName(info.param); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ContentSolutions);

namespace
{
// A new player's drags end this far off either way (world units: at the
// aim drags' distance from the nozzle, about two and a half degrees), and
// the sprays last this much longer.
const float FIRST_TRY_OFF = 0.04f;
const float FIRST_TRY_LONGER = 1.5f;

std::vector<Solved> worldOneSolutions()
{
    std::vector<Solved> out;
    for (Solved const& s : solvedLevels())
        if (s.level.rfind("data/worlds/1/", 0) == 0)
            out.push_back(s);
    return out;
}
} // namespace

class ContentSolutionsOff : public RecordedRun
{
};

// World 1 is where a player learns the game: a run that is a little off,
// and sprays a little longer for it, still clears every level there.
TEST_P(ContentSolutionsOff, ClearsWhenEveryDragEndsALittleOff)
{
    Solved const& s = GetParam();
    for (float dy : { -FIRST_TRY_OFF, FIRST_TRY_OFF })
    {
        std::vector<Step> played = spraysHeldLonger(dragsEndingOff(steps, dy), FIRST_TRY_LONGER);
        Outcome o = play(s.level, played, lastFrame(played) + SETTLE_FRAMES);
        EXPECT_GE(o.clearedFrame, 0) << s.level << " with every drag " << dy << " off: not cleared, state "
                                     << o.endState << ", " << o.used << " particles used";
        printf("%s, drags %+.2f off: %d drops with %d particles\n", s.level.c_str(), dy, o.score, o.used);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ContentSolutionsOff, ::testing::ValuesIn(worldOneSolutions()),
                         [](::testing::TestParamInfo<Solved> const& info) { return testName(info.param); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ContentSolutionsOff);

TEST(ContentSolutionFile, ReadsStepsAndRefusesBrokenLines)
{
    std::string error;
    std::vector<Step> steps = parse("# hold the spray button\n0 down 0 1.1 -0.8\n30 move 0 1.0 -0.8\n90 up 0 1 -0.8\n",
                                    error);
    ASSERT_TRUE(error.empty());
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[1].frame, 30);
    EXPECT_EQ(steps[1].action, "move");
    EXPECT_FLOAT_EQ(steps[2].y, -0.8f);

    for (char const* bad : { "5 tap 0 0 0", "5 down 40 0 0", "5 down 0 0", "-1 up 0 0 0" })
    {
        error.clear();
        EXPECT_TRUE(parse(bad, error).empty()) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(ContentSolutionTry, RunsTheLevelNamedInTheEnvironment)
{
    char const* level = getenv("DRIBBO_TRY_LEVEL");
    if (!level)
        GTEST_SKIP() << "set DRIBBO_TRY_LEVEL to try a level";
    char const* solution = getenv("DRIBBO_TRY_SOLUTION");
    char const* framesText = getenv("DRIBBO_TRY_FRAMES");
    char const* workersText = getenv("DRIBBO_TRY_WORKERS");
    std::string error;
    std::vector<Step> steps = solution ? parse(testfiles::readWholeFile(solution), error) : std::vector<Step>();
    ASSERT_TRUE(error.empty()) << error;
    Outcome o = play(level, steps, framesText ? atoi(framesText) : 3000,
                     processorsFor(workersText ? atoi(workersText) : 0), 25);
    printf("outcome: state %d cleared %d failed %d used %d score %d\n", o.endState, o.clearedFrame, o.failedFrame,
           o.used, o.score);
}
