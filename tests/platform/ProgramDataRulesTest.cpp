#include "ProgramTestSupport.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace platformtest;

namespace
{
class ProgramDataRulesTest : public PlatformTest
{
protected:
    TempDir dir;

    // The game's own file with filler of the given bytes put in where the
    // kind of file takes it without a change of meaning: an XML comment
    // after the root's opening tag, a comment at the end of a script.
    static bool pad(std::string const& root, std::string const& name, long bytes)
    {
        std::string text = testfiles::readWholeFile(std::string(DRIBBO_SOURCE_DIR) + "/" + name);
        std::string filler(size_t(bytes), 'x');
        if (name.find(".xml") != std::string::npos)
        {
            size_t at = text.find('>', text.find('<', text.find("?>") == std::string::npos ? 0 : text.find("?>") + 2));
            if (at == std::string::npos)
                return false;
            text.insert(at + 1, "<!--" + filler + "-->");
        }
        else
            text += "\n--" + filler + "\n";
        std::ofstream out(root + "/" + name, std::ios::binary);
        out << text;
        return bool(out);
    }

    static int count(std::string const& text, std::string const& part)
    {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            n++;
        return n;
    }
};

const long MEGABYTE = 1024 * 1024;
} // namespace

// The start judges each file the game cannot run without by the game's own
// reader and bound for its kind: what the game would refuse (a menu or world
// file past its size, which it read against a far larger bound at start, a
// sequence script past a script's size or that does not load, which it only
// asked to be there) stops the start with one line naming the file and why.
TEST_F(ProgramDataRulesTest, TheStartRefusesWhatTheGameWouldRefuse)
{
    struct Case
    {
        char const* file;                     // data-relative
        std::function<bool(std::string const&)> make; // given the root
        char const* says;
    } const cases[] = {
        {"data/game.xml", [](std::string const& r) { return pad(r, "data/game.xml", 5 * MEGABYTE); },
         "is larger than a menu file can be: at most 4194304 bytes"},
        {"data/worlds/1/world.xml", [](std::string const& r) { return pad(r, "data/worlds/1/world.xml", 5 * MEGABYTE); },
         "is larger than a world file can be: at most 4194304 bytes"},
        {"data/movie/intro.lua", [](std::string const& r) { return pad(r, "data/movie/intro.lua", 5 * MEGABYTE); },
         "is larger than a script can be: at most 4194304 bytes"},
        {"data/done/done.lua",
         [](std::string const& r) { return bool(std::ofstream(r + "/data/done/done.lua") << "\nfunction init( end\n"); },
         "is not a script that loads: data/done/done.lua:2: <name> or '...' expected near 'end'"},
        {"data/about/about.lua",
         [](std::string const& r) { return bool(std::ofstream(r + "/data/about/about.lua") << "endMovie()\n"); },
         "is not a script that loads: data/about/about.lua:1: attempt to call global 'endMovie' (a nil value)"},
        {"data/shaders/plain.glsl", [](std::string const& r) { return pad(r, "data/shaders/plain.glsl", 2 * MEGABYTE); },
         "is larger than a shader can be: at most 1048576 bytes"},
        {"data/worlds/2/world.xml",
         [](std::string const& r) { return bool(std::ofstream(r + "/data/worlds/2/world.xml") << "<world>"); },
         "is not XML (it does not parse)"},
        {"data/game.xml", [](std::string const& r) { return mkfifo((r + "/data/game.xml").c_str(), 0600) == 0; },
         "is not a file"},
        // The parser would check each attribute against all before it.
        {"data/worlds/3/world.xml",
         [](std::string const& r) {
             std::ofstream out(r + "/data/worlds/3/world.xml");
             out << "<world><level file=\"back\" region=\"0 0 1 1\"";
             for (int i = 0; i < 65; i++)
                 out << " a" << i << "=\"\"";
             return bool(out << "/></world>");
         },
         "is past what it may hold: XML with an element of more than 64 attributes"},
    };
    for (Case const& c : cases)
    {
        TempDir root;
        linkDataFolder(root.path, {c.file});
        ASSERT_TRUE(c.make(root.path)) << c.file;
        Program program(dir.path);
        program.setEnv("DRIBBO_ROOT=" + root.path);
        ASSERT_TRUE(program.start({"--headless", "--frames", "30", "--workers", "0"}));
        EXPECT_EQ(program.waitAtMost(60.0), 1) << c.file;
        std::string err = program.standardError();
        EXPECT_EQ(count(err, "dribbo: "), 1) << c.file << "\n" << err;
        EXPECT_NE(err.find("dribbo: the data folder is damaged: " + root.path + "/" + c.file + " " + c.says),
                  std::string::npos)
            << err;
    }
}

