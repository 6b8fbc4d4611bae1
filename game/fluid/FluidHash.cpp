#include "game/fluid/FluidHash.h"

#include "game/fluid/Fluid.h"

#include "base/VuMemory.h"

#include <cstring>

namespace
{

const int kGatherCapacity = 8 * FLUID_HASH_CELL_ENTRIES;

inline uint32_t slotKey(int cx, int cy)
{
    // Two's complement wrap-around is part of the key, hence unsigned.
    return uint32_t(cy) * 1000u + uint32_t(cx);
}

inline float fastInvSqrt(float x)
{
    uint32_t bits;
    memcpy(&bits, &x, sizeof(bits));
    bits = 0x5f3759dfu - (bits >> 1);
    float y;
    memcpy(&y, &bits, sizeof(y));
    return y * (1.5f - 0.5f * x * y * y);
}

// Records the pair (a, b) on both sides when they are within reach. The
// particle whose list is full only loses its own record.
inline void testPair(FluidParticle* particles, int a, int b)
{
    FluidParticle& pa = particles[a];
    FluidParticle& pb = particles[b];
    float dx = pb.pos.x - pa.pos.x;
    float dy = pb.pos.y - pa.pos.y;
    float d2 = dx * dx + dy * dy;
    if (d2 > 0.001444f || d2 < 0.0000019f)
        return;
    float y = fastInvSqrt(d2);
    float d = 1.0f / y;
    VuVec2 n(dx * y, dy * y);
    float q = d * 26.31579f;
    float u = 1.0f - q * q;
    float w = u * u * u;
    float halfGap = (d - 0.0171f) * 0.5f;
    if (pa.neighborCount < FLUID_MAX_NEIGHBORS)
    {
        FluidNeighbor& nb = pa.neighbors[pa.neighborCount++];
        nb.index = int16_t(b);
        nb.weight = w;
        nb.halfGap = halfGap;
        nb.normal = n;
        nb.dist = d;
        pa.density += w;
        pa.gradSum.x -= w * n.x;
        pa.gradSum.y -= w * n.y;
    }
    if (pb.neighborCount < FLUID_MAX_NEIGHBORS)
    {
        FluidNeighbor& nb = pb.neighbors[pb.neighborCount++];
        nb.index = int16_t(a);
        nb.weight = w;
        nb.halfGap = halfGap;
        nb.normal = VuVec2(-n.x, -n.y);
        nb.dist = d;
        pb.density += w;
        pb.gradSum.x += w * n.x;
        pb.gradSum.y += w * n.y;
    }
}

} // namespace

FluidHash::FluidHash(float r)
    : cellSize(5.0f * r), radius(r), neighborDistSq(10404), slotCount(0), usedSlots(0), slots(nullptr),
      entryCount(0), mLastCell(-1)
{
    for (int c = 0; c < 9; c++)
    {
        int dx = c / 3 - 1;
        int dy = c % 3 - 1;
        cellOffsetX[c] = 256 * dx;
        cellOffsetY[c] = 256 * dy;
    }
    for (int q = 0; q < 4; q++)
    {
        int n = 0;
        for (int c = 0; c < 9; c++)
        {
            if (c == 4)
                continue;
            int dx = c / 3 - 1;
            int dy = c % 3 - 1;
            bool xOk = (q & 1) ? dx >= 0 : dx <= 0;
            bool yOk = (q & 2) ? dy >= 0 : dy <= 0;
            if (xOk && yOk)
                quadrantCells[q][n++] = c;
        }
    }
}

FluidHash::~FluidHash()
{
    VuFree(slots);
}

void FluidHash::clear()
{
    cells.clear();
    usedSlots = 0;
    for (int i = 0; i < slotCount; i++)
        slots[i].state = 0;
    entryCount = 0;
    mLastCell = -1;
}

int FluidHash::cellCoord(float p) const
{
    float q = p / cellSize;
    // Far-off points would overflow the conversion; nothing in the game gets
    // near these bounds, they only keep the conversion defined.
    if (q > 1.0e9f)
        q = 1.0e9f;
    else if (q < -1.0e9f)
        q = -1.0e9f;
    int c = int(q);
    if (p < 0.0f)
        c -= 1;
    return c;
}

int FluidHash::findCell(int cx, int cy) const
{
    if (!slots)
        return -1;
    uint32_t start = slotKey(cx, cy) % uint32_t(slotCount - 1);
    uint32_t i = start;
    do
    {
        const FluidHashSlot& s = slots[i];
        if (s.state == 0)
            return -1;
        if (s.x == cx && s.y == cy)
            return s.cell;
        i = (i + 1) % uint32_t(slotCount);
    } while (i != start);
    return -1;
}

