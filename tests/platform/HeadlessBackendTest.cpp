#include "ProgramTestSupport.h"
#include "ShellTestSupport.h"

#include "platform/ios/ShellObjects.h"
#include "platform/linux/FrameTrace.h"
#include "platform/linux/HeadlessBackend.h"
#include "platform/linux/ProgramGame.h"
#include "platform/linux/ProgramOptions.h"

#include "gfx/VuViewport.h"

#include <GLES2/gl2.h>

#include <fstream>

using namespace platformtest;

namespace
{
class HeadlessBackendTest : public ShellTest
{
protected:
    int run(std::vector<char const*> args)
    {
        args.insert(args.begin(), "dribbo");
        args.insert(args.begin() + 1, "--headless");
        VuString error;
        EXPECT_TRUE(options.parse((int)args.size(), args.data(), error)) << error.getCString();
        testing::internal::CaptureStdout();
        int status = HeadlessBackend::run(options, hooks, maker);
        lifecycle = testing::internal::GetCapturedStdout();
        return status;
    }
    std::string writeScript(char const* text)
    {
        std::string path = dir.path + "/script.txt";
        std::ofstream(path) << text;
        return path;
    }
    ProgramOptions options;
    GameHooks hooks = RecordingGame::hooks();
    EaglContext::Maker maker = nullptr;
    std::string lifecycle;
    TempDir dir;
};

// World rectangle of the marker: in the play area's top left, wider than
// high, so that a turn or a mirror of the frame moves or reshapes it.
float const MARKER_X0 = -1.2f, MARKER_X1 = -0.4f, MARKER_Y0 = 0.5f, MARKER_Y1 = 0.9f;

// A game that clears the screen dark blue and fills the marker red, placed
// through the shell's viewport as any drawing of the game is.
void drawMarker(Device&)
{
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.25f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    float xs[2] = {MARKER_X0, MARKER_X1};
    float ys[2] = {MARKER_Y0, MARKER_Y1};
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (float x : xs)
    {
        for (float y : ys)
        {
            VuVec3 w = gMainViewport.project(VuVec3(x, y, 0.0f));
            minX = std::min(minX, w.x);
            maxX = std::max(maxX, w.x);
            minY = std::min(minY, w.y);
            maxY = std::max(maxY, w.y);
        }
    }
    int x0, y0, x1, y1;
    gMainViewport.getBounds(x0, y0, x1, y1);
    // Window y runs down; GL's scissor up.
    glEnable(GL_SCISSOR_TEST);
    glScissor((int)minX, (int)((y1 - y0) - maxY), (int)(maxX - minX), (int)(maxY - minY));
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

// The headless context whose present takes a while, as a frame's drawing
// does on a real driver.
class SlowPresentContext : public AlteredContext
{
public:
    static constexpr int PRESENT_MS = 30;
    using AlteredContext::AlteredContext;
    static EaglContext* make() { return AlteredContext::make<SlowPresentContext>(); }
    bool presentRenderbuffer() override
    {
        usleep(PRESENT_MS * 1000);
        return AlteredContext::presentRenderbuffer();
    }
};

bool isRed(unsigned char const* p)
{
    return p[0] > 200 && p[1] < 50 && p[2] < 50;
}
} // namespace

TEST_F(HeadlessBackendTest, AnAsymmetricMarkerIsUprightInTheLandscapePng)
{
    hooks.frame = drawMarker;
    std::string out = dir.path + "/frames";
    ASSERT_EQ(run({"--frames", "2", "--out", out.c_str()}), 0);
    Picture picture;
    ASSERT_TRUE(picture.read(out + "/frame_000001.png"));
    ASSERT_EQ(picture.width, 1024);
    ASSERT_EQ(picture.height, 768);
    ASSERT_TRUE(picture.alpha);

    // World x in [-4/3, 4/3] runs left to right, y in [-1, 1] bottom to top.
    auto pixelX = [](float x) { return (int)((x + 4.0f / 3.0f) / (8.0f / 3.0f) * 1024.0f); };
    auto pixelY = [](float y) { return (int)((1.0f - y) / 2.0f * 768.0f); };
    int left = pixelX(MARKER_X0), right = pixelX(MARKER_X1), top = pixelY(MARKER_Y1), bottom = pixelY(MARKER_Y0);
    EXPECT_TRUE(isRed(picture.at(left + 3, top + 3)));
    EXPECT_TRUE(isRed(picture.at(right - 3, bottom - 3)));
    EXPECT_TRUE(isRed(picture.at((left + right) / 2, (top + bottom) / 2)));
    // Just outside on each side, and the mirrored places.
    EXPECT_FALSE(isRed(picture.at(right + 3, (top + bottom) / 2)));
    EXPECT_FALSE(isRed(picture.at(left - 3, (top + bottom) / 2)));
    EXPECT_FALSE(isRed(picture.at((left + right) / 2, bottom + 3)));
    EXPECT_FALSE(isRed(picture.at(1023 - (left + right) / 2, (top + bottom) / 2)));
    EXPECT_FALSE(isRed(picture.at((left + right) / 2, 767 - (top + bottom) / 2)));
    int redCount = 0, opaque = 0;
    for (int y = 0; y < picture.height; ++y)
    {
        for (int x = 0; x < picture.width; ++x)
        {
            redCount += isRed(picture.at(x, y));
            opaque += picture.at(x, y)[3] == 255;
        }
    }
    EXPECT_NEAR(redCount, (right - left) * (bottom - top), (right - left + bottom - top) * 2);
    EXPECT_EQ(opaque, 1024 * 768);
}

TEST_F(HeadlessBackendTest, EveryKthFrameIsWritten)
{
    std::string out = dir.path + "/frames";
    ASSERT_EQ(run({"--frames", "7", "--out", out.c_str(), "--every", "3"}), 0);
    for (int tick = 0; tick < 7; ++tick)
    {
        char path[4200];
        HeadlessBackend::framePath(out.c_str(), tick, path, sizeof(path));
        EXPECT_EQ(access(path, F_OK) == 0, tick % 3 == 0) << tick;
    }
}

TEST_F(HeadlessBackendTest, ForegroundAfterBackgroundStillArrives)
{
    std::string script = writeScript("3 resign\n3 background\n6 foreground\n6 active\n");
    ASSERT_EQ(run({"--frames", "10", "--script", script.c_str()}), 0);
    // Refreshes 0-2 and 6-9 draw; none while in the background.
    EXPECT_EQ(RecordingGame::count("frame"), 7);
    EXPECT_EQ(RecordingGame::count("init"), 1);
    EXPECT_NE(lifecycle.find("applicationWillEnterForeground\ndone\n"), std::string::npos);
    EXPECT_EQ(RecordingGame::calls().back(), "stop");
}

TEST_F(HeadlessBackendTest, ATerminateInTheScriptEndsTheRun)
{
    std::string script = writeScript("4 terminate\n");
    ASSERT_EQ(run({"--frames", "100", "--script", script.c_str()}), 0);
    EXPECT_EQ(RecordingGame::count("frame"), 4);
    EXPECT_EQ(RecordingGame::count("stop"), 1);
}

TEST_F(HeadlessBackendTest, AnIncompleteFramebufferEndsTheRunWithOneLine)
{
    maker = NoStorageContext::make;
    EXPECT_EQ(run({"--frames", "10"}), 1);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.contains("Failed to make complete framebuffer object"));
    EXPECT_EQ(RecordingGame::count("frame"), 0);
}

