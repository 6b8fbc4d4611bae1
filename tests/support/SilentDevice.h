#pragma once

// The test's device as the game's, with no sound manager: every sound the
// game would load comes back null and nothing plays. A test that listens
// starts a loopback one afterwards (SoundScene.h).

#include "game/Device.h"
#include "game/Globals.h"

namespace support
{
inline void useSilentDevice(Device& device)
{
    gDevice = &device;
    gSnd = nullptr;
}
} // namespace support
