#include "ProgramReplay.h"
#include "ProgramTestSupport.h"
#include "ShellTestSupport.h"

#include <fstream>
#include <string>

using namespace platformtest;
using namespace programreplay;

namespace
{
const int PAUSE_TAP_FRAME = 100;  // the level is in play from frame 20
const int RESUME_TAP_FRAME = 150; // the pause page has grown by then
const int RESIGN_FRAME = 200;     // the focus is lost for 60 refreshes
const int ACTIVE_FRAME = 260;
const int BACKGROUND_FRAME = 300; // and the program is away for 40
const int FOREGROUND_FRAME = 340;
const int REFRESHES = 400;

class FrameTraceTest : public PlatformTest
{
protected:
    TempDir dir;
};
} // namespace

// The trace has one line for every frame the game ran, numbered one after
// another from 0 as the game counts them: over the pause page, which runs
// frames of its own, and over a lost focus and a stay in the background,
// where the frames stop while the display's refreshes go on.
TEST_F(FrameTraceTest, OneLineAFrameNumberedOneAfterAnotherOverAPauseAndALostFocus)
{
    float resumeX = 0, resumeY = 0;
    std::string menu = testfiles::readWholeFile(std::string(DRIBBO_SOURCE_DIR) + "/data/game.xml");
    regionCentre(regionIn(menu, "<play command=\"resume\""), 512, 384, 2.0f / 3.0f, 0.5f, resumeX, resumeY);
    std::ofstream(dir.path + "/touches.txt")
        << tap(PAUSE_TAP_FRAME, 0, 4.0f / 3.0f - 0.18f, 1.0f - 0.18f) << tap(RESUME_TAP_FRAME, 0, resumeX, resumeY)
        << RESIGN_FRAME << " resign\n"
        << ACTIVE_FRAME << " active\n"
        << BACKGROUND_FRAME << " background\n"
        << FOREGROUND_FRAME << " foreground\n";
    Program program(dir.path);
    program.setEnv("XDG_DATA_HOME=" + dir.path + "/home");
    std::string trace = dir.path + "/trace.txt";
    ASSERT_EQ(program.run({ "--headless", "--workers", "0", "--frames", std::to_string(REFRESHES), "--level",
                            "data/worlds/1/level01.xml", "--script", dir.path + "/touches.txt", "--trace", trace }),
              0)
        << program.standardError();

    std::vector<TraceLine> lines = readTrace(trace);
    int stopped = (ACTIVE_FRAME - RESIGN_FRAME) + (FOREGROUND_FRAME - BACKGROUND_FRAME);
    ASSERT_EQ(int(lines.size()), REFRESHES - stopped);
    bool paused = false;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        EXPECT_EQ(lines[i].frame, int(i));
        paused = paused || lines[i].state == "PAUSE";
    }
    EXPECT_TRUE(paused) << "the pause button was never pressed";
    EXPECT_EQ(lines.back().state, "PLAY");
}
