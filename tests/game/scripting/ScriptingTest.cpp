#include "game/scripting/ScriptTestSupport.h"

#include "audio/VuAudioChannel.h"
#include "game/WholeFile.h"
#include "game/resources/Snd.h"
#include "support/BrokenFiles.h"

#include <algorithm>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <set>
#include <string>
#include <vector>

using gametest::LogCapture;

namespace
{
class ScriptingTest : public scripttest::Scene
{
};
} // namespace

TEST_F(ScriptingTest, LoadOutcomesAndTheirLines)
{
    struct Case
    {
        char const* name;
        char const* text; // null: no file
        bool result;
        bool loaded;
        std::vector<std::string> lines; // on the print stream
        std::string error;              // the line on the error stream
    };
    Case const cases[] = {
        {"", nullptr, true, false, {}, ""},
        {"missing.lua", nullptr, false, false, {}, "Could not load script: scratch/missing.lua\n"},
        // Refused as the start refuses a sequence's empty script.
        {"empty.lua", "", false, false, {}, "Could not load script: scratch/empty.lua (empty)\n"},
        // One line on the error stream, with Lua's message and the file's
        // line number.
        {"syntax.lua", "\nfunction frame( end", false, false, {},
         "Error compiling script: scratch/syntax.lua:2: <name> or '...' expected near 'end'\n"},
        // The chunk runs before the natives exist.
        {"toplevel.lua", "spawnFire(0, 0)", false, false, {},
         "Error compiling script: scratch/toplevel.lua:1: attempt to call global 'spawnFire' (a nil value)\n"},
        {"good.lua", "function frame() end", true, true, {}, ""},
    };
    for (Case const& c : cases)
    {
        VuString path = c.name[0] ? VuString(("scratch/" + std::string(c.name)).c_str()) : VuString("");
        if (c.text)
            script(c.name, c.text);
        LogCapture log;
        support::ErrorCapture errors;
        EXPECT_EQ(mHost->load(path), c.result) << c.name;
        EXPECT_EQ(mHost->loaded, c.loaded) << c.name;
        EXPECT_EQ(log.mLines, c.lines) << c.name;
        EXPECT_EQ(errors.text(), c.error) << c.name;
    }
}

// A level script that is a pipe, a folder or larger than any level's: the
// level goes on without it, one line on the error stream naming it and why,
// at once and without reading it. A size past what an int counts is refused
// as well, not cut into a smaller one.
TEST_F(ScriptingTest, ABrokenScriptFileIsRefusedWithALineAndTheLevelGoesOn)
{
    using support::Broken;
    struct Case
    {
        Broken kind;
        long long bytes;
        char const* why;
    } const cases[] = {
        {Broken::PIPE, 0, "not a file"},
        {Broken::FOLDER, 0, "not a file"},
        {Broken::HUGE, 1LL << 30, "larger than a script can be: at most 4194304 bytes"},
        {Broken::HUGE, 1LL << 32, "larger than a script can be: at most 4194304 bytes"},
    };
    for (Case const& c : cases)
    {
        std::string file = mDir.file("level.lua");
        ASSERT_TRUE(support::makeBroken(file, c.kind, c.bytes));
        support::ResidentWatch resident;
        support::PipeWatch watch({file});
        support::ErrorCapture errors;
        EXPECT_FALSE(mHost->load(VuString("scratch/level.lua"))) << support::brokenName(c.kind);
        EXPECT_FALSE(watch.stop()) << support::brokenName(c.kind) << ": the load blocked";
        EXPECT_FALSE(mHost->loaded);
        EXPECT_EQ(errors.text(), std::string("Could not load script: scratch/level.lua (") + c.why + ")\n");
        EXPECT_LT(resident.growthKilobytes(), 64 * 1024) << c.bytes;
        // The level goes on: its frames run without a script.
        mHost->tick();
    }
}

