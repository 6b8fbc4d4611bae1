#include "game/GameLoopHarness.h"
#include "game/scripting/ScriptTestSupport.h"
#include "support/BrokenFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using gametest::LogCapture;

namespace
{
class ScriptBudgetTest : public scripttest::Scene
{
};

using scripttest::calls;
} // namespace

// Each entry point in turn never returns: it is stopped at the budget with
// one line naming it and the script, is not called again until the next
// load, and the other entry points go on.
TEST_F(ScriptBudgetTest, AnEntryPointThatNeverReturnsIsStoppedAndLeftOut)
{
    char const* const entries[] = {"init", "frame", "drawFirst", "draw", "drawOnTop"};
    for (char const* looping : entries)
    {
        std::string text = "calls = { init = 0, frame = 0, drawFirst = 0, draw = 0, drawOnTop = 0 }\n";
        for (char const* entry : entries)
        {
            text += std::string("function ") + entry + "() calls." + entry + " = calls." + entry + " + 1";
            if (std::string(entry) == looping)
                text += " enableControls(false) while true do end";
            text += " end\n";
        }
        VuString path = script("endless.lua", text);
        for (int load = 0; load < 2; load++)
        {
            LogCapture log;
            ASSERT_TRUE(mHost->load(path)) << looping;
            for (int i = 0; i < 4; i++)
            {
                mHost->tick();
                mHost->drawFirst(&mRenderer);
                mHost->draw(&mRenderer);
                mHost->drawOnTop(&mRenderer);
            }
            ASSERT_EQ(log.mLines.size(), 1u) << looping << ": " << log.all();
            std::string expected = std::string("Script error in ") + looping + " of scratch/endless.lua: ";
            EXPECT_EQ(log.mLines[0].rfind(expected, 0), 0u) << log.mLines[0];
            EXPECT_NE(log.mLines[0].find("instruction budget"), std::string::npos) << log.mLines[0];
            EXPECT_TRUE(gControlsEnabled) << looping;
            for (char const* entry : entries)
            {
                int want = std::string(entry) == looping || std::string(entry) == "init" ? 1 : 4;
                EXPECT_EQ(calls(mHost, entry), want) << looping << " looping, " << entry;
            }
        }
    }
}

namespace
{
// The fence's clock for the test below: a millisecond passes at each
// reading once the script is loaded, so that what the fence decides does
// not hang on the machine's speed.
double sNow = 0.0;
double sTick = 0.0;
double steppingClock()
{
    sNow += sTick;
    return sNow;
}
} // namespace

// Each entry point had a second's fence of its own, so that a script whose
// frame and draws all ran to it held one frame for seconds. A frame's
// entries share one fence.
TEST_F(ScriptBudgetTest, AFramesEntriesTogetherHoldItNoLongerThanTheFence)
{
    sTick = 0.0;
    mHost->setClock(steppingClock);
    run("a = string.rep('x', 2e4) b = string.rep('x', 2e4 - 1) .. 'y'\n"
        "local function compare(name) _G[name] = 0 while true do local z = a < b _G[name] = _G[name] + 1 end end\n"
        "function frame() compare('inFrame') end\n"
        "function draw() compare('inDraw') end\n"
        "function drawOnTop() end");
    mHost->setTimeFence(0.1);
    sTick = 0.001;
    LogCapture log;
    // The load's fence goes on into the frame it falls in; an entry point
    // that comes round again begins the next frame's.
    mHost->drawOnTop(&mRenderer);
    mHost->drawOnTop(&mRenderer);
    mHost->tick();
    mHost->draw(&mRenderer);
    EXPECT_GT(number("inFrame"), 20.0);
    EXPECT_LT(number("inDraw"), 20.0);
    ASSERT_EQ(log.mLines.size(), 2u) << log.all();
    EXPECT_EQ(log.mLines[1].rfind("Script error in draw of scratch/test.lua: ", 0), 0u) << log.mLines[1];
    EXPECT_NE(log.mLines[1].find("script ran for over 100 ms"), std::string::npos) << log.mLines[1];
}

