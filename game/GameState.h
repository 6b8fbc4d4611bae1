#pragma once

// The values of gState, one line each: the value, the name the frame trace
// writes, and the screen it shows, which the tests below read. 0 is the
// value before start-up and 3 is never used. A new state, a menu page say,
// is one line here.
#define DRIBBO_GAME_STATES(X)                                                                        \
    X(STATE_MENU, 1, "MENU", SCREEN_MENU)             /* main menu with world and level selection */ \
    X(STATE_OPTIONS, 2, "OPTIONS", SCREEN_MENU)       /* options page (music on or off) */           \
    X(STATE_MORE, 4, "MORE", SCREEN_MENU)             /* page of outside links */                    \
    X(STATE_PLAY, 5, "PLAY", SCREEN_LEVEL)            /* a level is played */                        \
    X(STATE_PAUSE, 6, "PAUSE", SCREEN_LEVEL)          /* pause menu over the level */                \
    X(STATE_CLEARED, 7, "CLEARED", SCREEN_LEVEL)      /* level cleared */                            \
    X(STATE_FAILED, 8, "FAILED", SCREEN_LEVEL)        /* level failed */                             \
    X(STATE_SCRIPTED, 9, "SCRIPTED", SCREEN_SEQUENCE) /* intro movie, about page or ending */

enum GameState
{
#define DRIBBO_STATE_VALUE(state, value, name, screen) state = value,
    DRIBBO_GAME_STATES(DRIBBO_STATE_VALUE)
#undef DRIBBO_STATE_VALUE
};

// What a state puts on the screen.
enum StateScreen
{
    SCREEN_NONE,    // no state: before start-up, or a value no state has
    SCREEN_MENU,    // a page of the main menu, over the world pages and the menu water
    SCREEN_LEVEL,   // a level, played, paused, cleared or failed: the truck, the overlay, the level's keys
    SCREEN_SEQUENCE // a scripted sequence: the script draws the whole screen
};

constexpr StateScreen stateScreen(int state)
{
    switch (state)
    {
#define DRIBBO_STATE_SCREEN(state, value, name, screen) \
    case state: return screen;
        DRIBBO_GAME_STATES(DRIBBO_STATE_SCREEN)
#undef DRIBBO_STATE_SCREEN
    default: return SCREEN_NONE;
    }
}

// The main menu or one of its pages.
constexpr bool isMenuPage(int state)
{
    return stateScreen(state) == SCREEN_MENU;
}

// A level is on the screen, in play or stopped over it.
constexpr bool isLevelState(int state)
{
    return stateScreen(state) == SCREEN_LEVEL;
}

// A script owns the screen's top: the level's script or a sequence.
constexpr bool isScriptScreen(int state)
{
    return isLevelState(state) || stateScreen(state) == SCREEN_SEQUENCE;
}

// The state's name as the frame trace writes it: "NONE" for 0, the value
// before start-up, and "UNKNOWN" for a value no state has.
constexpr char const* gameStateName(int state)
{
    switch (state)
    {
    case 0: return "NONE";
#define DRIBBO_STATE_NAME(state, value, name, screen) \
    case state: return name;
        DRIBBO_GAME_STATES(DRIBBO_STATE_NAME)
#undef DRIBBO_STATE_NAME
    default: return "UNKNOWN";
    }
}