TEST_F(ScriptingTest, ScriptWithOnlyFrameSkipsTheOtherEntryPoints)
{
    run("frames = 0\nfunction frame() frames = frames + 1 end");
    LogCapture log;
    mHost->tick();
    mHost->drawFirst(&mRenderer);
    mHost->draw(&mRenderer);
    mHost->drawOnTop(&mRenderer);
    mHost->tick();
    EXPECT_EQ(number("frames"), 2.0);
    EXPECT_TRUE(log.mLines.empty()) << log.all();
    EXPECT_EQ(mHost->renderer, nullptr);
}

TEST_F(ScriptingTest, TimeIsTheWallClockAtEachFrame)
{
    run("function frame() seen = time end");
    float const clocks[] = {0.0f, 1.25f, 7.5f};
    for (float clock : clocks)
    {
        gWallClock = clock;
        mHost->tick();
        EXPECT_EQ(number("seen"), double(clock));
    }
}

TEST_F(ScriptingTest, DrawEntryPointsSeeTheirRendererAndAFreshCamera)
{
    run("function draw() setCamera(5, 6, 2) end\n"
        "function drawOnTop() x, y, z = 0, 0, 0 end");
    mHost->draw(&mRenderer);
    // The camera holds only for the rest of that draw entry point.
    EXPECT_EQ(mHost->cameraX, 5.0f);
    mHost->drawOnTop(&mRenderer);
    EXPECT_EQ(mHost->cameraX, 0.0f);
    EXPECT_EQ(mHost->cameraY, 0.0f);
    EXPECT_EQ(mHost->cameraZoom, 1.0f);
    EXPECT_EQ(mHost->renderer, nullptr);
}

TEST_F(ScriptingTest, ThreeFramesOfTouchThenARelease)
{
    run("n = 0\nfunction frame() n = n + 1 if n <= 3 then touch(0, 0.5, -0.25) end end");
    struct Step
    {
        bool down;
        bool wasDown;
    };
    // After each tick: the touch of that frame and of the one before.
    Step const steps[] = {{true, false}, {true, true}, {true, true}, {false, true}, {false, false}};
    for (int i = 0; i < 5; i++)
    {
        mHost->tick();
        EXPECT_EQ(mHost->touchDown[0], steps[i].down) << "frame " << i;
        EXPECT_EQ(mHost->touchWasDown[0], steps[i].wasDown) << "frame " << i;
    }
    EXPECT_EQ(mHost->touchPos[0].x, 0.5f);
    EXPECT_EQ(mHost->touchPos[0].y, -0.25f);
}

TEST_F(ScriptingTest, AnEntryPointErrorPrintsOneLineOncePerLoad)
{
    VuString path = script("broken.lua", "function frame() enableControls(false) error('boom') end\n"
                                         "function draw() local x = nil + 1 end");
    for (int load = 0; load < 2; load++)
    {
        ASSERT_TRUE(mHost->load(path));
        LogCapture log;
        for (int i = 0; i < 3; i++)
        {
            gControlsEnabled = true;
            mHost->tick();
            // The failing frame switched the controls off; the error gives them back.
            EXPECT_TRUE(gControlsEnabled);
            mHost->draw(&mRenderer);
        }
        ASSERT_EQ(log.mLines.size(), 2u) << log.all();
        EXPECT_EQ(log.mLines[0].rfind("Script error in frame of scratch/broken.lua: ", 0), 0u) << log.mLines[0];
        EXPECT_NE(log.mLines[0].find("boom"), std::string::npos);
        EXPECT_EQ(log.mLines[1].rfind("Script error in draw of scratch/broken.lua: ", 0), 0u) << log.mLines[1];
        EXPECT_EQ(log.mLines[0].back(), '\n');
    }
}

