#pragma once

#include "base/VuVec2.h"

class Body;
class VuIndexBuffer;
class VuRenderer;
class VuTexture;
class VuVertexBuffer;
class VuVertexFormat;
class WaterCover;

// A grab point on a body: touches move bodies only through handles. Drawn as
// small markers, the left half of the image when idle, the right half while
// a touch holds it.
class Handle
{
public:
    Handle() : body(nullptr), x(0.0f), y(0.0f), grabbed(false) {}

    // Start-up: the image and the marker buffers.
    static void sInit();

    // The handle's position in the world; its local position without a body.
    VuVec2 getWorldPos() const;

    // Draws the markers of gWorld's first 16 handles.
    static void render(VuRenderer* renderer);
    // Draws the markers of this frame's render again at alpha where the
    // water lies over them, for the scene's pass over the water.
    static void renderThroughWater(VuRenderer* renderer, float alpha, WaterCover const& water);

    // Most markers drawn in one frame.
    enum { MAX_DRAWN = 16 };

    Body* body;
    float x; // in the body's local frame
    float y;
    bool grabbed;

    static VuTexture sTexture;
    static VuVertexFormat sFmt;
    static VuVertexBuffer sVb;
    static VuIndexBuffer sIb;
};
