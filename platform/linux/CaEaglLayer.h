#pragma once

// The GL view's layer as far as the shell sets it up: its size in points,
// pixels per point, opacity and the drawable's properties. Its drawable is
// bounds times contents scale pixels, truncated.
class CaEaglLayer
{
public:
    enum ColorFormat
    {
        COLOR_RGB565 = 0,
        COLOR_RGBA8 = 1
    };

    CaEaglLayer()
        : boundsWidth(0.0f), boundsHeight(0.0f), contentsScale(1.0f), opaque(false), retainedBacking(true),
          colorFormat(COLOR_RGBA8)
    {
    }

    int getPixelWidth() const { return (int)(boundsWidth * contentsScale); }
    int getPixelHeight() const { return (int)(boundsHeight * contentsScale); }

    float boundsWidth;
    float boundsHeight;
    float contentsScale;
    bool opaque;
    bool retainedBacking;
    ColorFormat colorFormat;
};