TEST_F(ScriptingTest, AFailingInitPrintsAndTheScriptStaysLoaded)
{
    LogCapture log;
    EXPECT_TRUE(mHost->load(script("init.lua", "function init() error('no init') end\n"
                                               "function frame() ran = true end")));
    EXPECT_TRUE(mHost->loaded);
    ASSERT_EQ(log.mLines.size(), 1u) << log.all();
    EXPECT_EQ(log.mLines[0].rfind("Script error in init of scratch/init.lua: ", 0), 0u) << log.mLines[0];
    mHost->tick();
    EXPECT_TRUE(boolean("ran"));
}

// A chunk that raised a 12 MB error at its load logged 60 MB, outside the
// script's log budget and on the print stream. Every line the host writes
// about a script, whatever its error holds, is one line on the error
// stream cut to a line's length, and within the script's budget however
// often it comes; nothing goes to the print stream.
TEST_F(ScriptingTest, EveryLineAboutAScriptIsCutToALineOnTheErrorStream)
{
    std::string const cut = " [cut]\n";
    struct Case
    {
        char const* what;
        std::string text;
        std::string begins; // the line's start; its end is cut unless ends is given
        char const* ends;
    } const cases[] = {
        {"a huge error at the load", "error(string.rep('x', 1e5))",
         "Error compiling script: scratch/test.lua:1: xxxxxxxx", nullptr},
        {"a huge token in a syntax error", "x = \"" + std::string(100000, 'q') + "\n",
         "Error compiling script: scratch/test.lua:1: unfinished string near '\"qqqq", nullptr},
        {"a huge error in init", "function init() error(string.rep('y', 1e5), 0) end",
         "Script error in init of scratch/test.lua: yyyyyyyy", nullptr},
        {"a huge error in frame", "function frame() error(string.rep('z', 1e5), 0) end",
         "Script error in frame of scratch/test.lua: zzzzzzzz", nullptr},
        {"an error object with a huge __tostring",
         "function init() error(setmetatable({}, {__tostring = function() return string.rep('t', 1e5) end})) end",
         "Script error in init of scratch/test.lua: (error object is a table value)", "\n"},
        {"memory run out in init",
         "function init() local t = {} for i = 1, 1000 do t[i] = string.rep('m', 1e5) .. i end end",
         "Script error in init of scratch/test.lua: not enough memory", "\n"},
    };
    for (Case const& c : cases)
    {
        VuString path = script("test.lua", c.text);
        LogCapture log;
        support::ErrorCapture errors;
        mHost->load(path);
        for (int f = 0; f < 3; f++)
            mHost->tick();
        EXPECT_TRUE(log.mLines.empty()) << c.what << ": " << log.all().substr(0, 200);
        std::string const& line = errors.text();
        EXPECT_EQ(line.rfind(c.begins, 0), 0u) << c.what << ": " << line.substr(0, 200);
        std::string const end = c.ends ? c.ends : cut;
        EXPECT_EQ(line.size() - line.rfind(end), end.size()) << c.what << ": " << line.substr(0, 200);
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << c.what;
        EXPECT_LE(line.size(), size_t(VuScriptLog::LINE) + 1) << c.what;
    }

    // The same load error again and again, as a restart gives it: a line
    // each, every one within a line's length.
    script("test.lua", "error(string.rep('x', 1e5))");
    support::ErrorCapture errors;
    for (int load = 0; load < 100; load++)
        mHost->load(VuString("scratch/test.lua"));
    EXPECT_EQ(std::count(errors.text().begin(), errors.text().end(), '\n'), 100);
    EXPECT_LE(errors.text().size(), size_t(100 * (VuScriptLog::LINE + 1)));
}

TEST_F(ScriptingTest, LoadAndUnloadGiveTheControlsBack)
{
    run("function init() enableControls(false) end");
    EXPECT_FALSE(gControlsEnabled);
    mHost->unload();
    EXPECT_TRUE(gControlsEnabled);

    run("function init() enableControls(false) end");
    EXPECT_FALSE(gControlsEnabled);
    ASSERT_TRUE(mHost->load(VuString("")));
    EXPECT_TRUE(gControlsEnabled);
}