// What the start passes, the game loads: files just within their kind's
// bound start the game, and it reads them without a line.
TEST_F(ProgramDataRulesTest, WhatTheStartPassesTheGameLoads)
{
    std::vector<std::string> const files = {"data/game.xml", "data/worlds/1/world.xml", "data/movie/intro.lua"};
    TempDir root;
    linkDataFolder(root.path, files);
    for (std::string const& file : files)
        ASSERT_TRUE(pad(root.path, file, 4 * MEGABYTE - 64 * 1024)) << file;
    Program program(dir.path);
    program.setEnv("DRIBBO_ROOT=" + root.path);
    ASSERT_TRUE(program.start({"--headless", "--frames", "30", "--workers", "0"}));
    EXPECT_EQ(program.waitAtMost(120.0), 0) << program.standardError();
    std::string err = program.standardError();
    EXPECT_EQ(err.find("Couldn't read the"), std::string::npos) << err;
    EXPECT_EQ(err.find("script"), std::string::npos) << err;
}

// --level names one level however the path is spelled: through "." and
// ".." steps, doubled slashes, or absolute into the data folder, it is world
// 1's first level and keeps its score; a path that leads out is refused.
TEST_F(ProgramDataRulesTest, TheLevelStartNamesTheSameLevelHoweverSpelled)
{
    std::string const root = DRIBBO_SOURCE_DIR;
    std::string const spellings[] = {
        "data/worlds/1/level01.xml",
        root + "/data/worlds/1/level01.xml",
        root + "/data/worlds/3/../1/level01.xml",
        "data/worlds/2/../1/level01.xml",
        "./data/worlds/1/level01.xml",
        "data//worlds/./1/level01.xml",
    };
    for (std::string const& level : spellings)
    {
        Program program(dir.path);
        program.setEnv("DRIBBO_ROOT=" + root);
        std::string trace = dir.path + "/trace.txt";
        ASSERT_EQ(program.run({"--headless", "--frames", "24", "--workers", "0", "--level", level, "--trace", trace}),
                  0)
            << level << "\n" << program.standardError();
        std::vector<std::string> lines = Program::readLines(trace);
        ASSERT_FALSE(lines.empty()) << level;
        std::vector<std::string> last = words(lines.back());
        ASSERT_GE(last.size(), 4u) << lines.back();
        EXPECT_EQ(last[1], "PLAY") << level;
        EXPECT_EQ(last[2], "0") << level; // world 1
        EXPECT_EQ(last[3], "0") << level; // its first button
        EXPECT_EQ(program.standardError().find("no world's page"), std::string::npos)
            << level << "\n" << program.standardError();
    }
    for (std::string const& outside : {std::string("data/worlds/1/../../../../etc/passwd"), std::string("data/../.."),
                                       std::string("/etc/passwd"), root + "/data/../../etc/passwd"})
    {
        Program program(dir.path);
        program.setEnv("DRIBBO_ROOT=" + root);
        EXPECT_EQ(program.run({"--headless", "--frames", "1", "--level", outside}), 1) << outside;
        EXPECT_NE(program.standardError().find("dribbo: the level " + outside + " is outside the data folder"),
                  std::string::npos)
            << program.standardError();
    }
}

