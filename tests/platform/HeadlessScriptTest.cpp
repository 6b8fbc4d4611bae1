/*
 * Loads small text scripts of touches and lifecycle events, delivers them frame by frame and
 * compares what arrives with the expected calls. Most tests hand the events to a RecordingView,
 * which notes each call as a string; one sends them through TouchPassView to see what reaches the
 * device input. The script object remembers between deliveries which touches are down, so the
 * order in which frames with touches are asked for matters. Bad lines show up at two points:
 * unreadable or out-of-range ones are logged and dropped while loading, impossible touches when
 * their frame is delivered.
 */
#include "PlatformTestSupport.h"
#include "RecordingView.h"

#include "platform/linux/HeadlessScript.h"
#include "support/TouchPassView.h"

#include <fstream>

using namespace platformtest;

namespace
{
class HeadlessScriptTest : public PlatformTest
{
protected:
    // Records into a fresh view, so the result holds this one frame's calls, while the touches
    // that are down live on in the script: a down played in frame 0 can be ended by playing frame
    // 1. The number before the @ is not the script's touch id; a lone "down 5" is recorded as
    // "began 1@".
    std::vector<std::string> play(HeadlessScript& script, int frame)
    {
        RecordingView view;
        // The same view is passed for both arguments, so touches and lifecycle events land in one
        // list and their order relative to each other can be compared.
        script.deliver(frame, view, &view);
        return view.calls;
    }
    typedef std::vector<std::string> Calls;
};
} // namespace

TEST_F(HeadlessScriptTest, EventsArriveInTheirFrameGroupedBySet)
{
    HeadlessScript script;
    ASSERT_TRUE(script.loadText("# two fingers, then the home button\n"
                                "3 down 7 10 20\n"
                                "3 down 9 30 40   # together with 7\n"
                                "\n"
                                "1 down 1 5 5\n"
                                "1 up 1 6 6\n"
                                "4 move 7 11 21\n"
                                "4 move 9 31 41\n"
                                "4 up 7 12 22\n"
                                "4 background\n"
                                "4 cancel 9 32 42\n"
                                "9 foreground\n"));
    // Twelve lines were given; the comment line and the blank one do not count as events.
    EXPECT_EQ(script.getEventCount(), 10);
    EXPECT_EQ(script.getLastFrame(), 9);

    // One view serves all ten frames, so the numbers stay comparable across them. In frame 4 the
    // two moves share a call, while the cancel after "background" stays behind it: grouping must
    // not carry a touch past an event that stands between.
    RecordingView view;
    for (int frame = 0; frame <= 9; ++frame)
        script.deliver(frame, view, &view);
    // An ended touch's object may serve a later touch, as on the device.
    Calls expected = {
        "began 1@(5,5)",
        "ended 1@(6,6)",
        "began 1@(10,20) 2@(30,40)",
        "moved 1@(11,21) 2@(31,41)",
        "ended 1@(12,22)",
        "background",
        "cancelled 2@(32,42)",
        "foreground",
    };
    EXPECT_EQ(view.calls, expected);
}

TEST_F(HeadlessScriptTest, BadLinesAndImpossibleTouchesAreLoggedAndSkipped)
{
    LogCapture log;
    Foundation::setLogStream(&log);
    HeadlessScript script;
    ASSERT_TRUE(script.loadText("0 down 1 5\n"          // line 1: too few words
                                "0 jump 1 5 5\n"        // line 2: unknown event
                                "-1 down 1 5 5\n"       // line 3: negative frame
                                "0 down 1 5 5 5\n"      // line 4: too many words
                                "0 down 1 nan 5\n"      // line 5: not a number
                                "0 move 2 1 1\n"        // line 6: never down
                                "0 down 1 5 5\n"        // line 7: fine
                                "0 down 1 6 6\n"        // line 8: already down
                                "1 up 1 7 7\n"));
    EXPECT_EQ(script.getEventCount(), 4);
    for (int line : {1, 2, 3, 4, 5})
        EXPECT_TRUE(log.contains(("unreadable line " + std::to_string(line) + "\n").c_str())) << line;
    Calls calls = play(script, 0);
    EXPECT_TRUE(log.contains("touch not down, line 6\n"));
    EXPECT_TRUE(log.contains("touch already down, line 8\n"));
    EXPECT_EQ(calls, (Calls{"began 1@(5,5)"}));
    EXPECT_EQ(play(script, 1), (Calls{"ended 1@(7,7)"}));
}

