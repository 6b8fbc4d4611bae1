#pragma once

// The stand-in's main screen: the size in pixels of its current mode
// (portrait, as the device reports it) and its points-to-pixels scale.
// A tablet by default: 768 x 1024 at scale 1.
class UiScreen
{
public:
    static int getModeWidth();
    static int getModeHeight();
    static float getScale();

    static void setMode(int width, int height, float scale);

    // Back to the default tablet screen.
    static void reset();
};