// A packager may lay the art out beside the program's other shared files
// and link data/gfx to it: the level's art is read through the link as the
// menu's is, and nothing of the level is refused for it.
TEST_F(ProgramDataRulesTest, ALinkTheDataTreeHoldsIsFollowedForTheLevelAsForTheMenu)
{
    TempDir root;
    linkDataFolder(root.path, {"data/gfx"});
    ASSERT_EQ(symlink((std::string(DRIBBO_SOURCE_DIR) + "/data/gfx").c_str(), (root.path + "/data/gfx").c_str()), 0);
    Program program(dir.path);
    program.setEnv("DRIBBO_ROOT=" + root.path);
    std::string trace = dir.path + "/trace.txt";
    ASSERT_EQ(program.run({"--headless", "--frames", "24", "--workers", "0", "--level", "data/worlds/1/level01.xml",
                           "--trace", trace}),
              0)
        << program.standardError();
    std::vector<std::string> lines = Program::readLines(trace);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(words(lines.back())[1], "PLAY") << lines.back();
    std::string all = program.standardOutput() + program.standardError();
    // (A level's script keeps its own rule: what it loads must lie in the
    // data folder with every link followed.)
    EXPECT_EQ(all.find("outside the data folder refused: data/worlds"), std::string::npos) << all;
    for (char const* refusal : {"Bad ", "Couldn't"})
        EXPECT_EQ(all.find(refusal), std::string::npos) << all;
}

// The markup bound counts the nodes the parser would build: a level within
// every bound with a comment of 40,000 "=" signs and attribute values full of
// them starts and plays, and one of few elements but more attributes than
// the bound, or an element of more attributes than any file gives one (the
// parser checks each against those before it), is refused at start, naming
// that bound.
TEST_F(ProgramDataRulesTest, TheStartCountsTheNodesALevelHoldsAsTheGameReadsThem)
{
    std::string const level = "data/worlds/1/level03.xml";
    std::string const shipped = testfiles::readWholeFile(std::string(DRIBBO_SOURCE_DIR) + "/" + level);
    size_t root = shipped.find('>', shipped.find("<level"));
    ASSERT_NE(root, std::string::npos);
    // Few elements: 3300 of ten attributes each, and one of a hundred.
    std::string elements, attributes;
    for (int i = 0; i < 100; i++)
        attributes += " x" + std::to_string(i) + "=\"0\"";
    for (int i = 0; i < 3300; i++)
        elements += "<e" + attributes.substr(0, attributes.find(" x10=")) + "/>";
    struct Case
    {
        char const* what;
        std::string text;
        char const* says; // null: the start passes it and the game plays it
    } const cases[] = {
        {"signs in a comment and a value",
         shipped.substr(0, root) + " note=\"" + std::string(20000, '=') + "\">" + "<!--" + std::string(40000, '=') +
             "-->" + shipped.substr(root + 1),
         nullptr},
        {"attributes past the bound", shipped.substr(0, root + 1) + elements + shipped.substr(root + 1),
         "is past a level's bounds: it holds more than the 32768 XML nodes (elements, attributes, texts, comments) a "
         "level may hold"},
        {"an element of many attributes", shipped.substr(0, root) + attributes + shipped.substr(root),
         "is past a level's bounds: it holds XML with an element of more than 64 attributes"},
    };
    for (Case const& c : cases)
    {
        TempDir data;
        linkDataFolder(data.path, {level});
        ASSERT_TRUE(bool(std::ofstream(data.path + "/" + level) << c.text)) << c.what;
        Program program(dir.path);
        program.setEnv("DRIBBO_ROOT=" + data.path);
        std::string trace = dir.path + "/trace.txt";
        int status = program.run({"--headless", "--frames", "24", "--workers", "0", "--level", level, "--trace", trace});
        std::string err = program.standardError();
        if (c.says)
        {
            EXPECT_EQ(status, 1) << c.what;
            EXPECT_EQ(count(err, "dribbo: "), 1) << c.what << "\n" << err;
            EXPECT_NE(err.find("dribbo: the level " + level + " " + c.says), std::string::npos) << err;
            continue;
        }
        ASSERT_EQ(status, 0) << c.what << "\n" << err;
        std::vector<std::string> lines = Program::readLines(trace);
        ASSERT_FALSE(lines.empty()) << c.what;
        EXPECT_EQ(words(lines.back())[1], "PLAY") << lines.back();
        EXPECT_EQ(err.find("Level file"), std::string::npos) << err;
        EXPECT_EQ(err.find("Couldn't load level"), std::string::npos) << err;
    }
}

