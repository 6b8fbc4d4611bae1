#include "ProgramTestSupport.h"
#include "ShellTestSupport.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <poll.h>
#include <sys/stat.h>
#include <time.h>

using namespace platformtest;

// The real program in a window, on a virtual X server (Debian's xvfb) that
// keeps its screen in a file; xdotool finds the window and clicks.
namespace
{
bool onPath(char const* name)
{
    char const* path = getenv("PATH");
    std::string list = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= list.size())
    {
        size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        std::string candidate = list.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

double now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// Polls until done() holds or seconds have passed. The program runs in real
// time, so this is the one kind of wait these tests need.
template <class Done> bool waitFor(double seconds, Done done)
{
    double end = now() + seconds;
    while (!done())
    {
        if (now() > end)
            return false;
        usleep(20000);
    }
    return true;
}

std::string command(std::string const& line)
{
    std::string out;
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[256];
    while (fgets(buffer, sizeof(buffer), pipe))
        out += buffer;
    pclose(pipe);
    return out;
}

class VirtualScreen
{
public:
    explicit VirtualScreen(std::string const& folder) : mFolder(folder), mPid(-1) {}
    ~VirtualScreen()
    {
        if (mPid > 0)
        {
            kill(mPid, SIGTERM);
            waitpid(mPid, nullptr, 0);
        }
    }

    bool start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        std::string fd = std::to_string(fds[1]);
        char const* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-fbdir",
                              mFolder.c_str(), "-nolisten", "tcp", "-noreset", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, (mFolder + "/xvfb.log").c_str(), O_WRONLY | O_CREAT, 0644);
        int result = posix_spawnp(&mPid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (result != 0)
        {
            mPid = -1;
            close(fds[0]);
            return false;
        }
        std::string number;
        pollfd p = {fds[0], POLLIN, 0};
        char c;
        while (poll(&p, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        mDisplay = ":" + number;
        return !number.empty();
    }

    std::string const& display() const { return mDisplay; }

    // The screen's pixels at (x, y) as RGB, from the server's XWD file.
    bool grab(int x0, int y0, int width, int height, std::vector<unsigned char>& rgb) const
    {
        std::string file = testfiles::readWholeFile(mFolder + "/Xvfb_screen0");
        if (file.size() < 100)
            return false;
        auto field = [&](int i)
        {
            unsigned char const* p = reinterpret_cast<unsigned char const*>(file.data()) + 4 * i;
            return (unsigned)p[0] << 24 | (unsigned)p[1] << 16 | (unsigned)p[2] << 8 | p[3];
        };
        unsigned headerSize = field(0), screenWidth = field(4), screenHeight = field(5), byteOrder = field(7);
        unsigned bitsPerPixel = field(11), bytesPerLine = field(12), colours = field(19);
        unsigned redMask = field(14), greenMask = field(15), blueMask = field(16);
        size_t start = headerSize + colours * 12;
        if (bitsPerPixel != 32 || x0 < 0 || y0 < 0 || x0 + width > (int)screenWidth ||
            y0 + height > (int)screenHeight || file.size() < start + (size_t)bytesPerLine * screenHeight)
            return false;
        auto channel = [](unsigned value, unsigned mask)
        {
            int shift = 0;
            while (mask && !(mask & 1))
            {
                mask >>= 1;
                ++shift;
            }
            return (unsigned char)((value >> shift) & 255);
        };
        rgb.resize((size_t)width * height * 3);
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                unsigned char const* p =
                    reinterpret_cast<unsigned char const*>(file.data()) + start + (size_t)(y0 + y) * bytesPerLine + (x0 + x) * 4;
                unsigned value = byteOrder == 0 ? (p[0] | p[1] << 8 | p[2] << 16 | (unsigned)p[3] << 24)
                                                : ((unsigned)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]);
                unsigned char* out = &rgb[((size_t)y * width + x) * 3];
                out[0] = channel(value, redMask);
                out[1] = channel(value, greenMask);
                out[2] = channel(value, blueMask);
            }
        }
        return true;
    }

private:
    std::string mFolder;
    std::string mDisplay;
    pid_t mPid;
};

