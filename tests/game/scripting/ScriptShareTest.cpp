#include "game/GameLoopHarness.h"
#include "game/scripting/ScriptTestSupport.h"

#include "script/VuScriptArgs.h"

#include <string>

using gametest::LogCapture;

// A script's entries take their time from the player's frames: over any
// window of frames they may take so many shares of the frame, and a script
// that takes more is stopped, the level going on without it. The scripts
// here say what their entries take with work(seconds), which moves the
// clock the share is timed with.

namespace
{
void work(VuScript*, VuScriptArgs const& args, VuScriptRet&)
{
    scripttest::worked() += double(args.asFloat(0));
}

void registerWithWork(Scripting* host)
{
    registerScriptApi(host);
    host->registerFunction(VuString("work"), work);
}

char const* const sEntries[] = {"init", "frame", "drawFirst", "draw", "drawOnTop"};

class ScriptShareTest : public scripttest::Scene
{
protected:
    void SetUp() override
    {
        scripttest::Scene::SetUp();
        if (HasFatalFailure())
            return;
        VU_DELETE(mHost);
        mHost = new (VU_MEM_DEFAULT) Scripting(registerWithWork);
        gScripting = mHost;
    }

    // Loads a script whose entries count their calls and do what works
    // says of each (Lua statements, by entry name), then plays frames, the
    // rest of each frame taking rest seconds.
    void play(std::string const& works, int frames, double rest = 0.0)
    {
        std::string text = "calls = {} local works = {" + works + "}\n";
        for (char const* entry : sEntries)
        {
            text += std::string("function ") + entry + "() calls." + entry + " = (calls." + entry +
                    " or 0) + 1 if works." + entry + " then works." + entry + "() end end\n";
        }
        run(text);
        for (int f = 0; f < frames; f++)
        {
            mHost->tick();
            mHost->drawFirst(&mRenderer);
            mHost->draw(&mRenderer);
            mHost->drawOnTop(&mRenderer);
            scripttest::worked() += rest;
        }
    }

    int calls(char const* entry) { return scripttest::calls(mHost, entry); }
};
} // namespace

// A draw entry that took 90% of the fence in every frame played its level
// at 1.6 frames a second, three such draws at 1.8, and the pause page took
// 14 s to reach the menu. A script whose entries together take more than
// the window's shares (240 ms in 60 frames) is stopped in the entry that
// crossed, with one line; its controls come back; one within its share on
// average, or slow only once, plays on, and so does one whose load (its
// textures decoded in init) is slow; a new load has a fresh share.
TEST_F(ScriptShareTest, AScriptOverItsShareFrameAfterFrameIsStoppedWithOneLine)
{
    struct Case
    {
        char const* what;
        char const* works;
        // Calls of frame, drawFirst, draw and drawOnTop in 300 frames.
        int frame, drawFirst, draw, drawOnTop;
        // The entry that crossed, none when the script plays on.
        char const* stoppedIn;
    } const cases[] = {
        {"most of the fence in draw", "draw = function() enableControls(false) work(0.9) end", 1, 1, 1, 0, "draw"},
        {"spread over three draws",
         "drawFirst = function() work(0.1) end, draw = function() work(0.1) end, "
         "drawOnTop = function() work(0.1) end",
         1, 1, 1, 1, "drawOnTop"},
        // 27 frames of 9 ms are 243 ms.
        {"twice the share in frame", "frame = function() work(0.009) end", 27, 26, 26, 26, "frame"},
        {"just under the share", "draw = function() work(0.0039) end", 300, 300, 300, 300, nullptr},
        {"a slow load", "init = function() work(0.9) end, draw = function() work(0.0039) end", 300, 300, 300, 300,
         nullptr},
        {"one slow frame in a window", "frame = function() if calls.frame % 60 == 30 then work(0.2) end end", 300,
         300, 300, 300, nullptr},
    };
    for (Case const& c : cases)
    {
        for (int load = 0; load < 2; load++)
        {
            LogCapture log;
            gControlsEnabled = true;
            play(c.works, 300);
            EXPECT_EQ(calls("init"), 1) << c.what;
            EXPECT_EQ(calls("frame"), c.frame) << c.what;
            EXPECT_EQ(calls("drawFirst"), c.drawFirst) << c.what;
            EXPECT_EQ(calls("draw"), c.draw) << c.what;
            EXPECT_EQ(calls("drawOnTop"), c.drawOnTop) << c.what;
            EXPECT_TRUE(gControlsEnabled) << c.what;
            if (!c.stoppedIn)
            {
                EXPECT_EQ(log.all(), "") << c.what;
                continue;
            }
            EXPECT_EQ(log.all(), std::string("Script error in ") + c.stoppedIn +
                                     " of scratch/test.lua: over its share of the frame, 240 ms in 60 frames\n")
                << c.what;
        }
    }
}

