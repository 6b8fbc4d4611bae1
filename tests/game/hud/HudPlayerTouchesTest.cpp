#include "game/hud/HudTestSupport.h"

#include "game/GameLoopHarness.h"
#include "game/KeyCommands.h"

#include <functional>

using hudtest::HOLD;
using hudtest::HudTest;
using hudtest::PRESS;
using hudtest::RELEASE;

namespace
{
VuVec2 regionCentre(GuiBox const& box, int region)
{
    VuVec2 min, max;
    box.getSelectBounds(region, min, max);
    return (min + max) * 0.5f;
}
} // namespace

// A level's script may touch the play area, never the pages: a tap of the
// script on any button of any page, or on the options and more pages'
// outsides, does nothing, with the player's last touch right there; the
// player's own tap on the same place acts. Nor does a script's drag move
// the world pages.
TEST_F(HudTest, EveryPageAnswersThePlayersTouchesAndNoScripts)
{
    initMenu();
    struct Case
    {
        char const* name;
        int state;
        std::function<VuVec2()> where;
        std::function<bool()> acted;
    };
    Hud& hud = *mHud;
    size_t visited = 0;
    Case const cases[] = {
        { "main menu", STATE_MENU, [&]() { return centreOf(hud.mainBox, "options"); },
          []() { return gState == STATE_OPTIONS; } },
        { "more icon", STATE_MENU, [&]() { return hud.moreIcon.center; }, []() { return gState == STATE_MORE; } },
        { "level button", STATE_MENU, [&]() { return regionCentre(hud.worldBoxes[0], 0); },
          []() { return gState == STATE_PLAY; } },
        { "options", STATE_OPTIONS, [&]() { return centreOf(hud.optionsBox, "musicoff"); },
          [&]() { return !mSnd.musicEnabled; } },
        { "options' outside", STATE_OPTIONS, []() { return VuVec2(0.0f, 0.6f); },
          []() { return gState == STATE_MENU; } },
        { "more page", STATE_MORE, [&]() { return centreOf(hud.moreBox, "mail"); },
          [&]() { return mDevice.visited.size() > visited; } },
        { "more page's outside", STATE_MORE, []() { return VuVec2(-1.2f, 0.0f); },
          []() { return gState == STATE_MENU; } },
        { "pause button", STATE_PLAY, [&]() { return hud.pauseBox.center; }, []() { return gState == STATE_PAUSE; } },
        { "pause page", STATE_PAUSE, [&]() { return centreOf(hud.pauseMenu, "resume"); },
          []() { return gState == STATE_PLAY; } },
        { "cleared again", STATE_CLEARED, [&]() { return centreOf(hud.clearedBox, "restart"); },
          []() { return gState == STATE_PLAY; } },
        { "cleared next", STATE_CLEARED, [&]() { return centreOf(hud.clearedBox, "next"); },
          []() { return gState != STATE_CLEARED; } },
        { "failed again", STATE_FAILED, [&]() { return centreOf(hud.failedBox, "restart"); },
          []() { return gState == STATE_PLAY; } },
        { "failed menu", STATE_FAILED, [&]() { return centreOf(hud.failedBox, "mainmenu"); },
          []() { return gState == STATE_MENU; } },
    };
    for (Case const& c : cases)
    {
        gState = c.state;
        visited = mDevice.visited.size();
        // The page eases in, the failed one after a moment.
        frames(80);
        ASSERT_FALSE(c.acted()) << c.name;
        scriptTap(c.where());
        frames(2);
        EXPECT_FALSE(c.acted()) << c.name << ": a script's tap acted";
        EXPECT_EQ(gState, c.state) << c.name;
        tap(c.where());
        EXPECT_TRUE(c.acted()) << c.name << ": the player's tap did not act";
    }

    gState = STATE_MENU;
    mProgression->world = 0;
    mProgression->worldAvailable[1] = true;
    frames(80);
    mScriptTouches = true;
    frame(PRESS, VuVec2(1.0f, -0.8f));
    for (int i = 0; i < 5; i++)
        frame(HOLD, VuVec2(1.0f - 0.4f * (i + 1), -0.8f));
    frame(RELEASE, VuVec2(-1.0f, -0.8f));
    mScriptTouches = false;
    frames(60);
    EXPECT_EQ(mProgression->world, 0) << "a script's drag turned the page";
    EXPECT_NEAR(mHud->scroll, 0.0f, 1e-3f);
}

// The same on the whole game, with a level script that taps from its draw
// entry, which runs under the pages over a level: after one touch of the
// player's where the cleared page's buttons will be, the script's taps there
// neither restart the level nor move on, nor does a tap on the failed page;
// the player's tap does.
TEST(HudScriptTouchesTest, ALevelsScriptCannotPressTheClearedOrTheFailedPagesButtons)
{
    GFX_REQUIRE_GL();
    gametest::GlobalsGuard guard;
    gameloop::GameLoopHarness game(1);
    game.pickTouches = true;
    game.boot();
    std::string level = gameloop::smallLevelWithScript("tests/game/hud/pagetaps.lua");
    struct Case
    {
        char const* page;
        char const* command;
        int state;
    };
    for (Case c : { Case{ "cleared", "restart", STATE_CLEARED }, Case{ "cleared", "next", STATE_CLEARED },
                    Case{ "failed", "restart", STATE_FAILED } })
    {
        game.playLevel(level);
        game.frames(5);
        ASSERT_EQ(gState, STATE_PLAY);
        GuiBox& box = c.state == STATE_CLEARED ? gHud->clearedBox : gHud->failedBox;
        // Where the button stands once the page has come in.
        VuVec2 center = box.center;
        float scale = box.scale;
        box.center = VuVec2(0.0f, 0.0f);
        box.scale = 1.0f;
        VuVec2 at = regionCentre(box, box.getIndex(VuString(c.command)));
        box.center = center;
        box.scale = scale;
        // The player aims there once; then the level ends and the script
        // taps where the player was.
        game.tap(at);
        gScripting->setGlobalFloat(VuString("tapX"), at.x);
        gScripting->setGlobalFloat(VuString("tapY"), at.y);
        if (c.state == STATE_CLEARED)
        {
            gDeveloperKeys = true;
            game.tapKey('w');
            game.frames(100);
            gDeveloperKeys = false;
        }
        else
        {
            gState = STATE_FAILED;
        }
        ASSERT_EQ(gState, c.state) << c.page;
        game.frames(150);
        EXPECT_EQ(gState, c.state) << c.page << " " << c.command << ": the script's taps acted";
        game.tap(at);
        EXPECT_NE(gState, c.state) << c.page << " " << c.command << ": the player's tap did not act";
    }
}
