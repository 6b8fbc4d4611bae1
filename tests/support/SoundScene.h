#pragma once

// A sound manager on OpenAL Soft's loopback device, which mixes only when a
// test asks, so that what plays is counted in samples and never in time.

#include "engine/audio/AudioTestSupport.h"
#include "game/Globals.h"
#include "game/resources/Snd.h"

namespace support
{
// Starts snd on a fresh loopback device and makes it the game's; false when
// OpenAL Soft offers no loopback device.
inline bool startLoopbackSnd(Snd& snd)
{
    audiotest::Loopback loopback;
    if (!loopback.device)
        return false;
    gSnd = &snd;
    snd.initOnDevice(loopback.device, loopback.attributes);
    return true;
}
} // namespace support