// On a machine loaded five times over the script and the rest of the
// frame are slowed alike: a script at a fifth of each frame plays on though
// its entries take more than their shares, while one at half of each frame
// is stopped as on a quiet machine.
TEST_F(ScriptShareTest, ABusyMachineSlowsTheScriptAndTheFrameAlike)
{
    struct Case
    {
        double rest;
        int frames;
    } const cases[] = {{0.036, 300}, {0.009, 27}};
    for (Case const& c : cases)
    {
        LogCapture log;
        play("frame = function() work(0.009) end", 300, c.rest);
        EXPECT_EQ(calls("frame"), c.frames) << c.rest;
        EXPECT_EQ(log.all().empty(), c.frames == 300) << c.rest << ": " << log.all();
    }
}

// Every second the state takes in a frame is on the script's share: the
// host's store of "time" before the frame and its look-ups of the entries
// a script does not define as much as the entries it does. With a clock
// that moves at every reading, the share of a script without a single
// entry point holds exactly what the state took since its load.
TEST_F(ScriptShareTest, TheHostsStoreOfTimeAndItsLookUpsAreOnTheShare)
{
    gWallClockSeam.monotonic = [] { return scripttest::worked() += 1e-6; };
    double const start = mHost->getStateSeconds();
    run("x = 1");
    double const loaded = mHost->getStateSeconds();
    for (int f = 0; f < 30; f++)
    {
        mHost->tick();
        mHost->draw(&mRenderer);
    }
    double const took = mHost->getStateSeconds() - loaded;
    EXPECT_GT(took, 30 * 2e-6);
    // Everything since the load, and of the load the chunk's compile and
    // run: more than the frames, less than the whole load with its init.
    EXPECT_GT(mHost->getShare().taken(), took);
    EXPECT_LT(mHost->getShare().taken(), took + (loaded - start));
}

// The compiler's time is the script's own: a chunk that holds the compiler
// for most of a fence is on the share of the frame it loads in, as a slow
// entry would be.
TEST_F(ScriptShareTest, TheChunksCompileIsOnTheShare)
{
    gWallClockSeam.monotonic = [] { return scripttest::worked() += 1e-4; };
    std::string chunk = "x = 0";
    for (int i = 0; i < 4000; i++)
        chunk += " or x";
    double const start = mHost->getStateSeconds();
    run(chunk);
    ASSERT_GT(mHost->getStateSeconds() - start, 0.0015) << "the compile reads the clock as it goes";
    double const beforeFrame = mHost->getStateSeconds();
    mHost->tick();
    double const frame = mHost->getStateSeconds() - beforeFrame;
    // The compiler is handed its 20 KB a piece at a time, with a clock
    // reading at each: some 20 readings of 0.1 ms.
    EXPECT_GT(mHost->getShare().taken() - frame, 0.0015);
}

namespace
{
void harnessWork(VuScript*, VuScriptArgs const& args, VuScriptRet&)
{
    gameloop::FakeClock::worked() += double(args.asFloat(0));
}

class ScriptShareGameTest : public ::testing::Test
{
protected:
    void SetUp() override { GFX_REQUIRE_GL(); }
    gametest::GlobalsGuard mGuard;
};
} // namespace

