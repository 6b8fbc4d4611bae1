// The whole road a player takes, on the real program: from launch through
// the main menu into the first level, spraying by touches until the fire is
// out, to the cleared page and back to the menu, with the score in the
// progress file and no fault in the log; with and without worker threads.

#include "ProgramReplay.h"

#include "game/Device.h"
#include "game/Globals.h"
#include "game/Progression.h"
#include "support/GlobalsGuard.h"
#include "support/TestDevice.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace programreplay;

namespace
{
const int MENU_TAP_FRAME = 60;  // the menu has faded in by frame 40
const int PAGE_SETTLED = 80;    // frames for the cleared page to grow and its drops to count out

std::string dataFile(char const* name)
{
    return testfiles::readWholeFile(std::string(DRIBBO_SOURCE_DIR) + "/" + name);
}

// Where a region of a box lies in the world, from the box's image and its
// half size when fully shown at the centre.
void centreOf(char const* image, std::string const& region, float halfWidth, float halfHeight, float& x, float& y)
{
    int w = 0, h = 0;
    ASSERT_TRUE(pngSize(std::string(DRIBBO_SOURCE_DIR) + "/" + image, w, h)) << image;
    ASSERT_FALSE(region.empty()) << image;
    regionCentre(region, w, h, halfWidth, halfHeight, x, y);
}

class ProgramPlays : public ::testing::TestWithParam<int>
{
protected:
    // Runs the program for frames with the touch script; the trace and the
    // output stay in a folder of their own, the home folder is shared.
    std::vector<TraceLine> run(std::string const& name, std::string const& script, int frames)
    {
        std::string folder = dir.path + "/" + name;
        mkdir(folder.c_str(), 0700);
        std::ofstream(folder + "/touches.txt") << script;
        platformtest::Program program(folder);
        program.setEnv("XDG_DATA_HOME=" + dir.path + "/home");
        int status = program.run({ "--headless", "--workers", std::to_string(GetParam()), "--frames",
                                   std::to_string(frames), "--script", folder + "/touches.txt", "--trace",
                                   folder + "/trace.txt" });
        EXPECT_EQ(status, 0) << program.standardError();
        output = program.standardOutput() + program.standardError();
        return readTrace(folder + "/trace.txt");
    }

    platformtest::TempDir dir;
    std::string output;
};
} // namespace

TEST_P(ProgramPlays, FromLaunchThroughTheMenuIntoALevelToTheClearedPageAndBack)
{
    std::string error;
    std::vector<Step> solution = levelsolution::parse(
        testfiles::readWholeFile(std::string(DRIBBO_SOURCE_DIR) + "/tests/game/solutions/1/level01.txt"), error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_FALSE(solution.empty());

    float levelX = 0, levelY = 0;
    centreOf("data/worlds/1/menu.png", regionIn(dataFile("data/worlds/1/world.xml"), "<level"), 4.0f / 3.0f, 1.0f,
             levelX, levelY);
    float menuX = 0, menuY = 0;
    centreOf("data/gfx/cleared.png", regionIn(dataFile("data/game.xml"), "<cleared command=\"mainmenu\""),
             2.0f / 3.0f, 0.5f, menuX, menuY);
    std::string toLevel = tap(MENU_TAP_FRAME, 0, levelX, levelY);

    // The same inputs give the same run: the frame the level starts on, then
    // the frame it is cleared on, tell where the next touches go.
    std::vector<TraceLine> trace = run("start", toLevel, MENU_TAP_FRAME + 30);
    int play = firstFrameIn(trace, "PLAY");
    ASSERT_GT(play, MENU_TAP_FRAME) << "the level button did not start the level";
    // The first frame of play is the one the level loaded in; a solution's
    // frame 0 is the one after.
    std::string played = toLevel + scriptOf(solution, play + 1);
    int length = play + levelsolution::lastFrame(solution) + 700;
    trace = run("clear", played, length);
    int cleared = firstFrameIn(trace, "CLEARED");
    ASSERT_GT(cleared, play) << "not cleared; state " << trace.back().state << ", used " << trace.back().used;

    trace = run("back", played + tap(cleared + PAGE_SETTLED, 0, menuX, menuY), cleared + PAGE_SETTLED + 60);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back().state, "MENU");
    EXPECT_EQ(trace.back().score, 5);
    EXPECT_TRUE(faultLines(output).empty()) << output;

    // Reads the progress file in home the way the game does.
    support::TestDevice home(DRIBBO_SOURCE_DIR, dir.path + "/home/dribbo");
    Progression progress;
    {
        support::GlobalsGuard guard;
        gDevice = &home;
        progress.load();
    }
    EXPECT_EQ(progress.getLevelScore(0, 0), 5);
    EXPECT_GT(progress.particles[0][0], 0);
    EXPECT_EQ(progress.particles[0][0], trace.back().used);
}

INSTANTIATE_TEST_SUITE_P(Workers, ProgramPlays, ::testing::Values(0, 2));
