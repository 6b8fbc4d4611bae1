#pragma once

#include "platform/ios/GameHooks.h"

class ProgramOptions;

// dribbo with no --headless: the shell and game in a resizable landscape
// window (SDL2, OpenGL ES 2.0) showing the portrait framebuffer turned.
// The mouse and fingers are touches, keys fill the game's key table. Losing
// the focus resigns the application, minimising sends it to the background
// (sound paused), restoring brings it back, closing terminates it. One game
// step per displayed frame, never more than 60 a second.
class SdlWindowBackend
{
public:
    // The exit status: 0 when the window was closed; 1, with one line on
    // standard error, when no window or GL context could be had, or when
    // SDL reaches no display and would draw nowhere.
    static int run(ProgramOptions const& options, GameHooks const& game);
};
