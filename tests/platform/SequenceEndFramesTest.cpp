#include "ProgramReplay.h"
#include "ProgramTestSupport.h"
#include "ShellTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>

using namespace platformtest;
using namespace programreplay;

namespace
{
const int ABOUT_TAP_FRAME = 60; // the menu has faded in by frame 40
const int END_TAP_FRAME = 200;  // the sequence ends in this frame
const int EVERY = 5;

std::string dataFile(char const* name)
{
    return testfiles::readWholeFile(std::string(DRIBBO_SOURCE_DIR) + "/" + name);
}

int difference(unsigned char const* a, unsigned char const* b)
{
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

class SequenceEndFrames : public PlatformTest
{
protected:
    TempDir dir;
};
} // namespace

// The about page's text stands over the HUD while the page runs; once a tap
// has ended it, the menu fades in over the page's last picture and the text
// is gone from its first frame on.
TEST_F(SequenceEndFrames, TheAboutPagesTextLeavesWithThePage)
{
    float x = 0, y = 0;
    regionCentre(regionIn(dataFile("data/game.xml"), "<main command=\"about\""), 1024, 768, 4.0f / 3.0f, 1.0f, x, y);
    std::ofstream(dir.path + "/touches.txt") << tap(ABOUT_TAP_FRAME, 0, x, y) << tap(END_TAP_FRAME, 0, x, y);
    Program program(dir.path);
    program.setEnv("XDG_DATA_HOME=" + dir.path + "/home");
    int frames = END_TAP_FRAME + 4 * EVERY;
    ASSERT_EQ(program.run({"--headless", "--workers", "0", "--frames", std::to_string(frames), "--script",
                           dir.path + "/touches.txt", "--trace", dir.path + "/trace.txt", "--out",
                           dir.path + "/frames", "--every", std::to_string(EVERY)}),
              0)
        << program.standardError();
    std::vector<TraceLine> trace = readTrace(dir.path + "/trace.txt");
    ASSERT_EQ(int(trace.size()), frames);
    ASSERT_EQ(trace[END_TAP_FRAME - 1].state, "SCRIPTED");
    ASSERT_EQ(trace[END_TAP_FRAME].state, "MENU");

    auto picture = [&](int frame) {
        char name[32];
        snprintf(name, sizeof(name), "/frame_%06d.png", frame);
        Picture p;
        EXPECT_TRUE(p.read(dir.path + "/frames" + name)) << name;
        return p;
    };
    // A pixel of "Made by the Dribbo team", and one of the sea beside the
    // text that the page's own drawing keeps under the fading menu.
    const int TEXT_X = 300, TEXT_Y = 409;
    Picture page = picture(END_TAP_FRAME - EVERY);
    ASSERT_EQ(page.width, 1024);
    for (int frame = END_TAP_FRAME + EVERY; frame < frames; frame += EVERY)
    {
        Picture fading = picture(frame);
        ASSERT_EQ(fading.width, 1024);
        EXPECT_GT(difference(fading.at(TEXT_X, TEXT_Y), page.at(TEXT_X, TEXT_Y)), 60) << "frame " << frame;
    }
}
