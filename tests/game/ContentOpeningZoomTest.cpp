// The levels whose scripts zoom the camera as they start, played by the whole
// game on the tablet's screen: at the zoom's widest, from the level's start
// and again after D has restarted it, no edge of the frame shows the black
// past the level's art.

#include "game/ContentFiles.h"
#include "game/GameLoopHarness.h"
#include "game/LevelSolution.h"
#include "support/OffscreenTarget.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace
{
const int KEY_D = 100;
// Frames of play the opening zoom is looked for in.
const int kZoomFrames = 120;

// The levels whose script calls zoomCamera.
std::vector<std::string> zoomingLevels()
{
    std::vector<std::string> out;
    for (std::string const& level : contentfiles::levelFiles())
    {
        std::string script = level.substr(0, level.size() - 4) + ".lua";
        if (contentfiles::dataFileExists(script) &&
            testfiles::readWholeFile(contentfiles::dataRoot() + "/" + script).find("zoomCamera(") != std::string::npos)
            out.push_back(level);
    }
    return out;
}

// The pixels on the frame's four edges that are black (the clear colour),
// of an RGBA frame of width by height, bottom row first.
int blackOnTheEdges(std::vector<unsigned char> const& rgba, int width, int height)
{
    int black = 0;
    for (int y = 0; y < height; y++)
    {
        for (int x = 0; x < width; x++)
        {
            if (x != 0 && x != width - 1 && y != 0 && y != height - 1)
                continue;
            unsigned char const* p = &rgba[(size_t(y) * width + x) * 4];
            if (p[0] < 8 && p[1] < 8 && p[2] < 8)
                black++;
        }
    }
    return black;
}

class ContentOpeningZoom : public ::testing::TestWithParam<std::string>
{
};

TEST_P(ContentOpeningZoom, ShowsNothingPastTheArt)
{
    std::string const& level = GetParam();
    gameloop::GameLoopHarness game(1, true);
    if (!game.hasGl())
        GTEST_SKIP() << "no GL";
    support::OffscreenTarget target(levelsolution::TABLET_WIDTH, levelsolution::TABLET_HEIGHT);
    ASSERT_TRUE(target.complete());
    game.boot();
    game.playLevel(testfiles::readWholeFile(contentfiles::dataRoot() + "/" + level), level.c_str());

    for (int start = 0; start < 2; start++)
    {
        if (start == 1)
        {
            game.tapKey(KEY_D);
            ASSERT_EQ(gState, STATE_PLAY) << level << ": D did not restart the level";
        }
        int looked = 0;
        for (int f = 0; f < kZoomFrames; f++)
        {
            game.frame();
            float b = gCamZoomTimer * 0.625f;
            if (!gCamZoom || b < 0.3f || b > 0.8f || f % 8 != 0)
                continue;
            EXPECT_EQ(blackOnTheEdges(target.read(), target.width(), target.height()), 0)
                << level << (start ? " after D" : "") << " in frame " << f;
            looked++;
        }
        EXPECT_GE(looked, 4) << level << (start ? " after D" : "") << ": the zoom was not seen at its widest";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ContentOpeningZoom, ::testing::ValuesIn(zoomingLevels()),
                         contentfiles::levelTestName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ContentOpeningZoom);
} // namespace