TEST_F(HeadlessBackendTest, NoContextEndsTheRun)
{
    maker = noContext;
    testing::internal::CaptureStderr();
    EXPECT_EQ(run({"--frames", "10"}), 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "dribbo: no OpenGL ES 2.0 context (EGL on Mesa's surfaceless platform)\n");
    EXPECT_TRUE(RecordingGame::calls().empty());
}

// Each line of the trace is written once its frame is presented, so that
// the frame's time holds its drawing, the first frame's too.
TEST_F(HeadlessBackendTest, TheTracesFrameTimeHoldsThePresent)
{
    std::string path = dir.path + "/trace.txt";
    FrameTrace trace;
    VuString error;
    ASSERT_TRUE(trace.open(path.c_str(), error));
    hooks = ProgramGame::hooks(nullptr, &trace, RecordingGame::hooks());
    maker = SlowPresentContext::make;
    int status = run({"--frames", "3"});
    ProgramGame::hooks(nullptr, nullptr, RecordingGame::hooks()); // the trace goes with this test
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(trace.close());
    std::vector<std::string> lines = Program::readLines(path);
    ASSERT_EQ(lines.size(), 3u);
    for (std::string const& line : lines)
        EXPECT_GE(atof(words(line).back().c_str()), double(SlowPresentContext::PRESENT_MS)) << line;
}
