#include "game/FrameProfile.h"

#include <chrono>

FrameProfile gFrameProfile;

void resetFrameProfile()
{
    gFrameProfile.script = 0.0;
    gFrameProfile.actors = 0.0;
    gFrameProfile.touchPhysics = 0.0;
    gFrameProfile.scene = 0.0;
    gFrameProfile.simStep = 0.0;
    gFrameProfile.frames = 0;
}

double profileClock()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