TEST_F(ScriptingTest, ReloadingStopsTheOldScriptsSounds)
{
    run("function init() loadSound('fire', 'data/snd/fire.ogg') playSound('fire', 0.5) end");
    ASSERT_EQ(mHost->resources.getCount(), 1);
    VuAudioBuffer* buffer = static_cast<Scripting::Sound*>(mHost->resources[0])->buffer;
    ASSERT_NE(buffer, nullptr);
    auto playing = [&](VuAudioBuffer const* b) {
        int n = 0;
        for (int i = 0; i < mSnd.audio.getPoolCount(); i++)
        {
            VuAudioChannel* c = mSnd.audio.getPoolChannel(i);
            if (c->isPlaying() && c->getBuffer() == b)
                n++;
        }
        return n;
    };
    audiotest::render(mSnd.audio.getDevice(), 256);
    EXPECT_EQ(playing(buffer), 1);
    int buffers = mSnd.audio.getBufferCount();

    run("function frame() end");
    EXPECT_EQ(mHost->resources.getCount(), 0);
    EXPECT_EQ(mSnd.audio.getBufferCount(), buffers - 1);
    audiotest::render(mSnd.audio.getDevice(), 256);
    int stillPlaying = 0;
    for (int i = 0; i < mSnd.audio.getPoolCount(); i++)
    {
        VuAudioChannel* c = mSnd.audio.getPoolChannel(i);
        if (c->isPlaying() && !c->isLooping())
            stillPlaying++;
    }
    EXPECT_EQ(stillPlaying, 0);
}

TEST_F(ScriptingTest, ResourcesLoadOnceAndStayInsideTheDataFolder)
{
    run("function frame()\n"
        "  loadTexture('drop', 'data/about/drop.png', false)\n"
        "  loadSound('click2', 'data/snd/click.ogg')\n"
        "end");
    for (int i = 0; i < 4; i++)
        mHost->tick();
    // The same name, type and path again adds nothing.
    EXPECT_EQ(mHost->resources.getCount(), 2);

    support::ErrorCapture errors;
    exec("loadTexture('a', '/etc/passwd', false)\n"
         "loadSound('b', 'data/../../secret.ogg')\n"
         "loadTexture('c', '..', false)");
    EXPECT_EQ(mHost->resources.getCount(), 2);
    EXPECT_EQ(errors.text(), "Script resource outside the data folder refused: /etc/passwd\n"
                             "Script resource outside the data folder refused: data/../../secret.ogg\n"
                             "Script resource outside the data folder refused: ..\n");

    // Another path under a name already used is a new entry; look-ups find
    // the first.
    exec("loadTexture('drop', 'data/done/drop.png', false)");
    EXPECT_EQ(mHost->resources.getCount(), 3);
    Scripting::Resource* first = mHost->findResource(VuString("drop"), Scripting::Resource::TEXTURE);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->path.getCString(), "data/about/drop.png");
    EXPECT_EQ(mHost->findResource(VuString("drop"), Scripting::Resource::SOUND), nullptr);
}

TEST_F(ScriptingTest, EveryScriptOfTheGameLoadsAndRunsWithoutALine)
{
    namespace fs = std::filesystem;
    std::vector<std::string> scripts;
    std::string data = std::string(DRIBBO_SOURCE_DIR) + "/data";
    for (fs::directory_entry const& e : fs::recursive_directory_iterator(data))
    {
        if (e.path().extension() == ".lua")
            scripts.push_back("data/" + fs::relative(e.path(), data).generic_string());
    }
    ASSERT_GE(scripts.size(), 3u);
    for (std::string const& name : scripts)
    {
        gState = name.rfind("data/movie/", 0) == 0 || name.rfind("data/about/", 0) == 0 ||
                         name.rfind("data/done/", 0) == 0
                     ? STATE_SCRIPTED
                     : STATE_PLAY;
        LogCapture log;
        EXPECT_TRUE(mHost->load(VuString(name.c_str()))) << name;
        for (int f = 0; f < 30; f++)
        {
            gWallClock = f * 0.25f;
            mHost->tick();
            mHost->drawFirst(&mRenderer);
            mHost->draw(&mRenderer);
            mHost->drawOnTop(&mRenderer);
        }
        EXPECT_TRUE(log.mLines.empty()) << name << ": " << log.all();
        for (Scripting::Resource* r : mHost->resources)
        {
            if (r->type == Scripting::Resource::TEXTURE)
            {
                EXPECT_GT(static_cast<Scripting::Texture*>(r)->rect.indexBuffer.getCount(), 0) << r->path.getCString();
            }
        }
    }
}