TEST_F(HeadlessScriptTest, OneTouchTwiceInAFrameGetsTwoSets)
{
    HeadlessScript script;
    ASSERT_TRUE(script.loadText("0 down 1 0 0\n0 move 1 1 1\n0 move 1 2 2\n0 up 1 3 3\n0 down 1 4 4\n"));
    // A set can hold a touch at one position only, so the two moves cannot be merged without
    // losing (1,1).
    EXPECT_EQ(play(script, 0),
              (Calls{"began 1@(0,0)", "moved 1@(1,1)", "moved 1@(2,2)", "ended 1@(3,3)", "began 1@(4,4)"}));
}

TEST_F(HeadlessScriptTest, ScriptDrivesTheTouchPass)
{
    HeadlessScript script;
    ASSERT_TRUE(script.loadText("0 down 1 100 200\n0 up 1 100 200\n2 down 5 10 10\n3 move 5 20 15\n"));
    support::TouchPassView view;
    double const accel[3] = {0.0, 0.0, 0.0};
    int counts[4];
    bool pressed = false;
    bool released = false;
    int delta = 0;
    for (int frame = 0; frame < 4; ++frame)
    {
        // The events go in before beforeFrame, which turns them into this frame's input; that
        // input is read before afterFrame closes the frame.
        script.deliver(frame, view, nullptr);
        view.pass.beforeFrame(view.device, accel, 768, 1024);
        Device::Input const& in = view.device.input;
        counts[frame] = in.touchCount;
        // The tap of frame 0 is pressed in its frame and released in the next.
        if (frame == 0)
            pressed = in.touchPressed[0] && in.touchHeld[0] && !in.touchReleased[0];
        if (frame == 1)
            released = in.touchReleased[0] && !in.touchHeld[0] && !in.touchPressed[0];
        // Touch 5 went from x 10 in frame 2 to x 20 in frame 3, a delta of 10.
        if (frame == 3)
            delta = in.touchDelta[0][0];
        view.pass.afterFrame(view.device);
    }
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(released);
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[1], 1);
    EXPECT_EQ(counts[2], 1);
    EXPECT_EQ(counts[3], 1);
    EXPECT_EQ(delta, 10);
}

TEST_F(HeadlessScriptTest, LoadsFromAFileAndNamesAMissingOne)
{
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    std::string path = dir.path + "/touches.txt";
    {
        // Binary mode keeps the \r\n endings as written, and the inner scope closes the file so
        // that its contents are on disk before the script reads them.
        std::ofstream out(path, std::ios::binary);
        out << "2 down 1 1 1\r\n2 active\r\n";
    }
    HeadlessScript script;
    ASSERT_TRUE(script.loadFile(path.c_str()));
    EXPECT_EQ(play(script, 2), (Calls{"began 1@(1,1)", "active"}));

    // The program's own line gives the reason, the only line about it.
    LogCapture log;
    Foundation::setLogStream(&log);
    std::string missing = dir.path + "/missing.txt";
    EXPECT_FALSE(script.loadFile(missing.c_str()));
    // A failed load also drops the two events loaded before it, so nothing of the old script can
    // be played by mistake.
    EXPECT_EQ(script.getEventCount(), 0);
    EXPECT_EQ(std::string(script.getRefusal().getCString()), "No such file or directory");
    EXPECT_FALSE(log.contains("touch script"));
}

// Frames may come in any order in the file; each frame's lines arrive in
// the file's order, whatever order the frames are asked for in.
TEST_F(HeadlessScriptTest, FramesOutOfOrderArriveByFrameInFileOrder)
{
    HeadlessScript script;
    ASSERT_TRUE(script.loadText("5 down 1 1 1\n"
                                "2 resign\n"
                                "5 down 2 2 2\n"
                                "2 background\n"
                                "0 active\n"
                                "5 foreground\n"
                                "2 foreground\n"));
    // The highest frame number, not that of the last line, which is frame 2.
    EXPECT_EQ(script.getLastFrame(), 5);
    struct Step
    {
        int frame;
        Calls calls;
    } const steps[] = {
        {0, {"active"}},
        {1, {}},
        {2, {"resign", "background", "foreground"}},
        {5, {"began 1@(1,1) 2@(2,2)", "foreground"}}, // frames 3 and 4 skipped
        {6, {}},
        {2, {"resign", "background", "foreground"}}, // asked again, out of order
        {0, {"active"}},
    };
    // Frames 2 and 0 can be replayed because they hold lifecycle events alone. Playing frame 5
    // again would meet touches 1 and 2 still down.
    for (Step const& step : steps)
        EXPECT_EQ(play(script, step.frame), step.calls) << step.frame;
}