class WindowProgramTest : public PlatformTest
{
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        ASSERT_TRUE(onPath("Xvfb") && onPath("xdotool"))
            << "Xvfb and xdotool are not installed (tools/setup.sh installs them)";
        screen.reset(new VirtualScreen(dir.path));
        ASSERT_TRUE(screen->start()) << testfiles::readWholeFile(dir.path + "/xvfb.log");
    }

    std::string xdotool(std::string const& args) const
    {
        return command("DISPLAY=" + screen->display() + " xdotool " + args + " 2>/dev/null");
    }

    // The program's window and its place on the screen.
    bool findWindow(unsigned long& window, int& x, int& y)
    {
        std::string id = xdotool("search --sync --name '^Dribbo'");
        window = strtoul(id.c_str(), nullptr, 10);
        std::string geometry = xdotool("getwindowgeometry " + std::to_string(window));
        size_t at = geometry.find("Position: ");
        return window && at != std::string::npos && sscanf(geometry.c_str() + at, "Position: %d,%d", &x, &y) == 2;
    }

    // As the window manager's close button does: a WM_DELETE_WINDOW message.
    // Sent from a child of its own, which leaves without running exit
    // handlers, so Xlib's start-up blocks are not counted as this test's
    // leaks under the sanitizers.
    void closeWindow(unsigned long window)
    {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            _exit(sendDelete(window) ? 0 : 1);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    bool sendDelete(unsigned long window)
    {
        Display* display = XOpenDisplay(screen->display().c_str());
        if (!display)
            return false;
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
        XCloseDisplay(display);
        return true;
    }

    // Gives the keyboard focus to the window, or to the screen's root (0), so
    // that the program's window loses it. From a child, as closeWindow.
    void focus(unsigned long window)
    {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            Display* display = XOpenDisplay(screen->display().c_str());
            if (!display)
                _exit(1);
            XSetInputFocus(display, window ? window : DefaultRootWindow(display), RevertToParent, CurrentTime);
            XSync(display, False);
            XCloseDisplay(display);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    int exitStatus(Program& program)
    {
        int status = -1;
        bool ended = waitFor(30.0, [&]() {
            int s = 0;
            if (waitpid(program.pid(), &s, WNOHANG) != program.pid())
                return false;
            status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
            return true;
        });
        return ended ? status : -2;
    }

    std::string lastState(std::string const& trace)
    {
        std::vector<std::string> lines = Program::readLines(trace);
        return lines.empty() ? "" : words(lines.back()).at(1);
    }

    // Starts the program in a window with a trace and waits until its menu
    // takes touches: once loading (frames 1 to 19), the two-second wait of
    // frame 20 and its fade-in are over. False, with the window closed, when
    // the menu never came.
    bool startAtTheMenu(Program& window, std::string const& trace, unsigned long& id, int& x, int& y)
    {
        window.setEnv("DISPLAY=" + screen->display());
        if (!window.start({"--workers", "0", "--trace", trace}) || !findWindow(id, x, y))
        {
            ADD_FAILURE() << "no window: " << window.standardError();
            return false;
        }
        if (waitFor(60.0, [&]() { return Program::readLines(trace).size() > 60; }) && lastState(trace) == "MENU")
            return true;
        closeWindow(id);
        EXPECT_EQ(exitStatus(window), 0);
        return false;
    }

    TempDir dir;
    std::unique_ptr<VirtualScreen> screen;
};
} // namespace

TEST_F(WindowProgramTest, TheWindowShowsTheHeadlessFramesAndClosingItEndsWithStatusZero)
{
    std::string reference = dir.path + "/reference";
    Program headless(dir.path);
    ASSERT_EQ(headless.run({"--headless", "--frames", "60", "--workers", "0", "--out", reference, "--every", "59"}), 0);
    Picture frame;
    ASSERT_TRUE(frame.read(reference + "/frame_000059.png"));

    std::string trace = dir.path + "/trace.txt";
    Program window(dir.path);
    window.setEnv("DISPLAY=" + screen->display());
    ASSERT_TRUE(window.start({"--frames", "60", "--workers", "0", "--trace", trace}));
    ASSERT_TRUE(waitFor(60.0, [&]() { return Program::readLines(trace).size() >= 60; })) << window.standardError();
    unsigned long id = 0;
    int x = 0, y = 0;
    ASSERT_TRUE(findWindow(id, x, y));

    // The last frame stays on the screen; it must be the headless one.
    double share = 0.0;
    waitFor(10.0, [&]() {
        std::vector<unsigned char> shown;
        if (!screen->grab(x, y, frame.width, frame.height, shown))
            return false;
        long same = 0;
        for (int py = 0; py < frame.height; ++py)
        {
            for (int px = 0; px < frame.width; ++px)
            {
                unsigned char const* a = frame.at(px, py);
                unsigned char const* b = &shown[((size_t)py * frame.width + px) * 3];
                same += std::abs(a[0] - b[0]) <= 12 && std::abs(a[1] - b[1]) <= 12 && std::abs(a[2] - b[2]) <= 12;
            }
        }
        share = double(same) / (frame.width * frame.height);
        return share > 0.99;
    });
    EXPECT_GT(share, 0.99);
    EXPECT_EQ(Program::readLines(trace).size(), 60u) << "the game stops at --frames";

    closeWindow(id);
    EXPECT_EQ(exitStatus(window), 0) << window.standardError();
    EXPECT_NE(window.standardOutput().find("applicationWillTerminate\ndone\n"), std::string::npos);
}

