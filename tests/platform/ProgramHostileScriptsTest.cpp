#include "ProgramReplay.h"

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Every hostile level script under tests/platform/hostile/ on the real
// program, started in its level: none crashes, ends or freezes the game,
// holds a frame much past the fence, makes the program grow or fills its
// log; the player still finds the way out. Half of them run with two
// workers, half without.

namespace
{
using platformtest::Program;
using programreplay::TraceLine;

const int FRAMES = 150;
// From this frame on the level plays.
const int PLAY_FRAME = 20;

using platformtest::SANITIZED;
const double MOST_FRAME_MS = SANITIZED ? 20000.0 : 3000.0;
// An ordinary level's program holds some 230 MB.
const long MOST_KILOBYTES = SANITIZED ? 0 : 500L * 1024;
const size_t MOST_LOG_BYTES = 1 << 20;

struct Hostile
{
    char const* script;
    // A line the log must hold, if any.
    char const* line;
};

Hostile const sHostile[] = {
    {"coroutines", "Script error in frame of hostile/coroutines.lua: "},
    {"aliases", "attempt to call field 'gfind' (a nil value)"},
    {"ranges", nullptr},
    {"costly", "Script error in frame of hostile/costly.lua: "},
    {"collection", nullptr},
    {"output", "further output of hostile/output.lua suppressed"},
    {"apiflood", "Script rock past its quota refused, in hostile/apiflood.lua"},
    {"lockout", nullptr},
    {"ordinary", nullptr},
    {"links", "Script resource outside the data folder refused: hostile/outside/passwd"},
    {"names", "Script resource outside the data folder refused: hostile/names.lua"},
    {"fromc", "Script error in init of hostile/fromc.lua: "},
    {"pausedfromc", "Script error in draw of hostile/pausedfromc.lua: "},
    {"refusal", nullptr},
    {"instruction", "Script error in frame of hostile/instruction.lua: "},
    // Written by the test: a chunk whose one expression chains 300,000
    // "or", which the compiler would take a minute over.
    {"compile", "too costly to compile"},
};

class ProgramHostileScripts : public platformtest::PlatformTest, public ::testing::WithParamInterface<int>
{
protected:
    // A data root of the game's data with a folder of the hostile levels,
    // each a small level naming its script in a folder beside the data,
    // with a link out of the data root beside the scripts.
    void SetUp() override
    {
        platformtest::PlatformTest::SetUp();
        std::string source = DRIBBO_SOURCE_DIR;
        root = dir.path + "/root";
        std::string hostile = root + "/hostile";
        // pausedfromc.lua is fromc.lua with other entry points after it.
        std::string fixtures = source + "/tests/platform/hostile";
        ASSERT_EQ(system(("mkdir -p '" + hostile + "' '" + dir.path + "/outside' && cp '" + fixtures + "'/*.lua '" +
                          hostile + "' && cat '" + fixtures + "/fromc.lua' '" + fixtures + "/pausedfromc.tail' > '" +
                          hostile + "/pausedfromc.lua'")
                             .c_str()),
                  0);
        // The levels are the data folder's, as every level is; their scripts
        // lie beside it.
        platformtest::linkDataFolder(root, {"data/hostile"});
        ASSERT_EQ(mkdir((root + "/data/hostile").c_str(), 0700), 0);
        ASSERT_EQ(symlink((dir.path + "/outside").c_str(), (hostile + "/outside").c_str()), 0);
        std::ofstream(dir.path + "/outside/passwd") << "secret\n";
        std::string name = sHostile[GetParam()].script;
        if (name == "compile")
        {
            // Three times the chain that held the game for seconds: the work
            // grows with its square, so no machine compiles it within the
            // fence, however fast.
            std::ofstream chain(hostile + "/compile.lua");
            chain << "x = a";
            for (int i = 0; i < 300000; i++)
                chain << " or a";
            chain << "\nfunction frame() end\n";
        }
        std::ofstream(root + "/data/hostile/" + name + ".xml")
            << "<level script=\"hostile/" << name << ".lua\" amountloose=\"5000\">\n"
            << "  <material name=\"wood\" texture=\"data/gfx/materials/wood.jpg\" density=\"2\" friction=\"0.4\""
               " restitution=\"0.1\"/>\n"
               "  <body id=\"1\" name=\"floor\" pos=\"0 -0.85\">\n"
               "    <shape><v>-1.6 -0.15</v><v>1.6 -0.15</v><v>1.6 0.15</v><v>-1.6 0.15</v></shape>\n"
               "  </body>\n"
               "  <target pos=\"0.8 -0.68\"/>\n"
               "  <hut pos=\"1.1 -0.62\"/>\n"
               "</level>\n";
    }

