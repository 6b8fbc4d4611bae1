#pragma once

#include "base/VuVec2.h"

class ParticleRenderer;
class VuIndexBuffer;
class VuRenderer;
class VuVertexBuffer;

// Where the water was drawn this frame, on a coarse grid over the level's
// art. The play drawn once more through the water changes the picture only
// where water lies; with this it is drawn there alone: a thing the water
// does not reach is not drawn again, and one it does is clipped to the cells
// the water covers within it.
//
// Cells are marked by the bounds of every quad the water's batches drew, so
// the cover holds all the water, never less. Beyond the grid the edge cells
// reach on without end: water or a thing outside the art is still covered.
class WaterCover
{
public:
    enum
    {
        COLUMNS = 32,
        ROWS = 24
    };

    WaterCover();

    // Forgets every mark; the grid spans min..max from now on.
    void reset(VuVec2 const& min, VuVec2 const& max);
    // Marks the cells under every quad of the batch as it was last filled.
    void add(ParticleRenderer const& batch);
    // Marks the cells under the box min..max.
    void addBox(VuVec2 const& min, VuVec2 const& max);

    // Narrows min..max to the box of the covered cells within it; false
    // (and the box as it was) when no water lies there.
    bool clipToWater(VuVec2& min, VuVec2& max) const;
    bool isEmpty() const { return !mAny; }

    // Draws the quads of a batch of four vertices and six indices each, the
    // position first in every vertex, each clipped to the water over it and
    // none that the water misses; the renderer's state is the caller's.
    void drawQuadsUnder(VuRenderer* renderer, VuVertexBuffer const& vertices, VuIndexBuffer const& indices) const;

private:
    void cellRange(VuVec2 const& min, VuVec2 const& max, int range[4]) const;

    VuVec2 mMin;
    VuVec2 mCell;
    VuVec2 mPerCell; // cells a world unit
    bool mAny;
    bool mCovered[ROWS][COLUMNS];
};
