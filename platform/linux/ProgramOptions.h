#pragma once

#include "base/VuString.h"

// The command line of the dribbo program. With no option it opens the
// window; --headless renders into a framebuffer object instead. The other
// options are inspection and test tools, not game features.
class ProgramOptions
{
public:
    ProgramOptions();

    // False with a one-line reason in error when the line cannot be used.
    bool parse(int argc, char const* const* argv, VuString& error);

    static char const* usage();

    bool headless;
    bool help;
    bool developer;  // --dev: the developer keys (save, freeze, every fire out) work
    int frames;      // display refreshes to run; -1: headless 600, window until closed
    int workers;     // -1: as many as the processors give
    int every;       // write every every-th frame drawn
    VuString script; // touch and lifecycle script
    VuString out;    // folder for frame PNGs
    VuString audio;  // WAV file of the mix
    VuString trace;  // one line per frame drawn
    VuString level;  // data-relative level file to start in
};
