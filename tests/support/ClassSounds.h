#pragma once

// The sounds the game's classes keep for good (the dudes' voices, the
// contact sounds, the joints' creak, the rock's and the hut's) are buffers of
// the sound manager that was there when they were loaded. A test that loads
// them under a sound manager of its own forgets them before that manager
// goes: a later test that plays one without loading its own would play freed
// memory.

#include "base/VuDebug.h"
#include "base/VuDebugStream.h"
#include "game/Globals.h"
#include "game/fluid/Dude.h"
#include "game/fluid/Hut.h"
#include "game/fluid/Rock.h"
#include "game/world/ContactSounds.h"
#include "game/world/Joint.h"

namespace support
{
inline void forgetClassSounds()
{
    Joint::sSnd = nullptr;
    VuAudioBuffer** families[] = { Dude::sJump, Dude::sLand, Dude::sScream, Dude::sWorry,
                                   Dude::sYeay, Dude::sIdle, Dude::sSpit, Dude::sPoint };
    int const sizes[] = { Dude::JUMP_SOUNDS, Dude::LAND_SOUNDS, Dude::SCREAM_SOUNDS, Dude::WORRY_SOUNDS,
                          Dude::YEAY_SOUNDS, Dude::IDLE_SOUNDS, Dude::SPIT_SOUNDS, Dude::POINT_SOUNDS };
    for (int f = 0; f < int(sizeof(sizes) / sizeof(sizes[0])); f++)
    {
        for (int i = 0; i < sizes[f]; i++)
            families[f][i] = nullptr;
    }
    for (VuAudioBuffer*& buffer : ContactSounds::sHitBuffers)
        buffer = nullptr;
    ContactSounds::sRubBuffer = nullptr;
    ContactSounds::sRubChannel = nullptr;

    // The rock and the hut keep theirs out of reach: loaded again without a
    // sound manager, they are left none (and say so, which nobody needs).
    struct Quiet : VuDebugStream
    {
        void print(char const*) override {}
    } quiet;
    VuDebugStream* printStream = VuDebug::getPrintStream();
    VuDebug::setPrintStream(&quiet);
    Snd* snd = gSnd;
    gSnd = nullptr;
    Rock::sInit();
    Hut::sInit();
    gSnd = snd;
    VuDebug::setPrintStream(printStream);
}
} // namespace support