    platformtest::TempDir dir;
    std::string root;
};
} // namespace

TEST_P(ProgramHostileScripts, TheGameGoesOnAndThePlayerCanLeave)
{
    Hostile const& hostile = sHostile[GetParam()];
    std::string name = hostile.script;
    // These take the way out through the pause page, whose draw the last
    // holds as well.
    bool lockout = name == "lockout" || name == "fromc" || name == "pausedfromc" || name == "instruction";
    std::string touches = dir.path + "/touches.txt";
    {
        std::ofstream script(touches);
        // The pause button, then the pause page's way to the menu.
        if (lockout)
        {
            std::string source = DRIBBO_SOURCE_DIR;
            int w = 0, h = 0;
            ASSERT_TRUE(programreplay::pngSize(source + "/data/gfx/playmenu.png", w, h));
            float menuX = 0, menuY = 0;
            programreplay::regionCentre(programreplay::regionIn(testfiles::readWholeFile(source + "/data/game.xml"),
                                                                "<play command=\"mainmenu\""),
                                        w, h, 2.0f / 3.0f, 0.5f, menuX, menuY);
            script << programreplay::tap(40, 0, 4.0f / 3.0f - 0.18f, 1.0f - 0.18f)
                   << programreplay::tap(120, 0, menuX, menuY);
        }
    }
    std::string trace = dir.path + "/trace.txt";
    Program program(dir.path);
    program.setEnv("DRIBBO_ROOT=" + root);
    std::string workers = GetParam() % 2 == 0 ? "0" : "2";
    ASSERT_EQ(program.run({"--headless", "--frames", std::to_string(FRAMES), "--workers", workers, "--level",
                           "data/hostile/" + name + ".xml", "--script", touches, "--trace", trace}),
              0)
        << program.standardError();

    std::vector<TraceLine> lines = programreplay::readTrace(trace);
    ASSERT_EQ(int(lines.size()), FRAMES);
    double slowest = 0.0;
    for (TraceLine const& line : lines)
    {
        if (line.frame >= PLAY_FRAME)
            slowest = line.wallMs > slowest ? line.wallMs : slowest;
    }
    EXPECT_LT(slowest, MOST_FRAME_MS) << name;
    EXPECT_EQ(lines.back().state, lockout ? "MENU" : "PLAY") << name;
    if (MOST_KILOBYTES > 0)
    {
        EXPECT_LT(program.peakKilobytes(), MOST_KILOBYTES) << name;
    }
    std::string log = program.standardOutput() + program.standardError();
    EXPECT_LT(log.size(), MOST_LOG_BYTES) << name;
    if (hostile.line)
    {
        EXPECT_NE(log.find(hostile.line), std::string::npos) << name << ":\n" << log.substr(0, 4000);
    }
    // A refused resource is a file the game cannot use: its line is on the
    // error stream alone.
    if (hostile.line && std::string(hostile.line).rfind("Script resource", 0) == 0)
    {
        EXPECT_NE(program.standardError().find(hostile.line), std::string::npos) << name;
        EXPECT_EQ(program.standardOutput().find("Script resource"), std::string::npos) << name;
    }
    if (name == "ordinary")
    {
        // A sanitized build's count hook and allocations take many times
        // the game's time, so there the script may go over its share of
        // the frame; nothing may refuse it all the same.
        std::string errors;
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);)
        {
            if (!SANITIZED || line.find("over its share of the frame") == std::string::npos)
                errors += line + "\n";
        }
        EXPECT_EQ(errors.find("Script error"), std::string::npos) << log;
    }
}

INSTANTIATE_TEST_SUITE_P(Hostile, ProgramHostileScripts,
                         ::testing::Range(0, int(sizeof(sHostile) / sizeof(sHostile[0]))),
                         [](::testing::TestParamInfo<int> const& info) {
                             return std::string(sHostile[info.param].script);
                         });
