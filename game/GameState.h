#pragma once

// Values of gState. 0 is the value before start-up and 3 is never used.
enum GameState
{
    STATE_MENU = 1,     // main menu with world and level selection
    STATE_OPTIONS = 2,  // options page (music on or off)
    STATE_MORE = 4,     // page of outside links
    STATE_PLAY = 5,     // a level is played
    STATE_PAUSE = 6,    // pause menu over the level
    STATE_CLEARED = 7,  // level cleared
    STATE_FAILED = 8,   // level failed
    STATE_SCRIPTED = 9  // intro movie, about page or ending
};
