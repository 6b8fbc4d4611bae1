#include "ProgramReplay.h"
#include "ProgramTestSupport.h"
#include "ShellTestSupport.h"

#include "platform/linux/ProgramOptions.h"
#include "platform/linux/ProgramSetup.h"

#include "game/Game.h"
#include "game/Progression.h"
#include "support/BrokenFiles.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace platformtest;

namespace
{
class ProgramTest : public PlatformTest
{
protected:
    TempDir dir;
};

bool isFile(std::string const& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

long fileSize(std::string const& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (long)st.st_size : -1;
}

int linesStartingWith(std::string const& text, std::string const& prefix)
{
    int n = 0;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        n += line.compare(0, prefix.size(), prefix) == 0;
    return n;
}

bool copyFile(std::string const& from, std::string const& to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    out.close();
    return in.good() && out.good() && chmod(to.c_str(), 0755) == 0;
}
} // namespace

TEST_F(ProgramTest, HeadlessRunsSixHundredFramesFromLaunchWithZeroAndTwoWorkers)
{
    std::set<std::string> const states = {"NONE", "MENU",  "OPTIONS", "MORE",    "PLAY",
                                          "PAUSE", "CLEARED", "FAILED", "SCRIPTED"};
    for (char const* workers : {"0", "2"})
    {
        std::string run = dir.path + "/run" + workers;
        ASSERT_EQ(mkdir(run.c_str(), 0700), 0);
        Program program(run);
        int status = program.run({"--headless", "--frames", "600", "--workers", workers, "--trace", run + "/trace.txt",
                                  "--out", run + "/frames", "--every", "300", "--audio", run + "/mix.wav"});
        ASSERT_EQ(status, 0) << workers << " workers: " << program.standardError();
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        // Each frame's drawing is finished when it is presented: left queued,
        // the driver's memory grows by about half a megabyte a frame.
        EXPECT_LT(program.peakKilobytes(), 300L * 1024) << workers << " workers";
#endif

        std::vector<std::string> lines = Program::readLines(run + "/trace.txt");
        ASSERT_EQ(lines.size(), 600u) << workers;
        for (size_t i = 0; i < lines.size(); ++i)
        {
            std::vector<std::string> w = words(lines[i]);
            ASSERT_EQ(w.size(), 10u) << lines[i];
            EXPECT_EQ(w[0], std::to_string(i));
            EXPECT_TRUE(states.count(w[1])) << lines[i];
            // The frame's wall time in milliseconds, with two decimals.
            char* end = nullptr;
            double ms = strtod(w[9].c_str(), &end);
            EXPECT_TRUE(*end == '\0' && ms >= 0.0 && w[9].find('.') == w[9].size() - 3) << lines[i];
        }
        for (char const* frame : {"frame_000000.png", "frame_000300.png"})
        {
            Picture picture;
            ASSERT_TRUE(picture.read(run + "/frames/" + frame)) << frame;
            EXPECT_EQ(picture.width, 1024);
            EXPECT_EQ(picture.height, 768);
            ASSERT_TRUE(picture.alpha);
            int opaque = 0;
            for (int y = 0; y < picture.height; ++y)
            {
                for (int x = 0; x < picture.width; ++x)
                    opaque += picture.at(x, y)[3] == 255;
            }
            EXPECT_EQ(opaque, 1024 * 768) << frame;
        }
        EXPECT_FALSE(isFile(run + "/frames/frame_000001.png"));
        // 1/60 s of 16-bit stereo at 44100 Hz a frame, after the header.
        EXPECT_EQ(fileSize(run + "/mix.wav"), 44 + 600L * 735 * 4);
        std::string out = program.standardOutput();
        EXPECT_EQ(out.rfind("didFinishLaunchingWithOptions\ndone\n", 0), 0u) << out;
        EXPECT_NE(out.find("applicationWillTerminate\ndone\n"), std::string::npos);
    }
}

TEST_F(ProgramTest, NoGlContextEndsTheHeadlessRunWithOneLine)
{
    Program program(dir.path);
    // Mesa finds no driver to render with.
    program.setEnv("LIBGL_DRIVERS_PATH=/nonexistent-dribbo-drivers");
    program.setEnv("EGL_DRIVERS_PATH=/nonexistent-dribbo-drivers");
    EXPECT_EQ(program.run({"--headless", "--frames", "10"}), 1);
    std::string err = program.standardError();
    EXPECT_EQ(linesStartingWith(err, "dribbo: "), 1) << err;
    EXPECT_NE(err.find("dribbo: no OpenGL ES 2.0 context"), std::string::npos) << err;
}

TEST_F(ProgramTest, ACommandLineThatCannotBeUsedExitsWithTwo)
{
    std::vector<std::vector<std::string>> const cases = {
        {"--headless", "--workers", "3"}, {"--headless", "--frames", "ten"}, {"--headless", "--every", "0"},
        {"--bogus"},                      {"--out", "frames"},               {"--headless", "--trace"},
    };
    for (std::vector<std::string> const& args : cases)
    {
        Program program(dir.path);
        EXPECT_EQ(program.run(args), 2) << args[args.size() - 1];
        EXPECT_EQ(linesStartingWith(program.standardError(), "dribbo: "), 1) << args[args.size() - 1];
    }
}

TEST_F(ProgramTest, DataIsFoundInTheEnvironmentThenBesideTheInstalledProgram)
{
    // An installed layout of its own: <prefix>/bin/dribbo and the data
    // under <prefix>/share/dribbo, holding a file the checkout lacks.
    std::string prefix = dir.path + "/prefix";
    for (char const* folder : {"", "/bin", "/share", "/share/dribbo", "/share/dribbo/data"})
        ASSERT_EQ(mkdir((prefix + folder).c_str(), 0700), 0);
    ASSERT_TRUE(copyFile(DRIBBO_PROGRAM, prefix + "/bin/dribbo"));
    linkDataFolder(prefix + "/share/dribbo", {});
    std::ofstream(prefix + "/share/dribbo/data/only-installed.xml") << "<level/>";
    std::vector<std::string> const args = {"--headless", "--frames", "1", "--level", "data/only-installed.xml"};

    Program installed(dir.path);
    installed.setEnv("DRIBBO_ROOT=");
    EXPECT_EQ(installed.run(args, (prefix + "/bin/dribbo").c_str()), 0) << installed.standardError();

    // $DRIBBO_ROOT comes first.
    std::string other = dir.path + "/other";
    ASSERT_EQ(mkdir(other.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((other + "/data").c_str(), 0700), 0);
    Program rooted(dir.path);
    rooted.setEnv("DRIBBO_ROOT=" + other);
    EXPECT_EQ(rooted.run(args, (prefix + "/bin/dribbo").c_str()), 1);
    EXPECT_NE(rooted.standardError().find("dribbo: no level file data/only-installed.xml in " + other),
              std::string::npos)
        << rooted.standardError();

    // The program in the build folder falls back to its sources.
    Program built(dir.path);
    built.setEnv("DRIBBO_ROOT=");
    EXPECT_EQ(built.run(args), 1);
    EXPECT_NE(built.standardError().find(std::string(" in ") + DRIBBO_SOURCE_DIR), std::string::npos);
}

TEST_F(ProgramTest, CmakeInstallPutsTheProgramAndTheDataUnderThePrefix)
{
    std::string prefix = dir.path + "/installed";
    std::string command = "cmake --install \"" DRIBBO_BUILD_DIR "\" --prefix \"" + prefix + "\" > /dev/null";
    ASSERT_EQ(system(command.c_str()), 0);
    EXPECT_TRUE(isFile(prefix + "/bin/dribbo"));
    EXPECT_TRUE(isFile(prefix + "/share/dribbo/data/gfx/splash.jpg"));
    Program program(dir.path);
    program.setEnv("DRIBBO_ROOT=");
    EXPECT_EQ(program.run({"--headless", "--frames", "2"}, (prefix + "/bin/dribbo").c_str()), 0)
        << program.standardError();
}

TEST_F(ProgramTest, TheDeveloperSwitchAloneEnablesTheLevelSaveKey)
{
    struct Case
    {
        std::vector<char const*> args;
        bool developer;
    } const cases[] = {{{"dribbo", "--headless"}, false}, {{"dribbo", "--headless", "--dev"}, true}, {{"dribbo"}, false}};
    for (Case const& c : cases)
    {
        ProgramOptions options;
        VuString error;
        ASSERT_TRUE(options.parse((int)c.args.size(), c.args.data(), error));
        gDeveloperKeys = !c.developer;
        ASSERT_TRUE(prepareProgram(options, error)) << error.getCString();
        EXPECT_EQ(gDeveloperKeys, c.developer);
    }
    gDeveloperKeys = false;
}

TEST_F(ProgramTest, WorkerCountsBecomeProcessorCounts)
{
    struct Case
    {
        char const* workers;
        int processors;
    } const cases[] = {{"0", 1}, {"1", 2}, {"2", 3}};
    for (Case const& c : cases)
    {
        char const* args[] = {"dribbo", "--headless", "--workers", c.workers};
        ProgramOptions options;
        VuString error;
        ASSERT_TRUE(options.parse(4, args, error));
        ASSERT_TRUE(prepareProgram(options, error));
        EXPECT_EQ(Foundation::getProcessorCount(), c.processors) << c.workers;
    }
}

TEST_F(ProgramTest, EachCommandLineFaultIsNamedForWhatItIs)
{
    struct Case
    {
        std::vector<char const*> args;
        char const* error;
    } const cases[] = {
        {{"dribbo", "--headless", "--bogus"}, "unknown option --bogus"},
        {{"dribbo", "--bogus", "x"}, "unknown option --bogus"},
        {{"dribbo", "--headless", "--trace"}, "--trace needs a value"},
        {{"dribbo", "--frames"}, "--frames needs a value"},
        {{"dribbo", "--workers", "7"}, "--workers takes 0, 1 or 2, not 7"},
    };
    for (Case const& c : cases)
    {
        ProgramOptions options;
        VuString error;
        EXPECT_FALSE(options.parse((int)c.args.size(), c.args.data(), error)) << c.error;
        EXPECT_STREQ(error.getCString(), c.error);
    }
}

// Level and script paths are outside input: one that leaves the data folder
// or names something other than a readable file ends the run with its name,
// and so does an output file or folder that cannot be made, each in one line
// with the reason.
TEST_F(ProgramTest, AScriptOrLevelPathThatCannotBeUsedEndsTheRunNamingIt)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string said;
    } const cases[] = {
        {{"--headless", "--frames", "1", "--level", "../../../etc/passwd"},
         "dribbo: the level ../../../etc/passwd is outside the data folder"},
        {{"--headless", "--frames", "1", "--level", "/etc/passwd"}, "dribbo: the level /etc/passwd is outside"},
        {{"--headless", "--frames", "1", "--level", "data/../../etc/passwd"}, "is outside the data folder"},
        {{"--headless", "--frames", "1", "--script", dir.path},
         "dribbo: cannot read the script " + dir.path + ": Is a directory"},
        {{"--headless", "--frames", "1", "--script", dir.path + "/missing"},
         "dribbo: cannot read the script " + dir.path + "/missing: No such file or directory"},
        {{"--headless", "--frames", "1", "--trace", dir.path + "/missing/trace.txt"},
         "dribbo: cannot write the trace " + dir.path + "/missing/trace.txt: No such file or directory"},
        {{"--headless", "--frames", "1", "--audio", dir.path + "/missing/mix.wav"},
         "dribbo: cannot record the sound into " + dir.path + "/missing/mix.wav: No such file or directory"},
        {{"--headless", "--frames", "1", "--out", dir.path + "/missing/frames"},
         "dribbo: cannot make the folder " + dir.path + "/missing/frames: No such file or directory"},
    };
    for (Case const& c : cases)
    {
        Program program(dir.path);
        EXPECT_EQ(program.run(c.args), 1) << c.said;
        std::string err = program.standardError();
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
        // One line, the program's own, however the file cannot be used.
        EXPECT_EQ(linesStartingWith(err, "dribbo: "), 1) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

// The --level start puts the level's button where the menu itself reads the
// world file, whatever the file's comments and quotes.
TEST_F(ProgramTest, TheLevelStartFindsTheLevelAsTheMenuReadsTheWorldFile)
{
    // A copy of the game's data folder, but for world 1's file. (Not links
    // to it: the game follows no link out of its data folder.)
    std::string source = std::string(DRIBBO_SOURCE_DIR) + "/data";
    std::string data = dir.path + "/root/data";
    ASSERT_EQ(system(("mkdir -p '" + dir.path + "/root' && cp -R '" + source + "' '" + data + "'").c_str()), 0);
    std::ofstream(data + "/worlds/1/world.xml")
        << "<world>\n"
           "    <!-- <level file=\"data/worlds/1/level02.xml\" region=\"0 0 1 1\" unlock=\"0\" /> -->\n"
           "    <level file='data/worlds/1/level01.xml' region='109 326 224 426' unlock='0' />\n"
           "    <level file='data/worlds/1/level02.xml' region='247 326 362 426' unlock='0' />\n"
           "</world>\n";
    Program program(dir.path);
    program.setEnv("DRIBBO_ROOT=" + dir.path + "/root");
    std::string trace = dir.path + "/trace.txt";
    ASSERT_EQ(program.run({"--headless", "--frames", "40", "--workers", "0", "--level", "data/worlds/1/level02.xml",
                           "--trace", trace}),
              0)
        << program.standardError();
    std::vector<std::string> lines = Program::readLines(trace);
    ASSERT_FALSE(lines.empty());
    std::vector<std::string> last = words(lines.back());
    ASSERT_GE(last.size(), 4u) << lines.back();
    EXPECT_EQ(last[2], "0") << lines.back(); // world 1
    EXPECT_EQ(last[3], "1") << lines.back(); // its second button
}

// A level that no world file lists, started by its path, is no world's
// level: clearing it records nothing in the player's progress, where it
// would otherwise pass for the first level of world 1.
TEST_F(ProgramTest, ALevelThatNoWorldListsKeepsNoScore)
{
    // A copy of the data folder with world 1's first level beside the
    // worlds, where no world file names it.
    std::string source = std::string(DRIBBO_SOURCE_DIR) + "/data";
    std::string data = dir.path + "/root/data";
    ASSERT_EQ(system(("mkdir -p '" + dir.path + "/root' && cp -R '" + source + "' '" + data + "' && mkdir '" + data +
                      "/extra' && cp '" + data + "/worlds/1/level01.xml' '" + data + "/extra/level01.xml'")
                         .c_str()),
              0);
    std::string error;
    std::vector<programreplay::Step> steps = levelsolution::parse(
        testfiles::readWholeFile(std::string(DRIBBO_SOURCE_DIR) + "/tests/game/solutions/1/level01.txt"), error);
    ASSERT_TRUE(error.empty()) << error;
    // In play from frame 20, as every level started by its path.
    std::string touches = dir.path + "/touches.txt";
    std::ofstream(touches) << programreplay::scriptOf(steps, 20);
    std::string trace = dir.path + "/trace.txt";
    Program program(dir.path);
    program.setEnv("DRIBBO_ROOT=" + dir.path + "/root");
    int frames = 20 + levelsolution::lastFrame(steps) + 450;
    ASSERT_TRUE(program.start({"--headless", "--frames", std::to_string(frames), "--workers", "0", "--level",
                               "data/extra/level01.xml", "--script", touches, "--trace", trace}));
    int cleared = -1;
    int status = program.waitUntil([&] {
        std::vector<programreplay::TraceLine> lines = programreplay::readTrace(trace);
        cleared = programreplay::firstFrameIn(lines, "CLEARED");
        return cleared >= 0 && lines.back().frame >= cleared + 60;
    });
    EXPECT_TRUE(status == 0 || status == Program::STOPPED) << program.standardError();
    ASSERT_GE(cleared, 0) << "the level was never cleared: " << program.standardError();
    EXPECT_NE(program.standardError().find("Level data/extra/level01.xml is on no world's page: its score is not kept"),
              std::string::npos)
        << program.standardError();

    std::string progress = dir.path + "/home/dribbo" + Progression::FILE_NAME;
    if (isFile(progress))
    {
        std::string bytes = testfiles::readWholeFile(progress);
        Progression::unscramble(reinterpret_cast<unsigned char*>(&bytes[0]), int(bytes.size()));
        EXPECT_EQ(bytes.find("<score"), std::string::npos) << bytes;
    }
}

// The data folder is the game's own bundle: a file the game cannot run
// without that is missing or broken there stops the program at start, with
// one line naming the file, before anything is drawn.
TEST_F(ProgramTest, ADamagedDataFolderStopsTheStartNamingTheFile)
{
    struct Case
    {
        char const* file;    // data-relative, written by the case
        char const* content; // null: the file is missing
        char const* named;   // the file the line names, with what it says of it
    } const cases[] = {
        {"data/game.xml", nullptr, "data/game.xml is missing"},
        {"data/game.xml", "<game><menu/></game>", "data/game.xml is not a menu file"},
        {"data/worlds/3/world.xml",
         "<world><level file='data/worlds/3/level99.xml' region='0 0 9 9' unlock='0'/></world>",
         "data/worlds/3/level99.xml is missing"},
        {"data/about/about.lua", nullptr, "data/about/about.lua is missing"},
        {"data/shaders/2dtex.glsl", "", "data/shaders/2dtex.glsl is empty"},
        {"data/shaders/fluid.glsl", "#ifdef VERTEX\nvoid main() { gl_Position = nowhere; }\n#endif\n",
         "data/shaders/fluid.glsl does not build into a shader"},
    };
    for (Case const& c : cases)
    {
        TempDir root;
        linkDataFolder(root.path, {c.file});
        if (c.content)
            std::ofstream(root.path + "/" + c.file) << c.content;
        Program program(dir.path);
        program.setEnv("DRIBBO_ROOT=" + root.path);
        EXPECT_EQ(program.run({"--headless", "--frames", "30", "--workers", "0"}), 1) << c.named;
        std::string err = program.standardError();
        EXPECT_EQ(linesStartingWith(err, "dribbo: "), 1) << c.named << "\n" << err;
        EXPECT_NE(err.find("dribbo: the data folder is damaged: " + root.path + "/" + c.named), std::string::npos)
            << err;
    }
}

// A level the world files name is read at start as the game reads it when
// it is played: one it could only play as an empty level, which never
// clears, stops the start instead, and a huge one is judged by its size
// without being read.
TEST_F(ProgramTest, ALevelTheGameCannotReadStopsTheStartNamingIt)
{
    std::string const level = "data/worlds/4/level12.xml";
    std::string const shipped = testfiles::readWholeFile(std::string(DRIBBO_SOURCE_DIR) + "/" + level);
    ASSERT_GT(shipped.size(), 100u);
    struct Case
    {
        char const* what;
        std::function<bool(std::string const&)> make; // writes the level at the path
        char const* says;
    } const cases[] = {
        {"garbage", [](std::string const& p) { return bool(std::ofstream(p) << "\x89PNG\r\n\x1a garbage"); },
         "is not XML (it does not parse)"},
        {"truncated",
         [&](std::string const& p) { return bool(std::ofstream(p) << shipped.substr(0, shipped.size() / 2)); },
         "is not XML (it does not parse)"},
        {"another document", [](std::string const& p) { return bool(std::ofstream(p) << "<world/>"); },
         "is not a level file (a <level> element)"},
        {"huge and sparse",
         [](std::string const& p) {
             std::ofstream(p) << "<level>";
             return truncate(p.c_str(), 1L << 30) == 0;
         },
         "is larger than a level can be: at most 4194304 bytes"},
        {"a named pipe", [](std::string const& p) { return mkfifo(p.c_str(), 0600) == 0; }, "is not a file"},
        {"a folder", [](std::string const& p) { return mkdir(p.c_str(), 0700) == 0; }, "is not a file"},
        {"missing", [](std::string const&) { return true; }, "is missing"},
        {"too many bodies as a whole",
         [](std::string const& p) {
             std::ofstream out(p);
             out << "<level>";
             for (int i = 1; i <= 300; i++)
                 out << "<body id=\"" << i << "\"><shape><v>0 0</v><v>0.1 0</v><v>0 0.1</v></shape></body>";
             out << "</level>";
             return bool(out);
         },
         "is past a level's bounds: it holds 300 bodies, more than the 256 a level may hold"},
    };
    for (Case const& c : cases)
    {
        TempDir root;
        linkDataFolder(root.path, {level});
        std::string path = root.path + "/" + level;
        ASSERT_TRUE(c.make(path)) << c.what;
        Program program(dir.path);
        program.setEnv("DRIBBO_ROOT=" + root.path);
        EXPECT_EQ(program.run({"--headless", "--frames", "30", "--workers", "0"}), 1) << c.what;
        std::string err = program.standardError();
        EXPECT_EQ(linesStartingWith(err, "dribbo: "), 1) << c.what << "\n" << err;
        EXPECT_NE(err.find("dribbo: the data folder is damaged: " + path + " " + c.says + " (a level of " +
                           root.path + "/data/worlds/4/world.xml)"),
                  std::string::npos)
            << c.what << "\n" << err;
    }
}

// A DRIBBO_ROOT the data search passes over is the user's choice set aside:
// one line says which and why, and the run goes on with the data it finds.
TEST_F(ProgramTest, ADataRootThatCannotBeUsedIsNamedWithWhyOnce)
{
    std::string const file = dir.path + "/a-file";
    std::string const loop = dir.path + "/loop";
    std::string const empty = dir.path + "/empty";
    ASSERT_TRUE(bool(std::ofstream(file) << "not a folder"));
    ASSERT_EQ(symlink((loop + "-back").c_str(), loop.c_str()), 0);
    ASSERT_EQ(symlink(loop.c_str(), (loop + "-back").c_str()), 0);
    ASSERT_EQ(mkdir(empty.c_str(), 0700), 0);
    struct Case
    {
        std::string root;
        char const* why;
    } const cases[] = {
        {dir.path + "/nowhere", "does not exist"},
        {file, "is not a folder"},
        {loop, "is a loop of symbolic links"},
        {empty, "holds no data folder"},
    };
    for (Case const& c : cases)
    {
        Program program(dir.path);
        program.setEnv("DRIBBO_ROOT=" + c.root);
        EXPECT_EQ(program.run({"--headless", "--frames", "1", "--workers", "0"}), 0) << c.root;
        std::string err = program.standardError();
        std::string line = "Dribbo: DRIBBO_ROOT " + c.root + " " + c.why + ": the data folder in " +
                           DRIBBO_SOURCE_DIR + " is used instead";
        EXPECT_EQ(linesStartingWith(err, line), 1) << err;
        EXPECT_EQ(linesStartingWith(err, "Dribbo: DRIBBO_ROOT"), 1) << err;
    }
}

// The progress folder's place taken by a file is said once, as what it is:
// no progress file is there, so none is called damaged, and the file is
// left as it was.
TEST_F(ProgramTest, AFileInThePlaceOfTheProgressFolderIsSaidOnce)
{
    std::string const home = dir.path + "/home";
    std::string const place = home + "/dribbo";
    ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
    ASSERT_TRUE(bool(std::ofstream(place) << "the player's own file"));
    Program program(dir.path);
    EXPECT_EQ(program.run({"--headless", "--frames", "30", "--workers", "0"}), 0);
    std::string err = program.standardError();
    EXPECT_EQ(linesStartingWith(err, "Dribbo: Couldn't create the documents folder " + place +
                                         ": a file is in its place"),
              1)
        << err;
    EXPECT_EQ(err.find(place, err.find(place) + 1), std::string::npos) << "named more than once:\n" << err;
    EXPECT_EQ(err.find("damaged"), std::string::npos) << err;
    EXPECT_EQ(testfiles::readWholeFile(place), "the player's own file");
}

// SDL falls back to a driver that draws nowhere when it reaches no display:
// the window run says so and ends rather than play unseen.
TEST_F(ProgramTest, AWindowRunWithoutADisplayEndsWithOneLine)
{
    int number = 4711;
    while (access(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), F_OK) == 0)
        ++number;
    Program program(dir.path);
    program.setEnv("DISPLAY=:" + std::to_string(number));
    program.setEnv("WAYLAND_DISPLAY=");
    program.setEnv("XDG_RUNTIME_DIR=" + dir.path);
    program.setEnv("SDL_VIDEODRIVER=");
    ASSERT_TRUE(program.start({"--frames", "30", "--workers", "0"}));
    EXPECT_EQ(program.waitAtMost(20.0), 1) << "the window run went on with nothing shown";
    std::string err = program.standardError();
    EXPECT_EQ(linesStartingWith(err, "dribbo: "), 1) << err;
    EXPECT_NE(err.find("dribbo: no display to open a window on ("), std::string::npos) << err;
    EXPECT_NE(err.find("dribbo --headless --out DIR renders the frames as PNG instead"), std::string::npos) << err;
}

// Files the game reads while it plays, broken in a copy of the data folder:
// a huge sparse compressed twin, pipes where music and a level script
// should be, a missing image, a huge script, an image padded far past any
// image's size. The game plays on without freezing or growing, and one line
// on standard error names each file it set aside and why.
TEST_F(ProgramTest, BrokenFilesInTheDataFolderAreSetAsideAndTheGameGoesOn)
{
    using support::Broken;
    struct File
    {
        char const* path; // data-relative
        Broken kind;      // GARBAGE: the game's own file, grown sparse to 1 GB
        long long bytes;
        char const* line; // %s: the root
    };
    struct Run
    {
        std::vector<File> files;
    } const runs[] = {
        {{{"data/gfx/worlds/4/foreground.png.pvrtc", Broken::HUGE, 64LL << 30,
           "Couldn't use compressed image %s/data/gfx/worlds/4/foreground.png.pvrtc (larger than the 8388608 bytes "
           "allowed), loading %s/data/gfx/worlds/4/foreground.png instead"},
          {"data/worlds/4/music.ogg", Broken::PIPE, 0,
           "Couldn't find music %s/data/worlds/4/music.ogg (not a regular file)"},
          {"data/worlds/4/level01.lua", Broken::PIPE, 0,
           "Could not load script: data/worlds/4/level01.lua (not a file)"},
          {"data/gfx/font.png", Broken::MISSING, 0, "Couldn't find image %s/data/gfx/font.png, using the default texture"}}},
        {{{"data/worlds/4/level01.lua", Broken::HUGE, 4LL << 30,
           "Could not load script: data/worlds/4/level01.lua (larger than a script can be: at most 4194304 bytes)"},
          {"data/gfx/worlds/4/foreground.png", Broken::GARBAGE, 1LL << 30,
           "Couldn't read image %s/data/gfx/worlds/4/foreground.png (larger than the 67108864 bytes allowed), using "
           "the default texture"},
          {"data/worlds/4/music.ogg", Broken::FOLDER, 0,
           "Couldn't find music %s/data/worlds/4/music.ogg (a folder, not a file)"}}},
    };
    std::string source = std::string(DRIBBO_SOURCE_DIR) + "/data";
    for (Run const& run : runs)
    {
        // A copy, not links: the game follows no link out of its data folder.
        TempDir root;
        ASSERT_EQ(system(("cp -R '" + source + "' '" + root.path + "/data'").c_str()), 0);
        std::vector<std::string> pipes;
        for (File const& f : run.files)
        {
            std::string path = root.path + "/" + f.path;
            if (f.kind == Broken::GARBAGE)
                ASSERT_EQ(truncate(path.c_str(), f.bytes), 0) << f.path;
            else
                ASSERT_TRUE(support::makeBroken(path, f.kind, f.bytes)) << f.path;
            if (f.kind == Broken::PIPE)
                pipes.push_back(path);
        }
        Program program(dir.path);
        program.setEnv("DRIBBO_ROOT=" + root.path);
        ASSERT_TRUE(program.start(
            {"--headless", "--frames", "90", "--workers", "0", "--level", "data/worlds/4/level01.xml"}));
        int status = program.waitAtMost(120.0);
        std::string err = program.standardError();
        EXPECT_EQ(status, 0) << "the game froze or failed\n" << err;
        // A sanitized build holds some 470 MB here; a file read whole would
        // still take it past a gigabyte.
        EXPECT_LT(program.peakKilobytes(), (platformtest::SANITIZED ? 1024L : 400L) * 1024) << err;
        for (File const& f : run.files)
        {
            // The platform log's lines start with the program's name.
            std::string line = std::string("Dribbo: ") + f.line;
            for (size_t at; (at = line.find("%s")) != std::string::npos;)
                line.replace(at, 2, root.path);
            EXPECT_EQ(linesStartingWith(err, line), 1) << line << "\n" << err;
        }
        // Pipes the game never opened must not keep it waiting either.
        for (std::string const& pipe : pipes)
            unlink(pipe.c_str());
    }
}
