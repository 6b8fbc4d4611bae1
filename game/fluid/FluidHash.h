#pragma once

#include "base/VuArray.h"
#include "base/VuVec2.h"

#include <cstdint>

class Fluid;

enum
{
    FLUID_HASH_CELL_ENTRIES = 50
};

// One occupied cell. An entry packs the point's position inside the cell in
// 1/256 of a cell (bits 0-7 x, 8-15 y), its index (bits 16-29) and its
// quadrant (bit 30: x byte >= 128, bit 31: y byte >= 128).
struct FluidHashCell
{
    int32_t x;
    int32_t y;
    int32_t count;
    uint32_t entries[FLUID_HASH_CELL_ENTRIES];
};

struct FluidHashSlot
{
    int32_t state; // 0 empty, 1 used
    int32_t x;
    int32_t y;
    int32_t cell; // index into FluidHash::cells
};

inline int fluidEntryIndex(uint32_t entry)
{
    return int((entry >> 16) & 0x3fff);
}

// Uniform grid over points, rebuilt every step. Cells are kept in the order
// the build first met them; an open-addressed map finds a cell from its
// coordinates. Storage is only ever grown, so a warm hash allocates nothing.
class FluidHash
{
public:
    explicit FluidHash(float radius);
    ~FluidHash();

    void clear();
    void insert(const VuVec2& point, int index);
    void selfCollide(Fluid* fluid);

    // Index in cells of the cell at (cx, cy), or -1.
    int findCell(int cx, int cy) const;

    int cellCoord(float p) const;

    float cellSize;
    float radius;
    int32_t neighborDistSq;
    VuArray<FluidHashCell> cells;
    int32_t slotCount;
    int32_t usedSlots;
    FluidHashSlot* slots;
    int32_t entryCount;
    int32_t cellOffsetX[9];
    int32_t cellOffsetY[9];
    int32_t quadrantCells[4][3];

private:
    FluidHash(const FluidHash&) = delete;
    FluidHash& operator=(const FluidHash&) = delete;

    void addCell(int cx, int cy, int cell);
    void growSlots();

    // The last cell an insertion found; consecutive points mostly share one.
    int32_t mLastCell;
};