TEST_F(WindowProgramTest, AClickOnAMenuRegionChangesTheState)
{
    std::string trace = dir.path + "/trace.txt";
    Program window(dir.path);
    unsigned long id = 0;
    int x = 0, y = 0;
    // A run that cannot reach the menu fails: a skip would pass in CI.
    if (!startAtTheMenu(window, trace, id, x, y))
        FAIL() << "the game never showed its menu (state " << lastState(trace) << ")";
    // Somewhere on the menu a region answers; try a grid of places.
    bool changed = false;
    for (int row = 1; row <= 3 && !changed; ++row)
    {
        for (int column = 1; column <= 4 && !changed; ++column)
        {
            int px = x + column * 1024 / 5;
            int py = y + row * 768 / 4;
            // A press held over a few frames, as a finger's tap is.
            size_t before = Program::readLines(trace).size();
            xdotool("mousemove " + std::to_string(px) + " " + std::to_string(py) + " mousedown 1");
            waitFor(10.0, [&]() { return Program::readLines(trace).size() >= before + 3; });
            xdotool("mouseup 1");
            waitFor(10.0, [&]() { return Program::readLines(trace).size() >= before + 20; });
            changed = lastState(trace) != "MENU";
        }
    }
    EXPECT_TRUE(changed) << "state " << lastState(trace);
    closeWindow(id);
    EXPECT_EQ(exitStatus(window), 0) << window.standardError();
}

// A plain click, its press and release sent together as a touchpad's tap
// or a fast click gives them, is a tap: on the menu's Intro button and, in
// a level, on the pause button.
TEST_F(WindowProgramTest, APlainClickPressesTheMenusAndThePauseButton)
{
    struct Case
    {
        char const* name;
        std::vector<std::string> start; // further options
        char const* before;
        int x, y; // window pixels: the Intro region of the menu's 1024 by 768 image, the pause button
        char const* after;
    };
    Case const cases[] = {
        { "intro", {}, "MENU", 442, 647, "SCRIPTED" },
        { "pause", { "--level", "data/worlds/1/level01.xml" }, "PLAY", 955, 69, "PAUSE" },
    };
    for (Case const& c : cases)
    {
        std::string trace = dir.path + "/trace-" + c.name + ".txt";
        Program window(dir.path);
        window.setEnv("DISPLAY=" + screen->display());
        std::vector<std::string> args = { "--workers", "0", "--trace", trace };
        args.insert(args.end(), c.start.begin(), c.start.end());
        ASSERT_TRUE(window.start(args)) << window.standardError();
        unsigned long id = 0;
        int x = 0, y = 0;
        ASSERT_TRUE(findWindow(id, x, y)) << c.name;
        // Past loading, the two-second wait and the menu's fade-in.
        bool ready = waitFor(60.0, [&]() { return Program::readLines(trace).size() > 60; }) &&
                     lastState(trace) == c.before;
        if (ready)
        {
            xdotool("mousemove " + std::to_string(x + c.x) + " " + std::to_string(y + c.y) + " click 1");
            size_t at = Program::readLines(trace).size();
            waitFor(10.0, [&]() { return Program::readLines(trace).size() >= at + 20; });
        }
        std::string state = lastState(trace);
        closeWindow(id);
        EXPECT_EQ(exitStatus(window), 0) << window.standardError();
        // A run that cannot reach its page fails: a skip would pass in CI.
        ASSERT_TRUE(ready) << c.name << ": the game never reached " << c.before << " (state " << state << ")";
        EXPECT_EQ(state, c.after) << c.name;
    }
}