// A world file's level and --level are spelt by one rule: through "." and
// ".." steps and doubled slashes the world file names the level --level
// names, the start passes it and its button is the one --level plays; a name
// that steps out of the folder is refused at start in either.
TEST_F(ProgramDataRulesTest, AWorldFileSpellsItsLevelsAsTheLevelStartDoes)
{
    std::string const world = "data/worlds/1/world.xml";
    std::string text = testfiles::readWholeFile(std::string(DRIBBO_SOURCE_DIR) + "/" + world);
    std::string const first = "file=\"data/worlds/1/level01.xml\"";
    ASSERT_NE(text.find(first), std::string::npos);
    // A data folder whose world 1 names its first level so.
    auto naming = [&](TempDir const& data, std::string const& name) {
        linkDataFolder(data.path, {world});
        std::string spelt = text;
        spelt.replace(spelt.find(first), first.size(), "file=\"" + name + "\"");
        return bool(std::ofstream(data.path + "/" + world) << spelt);
    };
    for (std::string const& spelling : {std::string("data/worlds/2/../1/level01.xml"),
                                        std::string("./data//worlds/1/./level01.xml")})
    {
        TempDir data;
        ASSERT_TRUE(naming(data, spelling));
        Program program(dir.path);
        program.setEnv("DRIBBO_ROOT=" + data.path);
        std::string trace = dir.path + "/trace.txt";
        ASSERT_EQ(program.run({"--headless", "--frames", "24", "--workers", "0", "--level", spelling, "--trace", trace}),
                  0)
            << spelling << "\n" << program.standardError();
        std::vector<std::string> last = words(Program::readLines(trace).back());
        ASSERT_GE(last.size(), 4u);
        EXPECT_EQ(last[1], "PLAY") << spelling;
        EXPECT_EQ(last[2], "0") << spelling; // world 1
        EXPECT_EQ(last[3], "0") << spelling; // its first button
        EXPECT_EQ(program.standardError().find("no world's page"), std::string::npos) << program.standardError();
    }
    for (std::string const& outside : {std::string("data/worlds/1/../../../level01.xml"), std::string("/etc/passwd"),
                                       std::string("..")})
    {
        TempDir data;
        ASSERT_TRUE(naming(data, outside));
        Program program(dir.path);
        program.setEnv("DRIBBO_ROOT=" + data.path);
        EXPECT_EQ(program.run({"--headless", "--frames", "1", "--workers", "0"}), 1) << outside;
        std::string err = program.standardError();
        EXPECT_EQ(count(err, "dribbo: "), 1) << err;
        EXPECT_NE(err.find("dribbo: the data folder is damaged: " + data.path + "/" + world + " names a level \"" +
                           outside + "\" that is not a file of the data folder"),
                  std::string::npos)
            << err;
    }
}

// --level is judged at start by the level reader the game plays it with: a
// file that is no level stops the start, as a world file's would.
TEST_F(ProgramDataRulesTest, ALevelStartThatIsNoLevelStopsTheStart)
{
    TempDir data;
    linkDataFolder(data.path, {"data/extra.xml"});
    ASSERT_TRUE(bool(std::ofstream(data.path + "/data/extra.xml") << "<world/>"));
    Program program(dir.path);
    program.setEnv("DRIBBO_ROOT=" + data.path);
    EXPECT_EQ(program.run({"--headless", "--frames", "24", "--workers", "0", "--level", "data/extra.xml"}), 1);
    std::string err = program.standardError();
    EXPECT_EQ(count(err, "dribbo: "), 1) << err;
    EXPECT_NE(err.find("dribbo: the level data/extra.xml is not a level file (a <level> element)"), std::string::npos)
        << err;
}
