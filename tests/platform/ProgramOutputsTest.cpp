// The program's own inputs and outputs: the touch script is bounded like any
// outside input, and an output that cannot be written ends the run.

#include "ProgramTestSupport.h"

#include "platform/linux/HeadlessScript.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace platformtest;

namespace
{
class ProgramOutputsTest : public PlatformTest
{
protected:
    TempDir dir;
};

int linesHolding(std::string const& text, std::string const& part)
{
    int n = 0;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        n += line.find(part) != std::string::npos;
    return n;
}

bool exists(std::string const& path)
{
    return access(path.c_str(), F_OK) == 0;
}
} // namespace

// A touch script past either bound is refused whole at start, whatever it
// is: a device that never ends, a sparse file of gigabytes, a million empty
// lines. The program reads no further than the bound and ends with one
// line and exit 1.
TEST_F(ProgramOutputsTest, ATouchScriptPastItsBoundsIsRefusedUnread)
{
    std::string huge = dir.path + "/huge.txt";
    ASSERT_EQ(truncate((std::ofstream(huge), huge.c_str()), 3LL << 30), 0);
    std::string lines = dir.path + "/lines.txt";
    std::ofstream(lines) << std::string(HeadlessScript::MAX_LINES + 1, '\n');
    struct Case
    {
        std::string path;
        char const* bound;
    } const cases[] = {
        {"/dev/zero", "16 MB"},
        {huge, "16 MB"},
        {lines, "1000000 lines"},
    };
    for (Case const& c : cases)
    {
        Program program(dir.path);
        EXPECT_EQ(program.run({"--headless", "--frames", "3", "--script", c.path}), 1) << c.path;
        std::string err = program.standardError();
        // One line, the program's own, with the reason.
        EXPECT_EQ(err, "dribbo: cannot read the script " + c.path + ": longer than the " + c.bound +
                           " a touch script may have\n");
        // Refused at the bound, not held: far below the 2 GB the whole would take.
        EXPECT_LT(program.peakKilobytes(), 400 * 1024) << c.path;
    }

    // Right at the line bound the script plays.
    std::ofstream(lines) << std::string(HeadlessScript::MAX_LINES, '\n');
    Program program(dir.path);
    EXPECT_EQ(program.run({"--headless", "--frames", "1", "--script", lines}), 0) << program.standardError();
}

// A trace or a frame that cannot be written ends the run there with one line
// naming the file and the system's reason, and exit 1: the record has no
// holes that pass for a whole one.
TEST_F(ProgramOutputsTest, AnOutputThatCannotBeWrittenEndsTheRunWithOneLine)
{
    std::string frames = dir.path + "/frames";
    ASSERT_EQ(mkdir(frames.c_str(), 0755), 0);
    std::string full = frames + "/frame_000000.png";
    ASSERT_EQ(symlink("/dev/full", full.c_str()), 0);
    std::string framesOk = dir.path + "/framesOk";
    struct Case
    {
        std::vector<std::string> args;
        std::string said;
        std::string notWritten; // a frame the ended run never made
    } const cases[] = {
        {{"--trace", "/dev/full", "--out", framesOk}, "Couldn't write the frame trace /dev/full: No space left on device",
         framesOk + "/frame_000020.png"},
        {{"--out", frames}, "Couldn't write " + full + ": No space left on device", frames + "/frame_000001.png"},
    };
    for (Case const& c : cases)
    {
        std::vector<std::string> args = {"--headless", "--frames", "30", "--every", "1", "--workers", "0"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Program program(dir.path);
        EXPECT_EQ(program.run(args), 1) << c.said;
        std::string err = program.standardError();
        EXPECT_EQ(linesHolding(err, c.said), 1) << err;
        EXPECT_EQ(linesHolding(err, "Couldn't write"), 1) << err;
        EXPECT_FALSE(exists(c.notWritten)) << c.notWritten;
    }
}