TEST_F(ScriptBudgetTest, APrecompiledLevelScriptIsRefusedAsItsCompileError)
{
    LogCapture log;
    support::ErrorCapture errors;
    EXPECT_FALSE(mHost->load(script("bytecode.lua", std::string("\033Lua\x51\0\1\4\x08\4\x08\0", 12))));
    EXPECT_FALSE(mHost->loaded);
    EXPECT_EQ(log.all(), "");
    EXPECT_EQ(errors.text(),
              "Error compiling script: scratch/bytecode.lua: precompiled, and scripts load as text only\n");
}

TEST_F(ScriptBudgetTest, TheHeaviestShippedScriptUsesAFiveHundredthOfTheBudget)
{
    // What every shipped script spends in any one call, instructions,
    // allocations and the natives it calls, stays under a five-hundredth of
    // the budget. (The heaviest, 1-3's frame, asks the water at the nozzle
    // and both of its fires: about 1,100.)
    const int kShippedScriptCeiling = VuScript::INSTRUCTION_BUDGET / 500;
    namespace fs = std::filesystem;
    std::string data = std::string(DRIBBO_SOURCE_DIR) + "/data";
    int scripts = 0;
    for (fs::directory_entry const& e : fs::recursive_directory_iterator(data))
    {
        if (e.path().extension() != ".lua")
            continue;
        std::string name = "data/" + fs::relative(e.path(), data).generic_string();
        bool sequence = name.rfind("data/worlds/", 0) != 0;
        gState = sequence ? STATE_SCRIPTED : STATE_PLAY;
        ASSERT_TRUE(mHost->load(VuString(name.c_str()))) << name;
        EXPECT_LT(mHost->getInstructionsUsed(), kShippedScriptCeiling) << name;
        for (int f = 0; f < 200 && gState == (sequence ? STATE_SCRIPTED : STATE_PLAY); f++)
        {
            gWallClock = f * 0.1f;
            mHost->tick();
            EXPECT_LT(mHost->getInstructionsUsed(), kShippedScriptCeiling) << name;
            mHost->drawFirst(&mRenderer);
            EXPECT_LT(mHost->getInstructionsUsed(), kShippedScriptCeiling) << name;
            mHost->draw(&mRenderer);
            EXPECT_LT(mHost->getInstructionsUsed(), kShippedScriptCeiling) << name;
            mHost->drawOnTop(&mRenderer);
            EXPECT_LT(mHost->getInstructionsUsed(), kShippedScriptCeiling) << name;
            EXPECT_LT(lua_gc(mHost->getState(), LUA_GCCOUNT, 0), VuScript::MEMORY_BUDGET / 1024 / 100) << name;
        }
        scripts++;
    }
    // The level scripts and the three sequences.
    EXPECT_GE(scripts, 29);
}

TEST_F(ScriptBudgetTest, LevelHintsDrawUnderTheHud)
{
    // Only a sequence draws over the HUD; a level's hints would stand over
    // its failed page.
    namespace fs = std::filesystem;
    for (fs::directory_entry const& e : fs::recursive_directory_iterator(std::string(DRIBBO_SOURCE_DIR) + "/data/worlds"))
    {
        if (e.path().extension() != ".lua")
            continue;
        std::string name = "data/" + fs::relative(e.path(), std::string(DRIBBO_SOURCE_DIR) + "/data").generic_string();
        ASSERT_TRUE(mHost->load(VuString(name.c_str()))) << name;
        EXPECT_FALSE(mHost->hasFunction(VuString("drawOnTop"))) << name;
    }
}

namespace
{
const int KEY_P = 112;
const int KEY_D = 100;
const int KEY_ESCAPE = 256;

class ScriptBudgetGameTest : public ::testing::Test
{
protected:
    void SetUp() override { GFX_REQUIRE_GL(); }
    gametest::GlobalsGuard mGuard;
};

std::vector<std::string> scriptLines(LogCapture const& log)
{
    std::vector<std::string> lines;
    for (std::string const& line : log.mLines)
    {
        if (line.rfind("Script error", 0) == 0)
            lines.push_back(line);
    }
    return lines;
}

double scriptGlobal(char const* name)
{
    lua_State* L = gScripting->getState();
    lua_getglobal(L, name);
    double n = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return n;
}

double drawn()
{
    return scriptGlobal("drawn");
}
} // namespace