// In the whole game: a level whose draw takes twice its share in every
// frame plays on without it once its entries fill the 60-frame window's
// shares (27 frames of 9 ms are 243 ms), and the pause page then reaches
// the menu at once, however long the script would have taken.
TEST_F(ScriptShareGameTest, ALevelGoesOnWithoutAScriptThatDragsItAndThePauseGetsToTheMenu)
{
    gameloop::GameLoopHarness game(1);
    game.pickTouches = true;
    game.boot();
    std::string level = gameloop::smallLevelWithScript("tests/game/scripting/slowdraw.lua");
    auto drawn = [] {
        lua_State* L = gScripting->getState();
        lua_getglobal(L, "drawn");
        double n = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return n;
    };
    LogCapture log;
    game.playLevel(level);
    ASSERT_EQ(gState, STATE_PLAY);
    gScripting->registerFunction(VuString("work"), harnessWork);
    double drawnBefore = drawn();
    int frameBefore = gFrame;
    game.frames(20);
    // Within the window's shares so far: it draws every frame.
    EXPECT_EQ(drawn(), drawnBefore + 20);
    EXPECT_EQ(log.all().find("Script error"), std::string::npos) << log.all();
    game.frames(40);
    EXPECT_EQ(gFrame, frameBefore + 60);
    EXPECT_EQ(gState, STATE_PLAY);
    EXPECT_EQ(drawn(), drawnBefore + 27);

    game.tap(gHud->pauseBox.center);
    ASSERT_EQ(gState, STATE_PAUSE);
    game.frames(40);
    VuVec2 min, max;
    gHud->pauseMenu.getSelectBounds(gHud->pauseMenu.getIndex(VuString("mainmenu")), min, max);
    game.tap((min + max) * 0.5f);
    EXPECT_EQ(gState, STATE_MENU);
    EXPECT_EQ(drawn(), drawnBefore + 27);
    // The script took its 27 frames, and nothing since.
    EXPECT_NEAR(gameloop::FakeClock::worked(), 27 * 0.009, 1e-6);
    EXPECT_NE(log.all().find("Script error in draw of tests/game/scripting/slowdraw.lua: over its share of the "
                             "frame, 240 ms in 60 frames\n"),
              std::string::npos)
        << log.all();
}

// Within every quota of the API, a script that posed 254 bodies onto one
// point every frame dropped its level to 9 frames a second: the physics step
// that resolves the overlaps ran after the entries, outside the share. Each
// contact of a body the script changed is now priced as the step's time for
// it and taken into the share: sixty boxes on one point are 1770 contacts,
// 8.85 ms a frame though the script's own Lua takes no time on the clock,
// and the script is stopped after 28 frames (ThreadsGameLoopTest holds the
// same with two workers). The same script posing the boxes apart causes no
// contact and plays on.
TEST_F(ScriptShareGameTest, TheStepsWorkOnWhatAScriptChangedIsOnItsShare)
{
    struct Case
    {
        int cpus;
        bool spread;
        int posed; // frames the script posed the boxes in, of 120
    } const cases[] = {{1, false, 28}, {1, true, 120}};
    for (Case const& c : cases)
    {
        gameloop::GameLoopHarness game(c.cpus);
        game.boot();
        LogCapture log;
        game.playLevel(gameloop::smallLevelWithBoxes("tests/game/scripting/pile.lua"));
        ASSERT_EQ(gState, STATE_PLAY);
        ASSERT_TRUE(gScripting->loaded);
        if (c.spread)
        {
            ASSERT_TRUE(gScripting->execute(VuString("spread = true")));
        }
        game.frames(1);
        EXPECT_EQ(gScripting->stepWork.contacts(), c.spread ? 0 : 1770) << c.cpus;
        EXPECT_DOUBLE_EQ(gScripting->getShare().taken(), c.spread ? 0.0 : 1770 * ScriptStepWork::CONTACT_SECONDS);
        game.frames(119);
        lua_State* L = gScripting->getState();
        lua_getglobal(L, "posed");
        EXPECT_EQ(lua_tointeger(L, -1), c.posed) << c.cpus << " " << c.spread;
        lua_pop(L, 1);
        EXPECT_EQ(gState, STATE_PLAY);
        EXPECT_EQ(gameloop::FakeClock::worked(), 0.0);
        std::string const line = "Script error in the physics step of tests/game/scripting/pile.lua: over its "
                                 "share of the frame, 240 ms in 60 frames\n";
        EXPECT_EQ(log.all().find("Script error"), c.spread ? std::string::npos : log.all().find(line)) << log.all();
        EXPECT_NE(log.all().find(c.spread ? "" : line), std::string::npos) << log.all();
    }
}