// A resized window draws a frame of its own, and a window without the focus
// stops its frames: the trace still has one line a frame, numbered one after
// another.
TEST_F(WindowProgramTest, TheTraceNumbersEveryFrameOnceThroughAResizeAndALostFocus)
{
    std::string trace = dir.path + "/trace.txt";
    Program window(dir.path);
    window.setEnv("DISPLAY=" + screen->display());
    ASSERT_TRUE(window.start({ "--workers", "0", "--trace", trace }));
    unsigned long id = 0;
    int x = 0, y = 0;
    ASSERT_TRUE(findWindow(id, x, y));
    focus(id);
    auto linesAfter = [&](size_t n) {
        size_t at = Program::readLines(trace).size();
        return waitFor(20.0, [&]() { return Program::readLines(trace).size() >= at + n; });
    };
    ASSERT_TRUE(linesAfter(40));
    xdotool("windowsize " + std::to_string(id) + " 800 600");
    ASSERT_TRUE(linesAfter(20));
    xdotool("windowsize " + std::to_string(id) + " 1024 768");
    ASSERT_TRUE(linesAfter(20));
    focus(0);
    usleep(1000000);
    focus(id);
    ASSERT_TRUE(linesAfter(20));
    closeWindow(id);
    EXPECT_EQ(exitStatus(window), 0) << window.standardError();

    std::vector<std::string> lines = Program::readLines(trace);
    double longest = 0.0;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        std::vector<std::string> w = words(lines[i]);
        ASSERT_EQ(w.size(), 10u) << lines[i];
        EXPECT_EQ(w[0], std::to_string(i)) << "line " << i;
        if (i > 30)
            longest = std::max(longest, atof(w[9].c_str()));
    }
    // The frames did stop while the focus was away.
    EXPECT_GT(longest, 500.0);
    std::string out = window.standardOutput();
    EXPECT_NE(out.find("applicationWillResignActive"), std::string::npos) << out;
}

// The right button is the spray button's finger, and the main menu has no
// spray button: where it would be lies the "more" icon, which a right click
// must not open.
TEST_F(WindowProgramTest, ARightClickOnTheMainMenuLeavesItAsItIs)
{
    std::string trace = dir.path + "/trace.txt";
    Program window(dir.path);
    unsigned long id = 0;
    int x = 0, y = 0;
    if (!startAtTheMenu(window, trace, id, x, y))
        FAIL() << "the game never showed its menu (state " << lastState(trace) << ")";
    size_t before = Program::readLines(trace).size();
    // Two clicks: the first would open the more page, the second close it.
    for (int click = 0; click < 2; ++click)
    {
        size_t at = Program::readLines(trace).size();
        xdotool("mousemove " + std::to_string(x + 512) + " " + std::to_string(y + 60) + " mousedown 3");
        waitFor(10.0, [&]() { return Program::readLines(trace).size() >= at + 3; });
        xdotool("mouseup 3");
        waitFor(10.0, [&]() { return Program::readLines(trace).size() >= at + 30; });
    }
    std::vector<std::string> lines = Program::readLines(trace);
    ASSERT_GE(lines.size(), before + 60);
    for (size_t i = before; i < lines.size(); ++i)
        EXPECT_EQ(words(lines[i]).at(1), "MENU") << lines[i];
    closeWindow(id);
    EXPECT_EQ(exitStatus(window), 0) << window.standardError();
}

// A mouse sprays and aims at once: the right button held is a finger on the
// spray button wherever the pointer is, and the program says so at start.
TEST_F(WindowProgramTest, TheRightMouseButtonSpraysWhileThePointerIsElsewhere)
{
    std::string trace = dir.path + "/trace.txt";
    Program window(dir.path);
    window.setEnv("DISPLAY=" + screen->display());
    ASSERT_TRUE(window.start({ "--workers", "0", "--level", "data/worlds/1/level01.xml", "--trace", trace }));
    unsigned long id = 0;
    int x = 0, y = 0;
    ASSERT_TRUE(findWindow(id, x, y));
    // Past loading and the two-second wait, in play.
    bool playing = waitFor(60.0, [&]() { return Program::readLines(trace).size() > 60; }) && lastState(trace) == "PLAY";
    auto used = [&]() {
        std::vector<std::string> lines = Program::readLines(trace);
        return lines.empty() ? -1 : std::stoi(words(lines.back()).at(4));
    };
    // A run that cannot reach the level fails: a skip would pass in CI.
    if (!playing || used() != 0)
    {
        closeWindow(id);
        EXPECT_EQ(exitStatus(window), 0);
        FAIL() << "the level never started (state " << lastState(trace) << ")";
    }
    // The pointer in the middle of the sky, far from the spray button.
    size_t before = Program::readLines(trace).size();
    xdotool("mousemove " + std::to_string(x + 512) + " " + std::to_string(y + 200) + " mousedown 3");
    waitFor(20.0, [&]() { return Program::readLines(trace).size() >= before + 60; });
    xdotool("mouseup 3");
    EXPECT_GT(used(), 0) << "no water sprayed";
    closeWindow(id);
    EXPECT_EQ(exitStatus(window), 0) << window.standardError();
    EXPECT_NE(window.standardOutput().find("hold the right button to spray"), std::string::npos);
}
