/*
 * Holds the one set of timings that gameFrame adds to until a reset.
 */
#include "game/FrameProfile.h"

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
