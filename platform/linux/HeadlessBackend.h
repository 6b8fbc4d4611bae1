#pragma once

#include "platform/ios/GameHooks.h"
#include "platform/linux/EaglContext.h"

class ProgramOptions;

// dribbo --headless: the same shell and game without a window. The view
// draws into an offscreen framebuffer; every display refresh the script's
// events of that refresh (counted from 0 at launch, whether or not frames
// are drawn) reach the view and the delegate, then the run loop fires the
// frame source. Frames drawn can be written as landscape PNG, their sound
// recorded and their facts traced.
class HeadlessBackend
{
public:
    // The exit status: 0 for a run that ended; 1, with one line on standard
    // error, when no GL context, no complete framebuffer or an output file
    // could be had, or the game's shaders do not build. Tests may give other
    // game hooks and another maker of contexts than EGL's.
    static int run(ProgramOptions const& options, GameHooks const& game, EaglContext::Maker maker = nullptr);

    // The PNG file of the frame drawn at refresh tick in folder.
    static void framePath(char const* folder, int tick, char* out, int size);
};