TEST_F(ScriptingTest, SequencesEndThemselvesAndNeverTouchSlotZero)
{
    struct Case
    {
        char const* path;
        float endsBy;
    };
    Case const cases[] = {{"data/movie/intro.lua", 8.0f}, {"data/about/about.lua", 61.0f}, {"data/done/done.lua", 31.0f}};
    for (Case const& c : cases)
    {
        gState = STATE_SCRIPTED;
        ASSERT_TRUE(mHost->load(VuString(c.path)));
        int frames = 0;
        for (float t = 0.0f; t < c.endsBy && gState == STATE_SCRIPTED; t += 1.0f / 60.0f, frames++)
        {
            gWallClock = t;
            mHost->tick();
            for (int i = 0; i < Scripting::MAX_SCRIPT_TOUCHES; i++)
                EXPECT_FALSE(mHost->touchDown[i]) << c.path;
            mHost->draw(&mRenderer);
            mHost->drawOnTop(&mRenderer);
        }
        EXPECT_EQ(gState, STATE_MENU) << c.path;
        EXPECT_GT(frames, 60) << c.path;
    }
}

// The script fuzzer's dictionary names every function a level script can
// call, from the libraries and from the game, so that the fuzzer calls
// them all.
TEST_F(ScriptingTest, TheScriptFuzzersDictionaryNamesEveryFunction)
{
    run("names = {}\n"
        "function init()\n"
        "  for k, v in pairs(_G) do if type(v) == 'function' then names[#names + 1] = k end end\n"
        "  for _, lib in ipairs({'string', 'table', 'math', 'coroutine'}) do\n"
        "    for k, v in pairs(_G[lib]) do if type(v) == 'function' then names[#names + 1] = lib .. '.' .. k end end\n"
        "  end\n"
        "end");
    std::set<std::string> dictionary;
    std::ifstream in(std::string(DRIBBO_SOURCE_DIR) + "/tests/fuzz/FuzzScript.dict");
    for (std::string line; std::getline(in, line);)
    {
        if (line.size() > 2 && line.front() == '"' && line.back() == '"')
            dictionary.insert(line.substr(1, line.size() - 2));
    }
    lua_State* L = mHost->getState();
    lua_getglobal(L, "names");
    int count = int(lua_objlen(L, -1));
    // The libraries' and the 35 of the game.
    EXPECT_GT(count, 100);
    for (int i = 1; i <= count; i++)
    {
        lua_rawgeti(L, -1, i);
        std::string name = lua_tostring(L, -1);
        lua_pop(L, 1);
        EXPECT_EQ(dictionary.count(name), 1u) << name << " is missing from the dictionary";
    }
    lua_pop(L, 1);
}

// A texture behind a link in the script's folder that leads out of the data
// folder is refused like any path that leaves it.
TEST_F(ScriptingTest, AResourceBehindALinkOutOfTheDataFolderIsRefused)
{
    gametest::ScratchDir outside;
    ASSERT_EQ(system(("cp '" + std::string(DRIBBO_SOURCE_DIR) + "/data/about/drop.png' '" + outside.path() + "/'")
                         .c_str()),
              0);
    mDir.write("level/here.txt", "");
    ASSERT_EQ(symlink(outside.path().c_str(), mDir.file("level/out").c_str()), 0);
    run("function init() end");
    support::ErrorCapture errors;
    exec("loadTexture('drop', 'scratch/level/out/drop.png', false)");
    EXPECT_EQ(mHost->resources.getCount(), 0);
    EXPECT_EQ(errors.text(), "Script resource outside the data folder refused: scratch/level/out/drop.png\n");
}

