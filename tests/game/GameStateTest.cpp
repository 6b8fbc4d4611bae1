#include "game/GameState.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

// Every value gState can hold, with the name the frame trace writes for it
// and the screen it shows: the HUD, the keys and the scene ask the screen,
// so a state listed under the wrong one draws the truck over a menu page or
// takes a level's keys on the menu.
TEST(GameStateTest, EachValueHasItsNameAndScreen)
{
    struct Case
    {
        int value;
        char const* name;
        StateScreen screen;
    } cases[] = {
        { -1, "UNKNOWN", SCREEN_NONE },        { 0, "NONE", SCREEN_NONE },
        { 1, "MENU", SCREEN_MENU },            { 2, "OPTIONS", SCREEN_MENU },
        { 3, "UNKNOWN", SCREEN_NONE },         { 4, "MORE", SCREEN_MENU },
        { 5, "PLAY", SCREEN_LEVEL },           { 6, "PAUSE", SCREEN_LEVEL },
        { 7, "CLEARED", SCREEN_LEVEL },        { 8, "FAILED", SCREEN_LEVEL },
        { 9, "SCRIPTED", SCREEN_SEQUENCE },    { 10, "UNKNOWN", SCREEN_NONE },
    };
    for (Case const& c : cases)
    {
        EXPECT_STREQ(gameStateName(c.value), c.name) << c.value;
        EXPECT_EQ(stateScreen(c.value), c.screen) << c.value;
        EXPECT_EQ(isMenuPage(c.value), c.screen == SCREEN_MENU) << c.value;
        EXPECT_EQ(isLevelState(c.value), c.screen == SCREEN_LEVEL) << c.value;
        EXPECT_EQ(isScriptScreen(c.value), c.screen == SCREEN_LEVEL || c.screen == SCREEN_SEQUENCE) << c.value;
    }
}

// A trace reader tells the states apart by name alone.
TEST(GameStateTest, NamesAreDistinct)
{
    std::set<std::string> names = { gameStateName(0) };
    int states = 1;
#define COUNT_STATE(state, value, name, screen) \
    names.insert(gameStateName(state));          \
    states++;
    DRIBBO_GAME_STATES(COUNT_STATE)
#undef COUNT_STATE
    EXPECT_EQ(int(names.size()), states);
    EXPECT_EQ(names.count("UNKNOWN"), 0u);
}