TEST_F(HeadlessScriptTest, TouchesFarOffTheScreenAreRefusedNamingFileAndLine)
{
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    std::string path = dir.path + "/far.txt";
    {
        std::ofstream out(path, std::ios::binary);
        out << "0 down 1 3e9 5\n"        // line 1
               "0 down 2 5 -3e9\n"       // line 2
               "0 down 3 -10000.5 0\n"   // line 3
               "0 down 4 1e38 1e38\n"    // line 4
               "0 down 5 10000 -10000\n" // line 5: at the edge of the range, kept
               "1 move 5 -2e9 2e9\n";    // line 6
    }
    LogCapture log;
    Foundation::setLogStream(&log);
    HeadlessScript script;
    ASSERT_TRUE(script.loadFile(path.c_str()));
    // The limit is inclusive: 10000 and -10000 are kept, -10000.5 is refused. 3e9 lies beyond a
    // 32-bit int and 1e38 is still a finite float, so the refusal covers more than values that
    // fail to parse.
    EXPECT_EQ(script.getEventCount(), 1);
    for (int line : {1, 2, 3, 4, 6})
    {
        std::string said = "Touch script " + path + ": touch more than 10000 points off the screen, line " +
                           std::to_string(line) + "\n";
        EXPECT_TRUE(log.contains(said.c_str())) << line;
    }
    EXPECT_EQ(play(script, 0), (Calls{"began 1@(10000,-10000)"}));
}

// A word too long for any good line is a bad line, wherever it stands.
TEST_F(HeadlessScriptTest, OverlongWordsMakeTheLineUnreadable)
{
    std::string word(64, '7');
    LogCapture log;
    Foundation::setLogStream(&log);
    HeadlessScript script;
    ASSERT_TRUE(script.loadText(("0 down 1 5 5 " + word + "\n" + // line 1: trailing word
                                 word + " down 1 5 5\n" +       // line 2: leading word
                                 "0 down 1 " + word + " 5\n" +  // line 3
                                 "0 down 2 5 5\n")
                                    .c_str()));
    EXPECT_EQ(script.getEventCount(), 1);
    for (int line : {1, 2, 3})
        EXPECT_TRUE(log.contains(("unreadable line " + std::to_string(line) + "\n").c_str())) << line;
    EXPECT_EQ(play(script, 0), (Calls{"began 1@(5,5)"}));
}

TEST_F(HeadlessScriptTest, AFolderOrAnUnreadableFileIsNoScript)
{
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    HeadlessScript script;
    ASSERT_TRUE(script.loadText("0 active\n"));
    LogCapture log;
    Foundation::setLogStream(&log);
    // On Linux a folder can be opened for reading and the failure comes with the read, so checking
    // the open alone would not catch it.
    EXPECT_FALSE(script.loadFile(dir.path.c_str()));
    EXPECT_EQ(script.getEventCount(), 0);
    EXPECT_EQ(std::string(script.getRefusal().getCString()), "Is a directory");
    EXPECT_FALSE(log.contains("touch script"));
}

// Many lines of two frames, interleaved: each frame keeps its lines' order
// however large the script.
TEST_F(HeadlessScriptTest, ManyInterleavedLinesKeepTheirOrderWithinEachFrame)
{
    char const* const kinds[] = {"resign", "background", "foreground", "active", "terminate"};
    std::string text;
    Calls frame0, frame1;
    for (int i = 0; i < 200; ++i)
    {
        // The kinds repeat every 5 lines and the frames every 3, so both frames get all five kinds
        // in a mixed order. Frame 0 takes each third line, 67 of the 200, and frame 1 the other
        // 133. An unstable sort by frame could pass with a handful of lines and still shuffle this
        // many.
        char const* kind = kinds[(i * 7) % 5];
        int frame = (i * 13) % 3 == 0 ? 0 : 1;
        text += std::to_string(frame) + " " + kind + "\n";
        (frame == 0 ? frame0 : frame1).push_back(kind);
    }
    HeadlessScript script;
    ASSERT_TRUE(script.loadText(text.c_str()));
    EXPECT_EQ(play(script, 1), frame1);
    EXPECT_EQ(play(script, 0), frame0);
}
