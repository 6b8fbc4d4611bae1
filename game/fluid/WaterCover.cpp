#include "game/fluid/WaterCover.h"

#include "game/fluid/ParticleRenderer.h"
#include "gfx/VuIndexBuffer.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuVertexBuffer.h"

#include <algorithm>
#include <cstring>

WaterCover::WaterCover() : mMin(0.0f, 0.0f), mCell(1.0f, 1.0f), mPerCell(1.0f, 1.0f), mAny(false)
{
    memset(mCovered, 0, sizeof mCovered);
}

void WaterCover::reset(VuVec2 const& min, VuVec2 const& max)
{
    mMin = min;
    mCell = VuVec2(std::max((max.x - min.x) / float(COLUMNS), 1e-6f), std::max((max.y - min.y) / float(ROWS), 1e-6f));
    mPerCell = VuVec2(1.0f / mCell.x, 1.0f / mCell.y);
    mAny = false;
    memset(mCovered, 0, sizeof mCovered);
}

// The cell of count along one axis that lies cells from the grid's start.
// Whatever lies before the grid, NaN among it, falls to the first cell, and
// whatever lies past it to the last. Every drop of the water is marked
// through here, so it costs neither a division nor a call.
static int coverCellAt(float cells, int count)
{
    if (!(cells >= 0.0f))
        return 0;
    return cells >= float(count - 1) ? count - 1 : int(cells);
}

// The cells a box touches, first and last column then first and last row,
// the box kept to the grid so that what lies beyond it falls to the edge.
void WaterCover::cellRange(VuVec2 const& min, VuVec2 const& max, int range[4]) const
{
    range[0] = coverCellAt((min.x - mMin.x) * mPerCell.x, COLUMNS);
    range[1] = coverCellAt((max.x - mMin.x) * mPerCell.x, COLUMNS);
    range[2] = coverCellAt((min.y - mMin.y) * mPerCell.y, ROWS);
    range[3] = coverCellAt((max.y - mMin.y) * mPerCell.y, ROWS);
}

void WaterCover::addBox(VuVec2 const& min, VuVec2 const& max)
{
    int r[4];
    cellRange(min, max, r);
    for (int y = r[2]; y <= r[3]; y++)
        for (int x = r[0]; x <= r[1]; x++)
            mCovered[y][x] = true;
    mAny = true;
}

// The box of quad q's four corners, in a batch whose vertices each begin
// with their position.
static void quadBounds(unsigned char const* data, int stride, int q, VuVec2& lo, VuVec2& hi)
{
    float p[2];
    unsigned char const* corner = data + size_t(4 * q) * size_t(stride);
    memcpy(p, corner, sizeof p);
    lo = hi = VuVec2(p[0], p[1]);
    for (int k = 1; k < 4; k++)
    {
        memcpy(p, corner + size_t(k) * size_t(stride), sizeof p);
        lo = VuVec2(std::min(lo.x, p[0]), std::min(lo.y, p[1]));
        hi = VuVec2(std::max(hi.x, p[0]), std::max(hi.y, p[1]));
    }
}

void WaterCover::add(ParticleRenderer const& batch)
{
    VuVertexBuffer const& vertices = batch.getVertices();
    unsigned char const* data = vertices.getStorage();
    int stride = vertices.getStride();
    int quads = vertices.getCount() / 4;
    if (!data)
        return;
    for (int q = 0; q < quads; q++)
    {
        VuVec2 lo, hi;
        quadBounds(data, stride, q, lo, hi);
        addBox(lo, hi);
    }
}

bool WaterCover::clipToWater(VuVec2& min, VuVec2& max) const
{
    if (!mAny)
        return false;
    int r[4];
    cellRange(min, max, r);
    int found[4] = { COLUMNS, -1, ROWS, -1 };
    for (int y = r[2]; y <= r[3]; y++)
        for (int x = r[0]; x <= r[1]; x++)
            if (mCovered[y][x])
            {
                found[0] = std::min(found[0], x);
                found[1] = std::max(found[1], x);
                found[2] = std::min(found[2], y);
                found[3] = std::max(found[3], y);
            }
    if (found[1] < 0)
        return false;
    // An edge cell stands for everything beyond it as well.
    if (found[0] > 0)
        min.x = std::max(min.x, mMin.x + float(found[0]) * mCell.x);
    if (found[1] < COLUMNS - 1)
        max.x = std::min(max.x, mMin.x + float(found[1] + 1) * mCell.x);
    if (found[2] > 0)
        min.y = std::max(min.y, mMin.y + float(found[2]) * mCell.y);
    if (found[3] < ROWS - 1)
        max.y = std::min(max.y, mMin.y + float(found[3] + 1) * mCell.y);
    return true;
}

void WaterCover::drawQuadsUnder(VuRenderer* renderer, VuVertexBuffer const& vertices,
                                VuIndexBuffer const& indices) const
{
    unsigned char const* data = vertices.getStorage();
    int stride = vertices.getStride();
    int quads = std::min(vertices.getCount() / 4, indices.getCount() / 6);
    if (!data || !renderer)
        return;
    for (int q = 0; q < quads; q++)
    {
        VuVec2 lo, hi;
        quadBounds(data, stride, q, lo, hi);
        if (!clipToWater(lo, hi))
            continue;
        renderer->setClip(lo, hi);
        renderer->drawTriangles(&vertices, &indices, 6, 6 * q);
    }
    renderer->clearClip();
}
