#pragma once

#include "base/VuVec2.h"
#include "gfx/VuIndexBuffer.h"
#include "gfx/VuTexture.h"
#include "gfx/VuVertexBuffer.h"
#include "gfx/VuVertexFormat.h"

class VuRenderer;

// An image drawn stretched over a rectangle given at draw time. The unit
// square is covered by an n by n grid of vertices; a trimmed rect keeps only
// the cells that hold visible pixels, so large, mostly clear overlays cost
// little fill.
class TexRect
{
public:
    TexRect();

    // Loads the image at the full path and builds the grid (n at least 2).
    // With trim only the cells with a pixel of non-zero alpha get triangles,
    // and the rect is drawn blended. A missing or broken image leaves the
    // default look (see clear), and so does an image of more than
    // maxPixels pixels when that is above 0 (allowance names that bound in
    // the line, as for loadTexture).
    void init(const char* path, bool trim, int n, long maxPixels = 0, char const* allowance = nullptr);

    // Draws the image so that the unit square maps onto min..max. Nothing
    // happens at alpha 0 or below or when no cell is kept.
    void render(VuRenderer* renderer, const VuVec2& min, const VuVec2& max, float alpha);

    // The default look: the 32 by 32 checkerboard and no cells to draw.
    void clear();

    // The pixels its texture holds.
    long getPixels() const { return long(texture.getWidth()) * texture.getHeight(); }

    VuVertexFormat format;       // "aPosition" and "aTexCoord", two floats each
    VuVertexBuffer vertexBuffer; // n*n grid vertices
    VuIndexBuffer indexBuffer;   // 6 indices per kept cell
    VuTexture texture;
    bool blended;                // set by a trimmed init: always drawn blended

private:
    TexRect(TexRect const&) = delete;
    TexRect& operator=(TexRect const&) = delete;

    void resetFormat();
};