// A level whose init and frame never return, in the whole game: each is
// stopped once with a line, the frames go on, the script's draw runs in
// every one, and the player can pause, restart and leave.
TEST_F(ScriptBudgetGameTest, ALevelScriptThatNeverReturnsLeavesTheGamePlayable)
{
    gameloop::GameLoopHarness game(1);
    game.boot();
    std::string level = gameloop::smallLevelWithScript("tests/game/scripting/endless.lua");
    LogCapture log;
    game.playLevel(level);
    int frameBefore = gFrame;
    game.frames(30);
    EXPECT_EQ(gFrame, frameBefore + 30);
    EXPECT_EQ(gState, STATE_PLAY);
    EXPECT_EQ(drawn(), 30.0);
    // Stopped once, each is left out for the rest of the run.
    EXPECT_EQ(scriptGlobal("inits"), 1.0);
    EXPECT_EQ(scriptGlobal("frames"), 1.0);
    std::vector<std::string> lines = scriptLines(log);
    ASSERT_EQ(lines.size(), 2u) << log.all();
    EXPECT_EQ(lines[0], "Script error in init of tests/game/scripting/endless.lua: instruction budget of 1000000 spent\n");
    EXPECT_EQ(lines[1], "Script error in frame of tests/game/scripting/endless.lua: instruction budget of 1000000 spent\n");

    game.tapKey(KEY_P);
    game.frames(3);
    EXPECT_TRUE(gPaused);
    game.tapKey(KEY_P);
    game.frames(3);
    EXPECT_FALSE(gPaused);

    // A restart loads the script again: one more line for each, then play.
    game.tapKey(KEY_D);
    game.frames(10);
    EXPECT_EQ(scriptLines(log).size(), 4u) << log.all();
    EXPECT_EQ(gState, STATE_PLAY);
    EXPECT_EQ(scriptGlobal("frames"), 1.0);
    // The restart comes at the end of its frame, after that frame's drawing.
    EXPECT_EQ(drawn(), 9.0);

    game.tapKey(KEY_ESCAPE);
    game.frames(5);
    EXPECT_EQ(gState, STATE_MENU);
    EXPECT_EQ(gFrame, frameBefore + 51);
}

// A level script that switches the player's controls off and holds a touch
// of its own on the first slot in every frame still leaves the player the
// pause button, the pause page's way back to the menu, and the keys P and
// Escape: the controls it may take are aiming, spraying and dragging only.
TEST_F(ScriptBudgetGameTest, APlayerIsNeverLockedInALevel)
{
    gameloop::GameLoopHarness game(1);
    game.pickTouches = true;
    game.boot();
    std::string level = gameloop::smallLevelWithScript("tests/game/scripting/lockout.lua");
    auto centreOf = [](GuiBox const& box, char const* command) {
        VuVec2 min, max;
        box.getSelectBounds(box.getIndex(VuString(command)), min, max);
        return (min + max) * 0.5f;
    };

    game.playLevel(level);
    game.frames(5);
    ASSERT_EQ(gState, STATE_PLAY);
    EXPECT_FALSE(gControlsEnabled);
    game.tap(gHud->pauseBox.center);
    ASSERT_EQ(gState, STATE_PAUSE);
    // The page eases in before it takes touches.
    game.frames(40);
    game.tap(centreOf(gHud->pauseMenu, "mainmenu"));
    EXPECT_EQ(gState, STATE_MENU);

    game.playLevel(level);
    game.frames(5);
    game.tapKey(KEY_P);
    game.frames(2);
    EXPECT_EQ(gState, STATE_PAUSE);
    game.frames(40);
    game.tap(centreOf(gHud->pauseMenu, "resume"));
    EXPECT_EQ(gState, STATE_PLAY);
    game.frames(3);
    game.tapKey(KEY_ESCAPE);
    game.frames(2);
    EXPECT_EQ(gState, STATE_MENU);
}