// A script's resource names are strings naming files under the data folder,
// judged as written, as a level's names are. The root above the data folder
// (the whole checkout, when the game runs from its sources) holds images a
// script must not reach. Each name that leaves the data folder, or is no
// string, is refused with one line and makes nothing; the links the data
// tree itself holds are the installation's, and are followed.
TEST_F(ScriptingTest, AScriptsResourceNamesStayUnderTheDataFolder)
{
    std::string drop = std::string(DRIBBO_SOURCE_DIR) + "/data/about/drop.png";
    std::vector<unsigned char> image;
    {
        std::string bytes = testfiles::readWholeFile(drop);
        image.assign(bytes.begin(), bytes.end());
    }
    for (char const* file : {"root/outside.png", "root/notdata/x.png", "root/.git/HEAD", "root/0.5", "root/x.png",
                             "root/data/in.png", "root/data/sub/a.png", "elsewhere/secret.png"})
        mDir.write(file, image);
    ASSERT_EQ(symlink("../outside.png", mDir.file("root/data/link.png").c_str()), 0);
    ASSERT_EQ(symlink(mDir.file("elsewhere").c_str(), mDir.file("root/data/out").c_str()), 0);
    mDevice.root = mDir.file("root");
    run("function init() end");

    char const* const kNotAName =
        "Script resource name or path that is not a string of at most 255 bytes refused, in scratch/test.lua";
    struct Case
    {
        char const* name; // as the script writes it
        bool sound;       // loadSound is given it too
        char const* line; // how the refusal begins
    } const cases[] = {
        {"'outside.png'", true, "Script resource outside the data folder refused: outside.png"},
        {"'notdata/x.png'", true, "Script resource outside the data folder refused: notdata/x.png"},
        {"'.git'", true, "Script resource outside the data folder refused: .git"},
        {"'.git/HEAD'", true, "Script resource outside the data folder refused: .git/HEAD"},
        {"0.5", true, kNotAName},
        {"{}", true, kNotAName},
        {"nil", true, kNotAName},
        {"''", true, "Script resource outside the data folder refused: "},
        {"'data'", true, "Script resource outside the data folder refused: data"},
        {"'data/'", true, "Script resource outside the data folder refused: data/"},
        {"'data/../x.png'", true, "Script resource outside the data folder refused: data/../x.png"},
        {"'data/in.png\\0/../../outside.png'", true,
         kNotAName},
    };
    for (Case const& c : cases)
    {
        // A name refused is a file the game cannot use: one line each on
        // the error stream, none on the print stream.
        LogCapture log;
        support::ErrorCapture errors;
        std::string name = c.name;
        int made = mHost->resources.getCount();
        exec("loadTexture('t', " + name + ", false)" + (c.sound ? " loadSound('s', " + name + ")" : ""));
        EXPECT_EQ(mHost->resources.getCount(), made) << c.name;
        std::string line = std::string(c.line) + "\n";
        EXPECT_EQ(errors.text(), c.sound ? line + line : line) << c.name;
        EXPECT_EQ(log.all(), "") << c.name;
    }

    // Inside the data folder, present or missing, a name is a resource, and
    // so is one that the data tree's own links lead elsewhere.
    support::ErrorCapture errors;
    exec("loadTexture('in', 'data/in.png', false) loadTexture('missing', 'data/sub/missing.png', false)"
         " loadTexture('link', 'data/link.png', false) loadTexture('out', 'data/out/secret.png', false)");
    EXPECT_EQ(mHost->resources.getCount(), 4);
    EXPECT_EQ(errors.text().find("Script resource"), std::string::npos) << errors.text();
}