void FluidHash::growSlots()
{
    int newCount = 3 * usedSlots + 3;
    FluidHashSlot* fresh = static_cast<FluidHashSlot*>(VuAlloc(sizeof(FluidHashSlot) * newCount, "FluidHash::slots"));
    memset(static_cast<void*>(fresh), 0, sizeof(FluidHashSlot) * newCount);
    int moved = 0;
    for (int i = 0; i < slotCount; i++)
    {
        const FluidHashSlot& s = slots[i];
        if (s.state != 1)
            continue;
        uint32_t j = slotKey(s.x, s.y) % uint32_t(newCount - 1);
        while (fresh[j].state == 1)
            j = (j + 1) % uint32_t(newCount);
        fresh[j] = s;
        moved++;
    }
    VuFree(slots);
    slots = fresh;
    slotCount = newCount;
    usedSlots = moved;
}

void FluidHash::addCell(int cx, int cy, int cell)
{
    if (slotCount < 2 * (usedSlots + 1))
        growSlots();
    uint32_t i = slotKey(cx, cy) % uint32_t(slotCount - 1);
    while (slots[i].state == 1 && !(slots[i].x == cx && slots[i].y == cy))
        i = (i + 1) % uint32_t(slotCount);
    FluidHashSlot& s = slots[i];
    if (s.state != 1)
        usedSlots++;
    s.state = 1;
    s.x = cx;
    s.y = cy;
    s.cell = cell;
}

void FluidHash::insert(const VuVec2& p, int index)
{
    int cx = cellCoord(p.x);
    int cy = cellCoord(p.y);
    int cell = mLastCell;
    if (cell < 0 || cells[cell].x != cx || cells[cell].y != cy)
    {
        cell = findCell(cx, cy);
        if (cell < 0)
        {
            cell = cells.getCount();
            FluidHashCell fresh = {};
            fresh.x = cx;
            fresh.y = cy;
            cells.add(fresh);
            addCell(cx, cy, cell);
        }
        mLastCell = cell;
    }
    float fx = ((p.x - cellSize * float(cx)) / cellSize) * 256.0f;
    float fy = ((p.y - cellSize * float(cy)) / cellSize) * 256.0f;
    uint32_t bx = !(fx > 0.0f) ? 0u : (fx >= 255.0f ? 255u : uint32_t(int(fx)));
    uint32_t by = !(fy > 0.0f) ? 0u : (fy >= 255.0f ? 255u : uint32_t(int(fy)));
    FluidHashCell& c = cells[cell];
    if (c.count >= FLUID_HASH_CELL_ENTRIES)
        return;
    c.entries[c.count++] = bx | by << 8 | uint32_t(index) << 16 | uint32_t(bx >= 128) << 30 | uint32_t(by >= 128) << 31;
    entryCount++;
}

void FluidHash::selfCollide(Fluid* fluid)
{
    FluidParticle* particles = fluid->particles;
    uint32_t gathered[kGatherCapacity];
    int start[9];
    int count[9];
    int cellCount = cells.getCount();
    for (int a = 0; a < cellCount; a++)
    {
        const FluidHashCell& A = cells[a];

        // Only the halves of earlier neighbour cells that face this cell can
        // hold partners; later cells will meet this one themselves.
        int total = 0;
        for (int c = 0; c < 9; c++)
        {
            start[c] = total;
            count[c] = 0;
            if (c == 4)
                continue;
            int dx = c / 3 - 1;
            int dy = c % 3 - 1;
            int other = findCell(A.x + dx, A.y + dy);
            if (other < 0 || other >= a)
                continue;
            const FluidHashCell& B = cells[other];
            for (int e = 0; e < B.count; e++)
            {
                uint32_t entry = B.entries[e];
                uint32_t bit30 = (entry >> 30) & 1u;
                uint32_t bit31 = entry >> 31;
                if ((dx == -1 && bit30 != 1u) || (dx == 1 && bit30 != 0u))
                    continue;
                if ((dy == -1 && bit31 != 1u) || (dy == 1 && bit31 != 0u))
                    continue;
                gathered[total++] = entry;
                count[c]++;
            }
        }

        for (int m = 0; m < A.count; m++)
        {
            uint32_t em = A.entries[m];
            int xm = int(em & 0xff);
            int ym = int((em >> 8) & 0xff);
            int im = fluidEntryIndex(em);
            int qm = int(em >> 30);

            for (int k = m + 1; k < A.count; k++)
            {
                uint32_t ek = A.entries[k];
                int ddx = xm - int(ek & 0xff);
                int ddy = ym - int((ek >> 8) & 0xff);
                if (ddx * ddx + ddy * ddy < neighborDistSq)
                    testPair(particles, im, fluidEntryIndex(ek));
            }

            for (int l = 0; l < 3; l++)
            {
                int c = quadrantCells[qm][l];
                int ox = cellOffsetX[c];
                int oy = cellOffsetY[c];
                const uint32_t* g = gathered + start[c];
                for (int e = 0; e < count[c]; e++)
                {
                    uint32_t eg = g[e];
                    int ddx = xm - int(eg & 0xff) - ox;
                    int ddy = ym - int((eg >> 8) & 0xff) - oy;
                    if (ddx * ddx + ddy * ddy < neighborDistSq)
                        testPair(particles, im, fluidEntryIndex(eg));
                }
            }
        }
    }
}
