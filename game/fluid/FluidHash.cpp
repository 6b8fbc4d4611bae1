#include "game/fluid/FluidHash.h"

#include "game/fluid/Fluid.h"
#include "game/fluid/FluidLanes.h"

#include "base/VuMemory.h"

#include <cstring>

namespace
{

// One candidate run per quadrant: the whole cell followed by the three
// neighbour cells of that quadrant, each at most a full cell, with room to
// pad to four.
const int kRunCapacity = 4 * FLUID_HASH_CELL_ENTRIES + 4;
// Partners of one entry, with room for the lanes written past the last one.
const int kPartnerCapacity = kRunCapacity + 4;

inline uint32_t slotKey(int cx, int cy)
{
    // Two's complement wrap-around is part of the key, hence unsigned.
    return uint32_t(cy) * 1000u + uint32_t(cx);
}

// The pairs of one particle a with the partners that passed the byte
// pre-test, in order. The arithmetic of every pair is done four at a time
// (the same IEEE arithmetic as one at a time, lane by lane), then the
// records are appended one by one in the original order. Only one list is
// full-capped: a particle whose list is full still gets recorded by its
// partner. Positions and running sums come from the compact working copy;
// only the records go to the particles.
void testPairs(FluidParticle* particles, FluidPairSums* sums, int a, const int* partners, int found)
{
    alignas(16) float dx[kPartnerCapacity];
    alignas(16) float dy[kPartnerCapacity];
    alignas(16) float d2[kPartnerCapacity];
    alignas(16) float dist[kPartnerCapacity];
    alignas(16) float nx[kPartnerCapacity];
    alignas(16) float ny[kPartnerCapacity];
    alignas(16) float weight[kPartnerCapacity];
    alignas(16) float gap[kPartnerCapacity];

    FluidPairSums& sa = sums[a];
    const float ax = sa.pos.x;
    const float ay = sa.pos.y;
    for (int k = 0; k < found; k++)
    {
        const VuVec2& pb = sums[partners[k]].pos;
        dx[k] = pb.x - ax;
        dy[k] = pb.y - ay;
    }
    // Zero lanes up to the next multiple of four: one store each, where a
    // loop would become a library call.
    const int padded = (found + 3) & ~3;
    const FluidLanes zero = {};
    memcpy(dx + found, &zero, sizeof(zero));
    memcpy(dy + found, &zero, sizeof(zero));

    for (int k = 0; k < padded; k += 4)
    {
        FluidLanes x, y;
        memcpy(&x, dx + k, sizeof(x));
        memcpy(&y, dy + k, sizeof(y));
        FluidPairMath<FluidLanes> m = fluidPairMath<FluidLanes, FluidLaneBits>(x, y);
        memcpy(d2 + k, &m.d2, sizeof(m.d2));
        memcpy(dist + k, &m.dist, sizeof(m.dist));
        memcpy(nx + k, &m.nx, sizeof(m.nx));
        memcpy(ny + k, &m.ny, sizeof(m.ny));
        memcpy(weight + k, &m.weight, sizeof(m.weight));
        memcpy(gap + k, &m.halfGap, sizeof(m.halfGap));
    }

    // a's own sums stay in registers; no partner is a itself.
    FluidNeighbor* listA = particles[a].neighbors;
    float density = sa.density;
    float gradX = sa.gradX;
    float gradY = sa.gradY;
    int countA = sa.count;
    for (int k = 0; k < found; k++)
    {
        if (d2[k] > FLUID_REACH_SQ || d2[k] < FLUID_MIN_PAIR_DIST_SQ)
            continue;
        const int b = partners[k];
        const float w = weight[k];
        if (countA < FLUID_MAX_NEIGHBORS)
        {
            FluidNeighbor& nb = listA[countA++];
            nb.index = int16_t(b);
            nb.weight = w;
            nb.halfGap = gap[k];
            nb.normal = VuVec2(nx[k], ny[k]);
            nb.dist = dist[k];
            density += w;
            gradX -= w * nx[k];
            gradY -= w * ny[k];
        }
        FluidPairSums& sb = sums[b];
        if (sb.count < FLUID_MAX_NEIGHBORS)
        {
            FluidNeighbor& nb = particles[b].neighbors[sb.count++];
            nb.index = int16_t(a);
            nb.weight = w;
            nb.halfGap = gap[k];
            nb.normal = VuVec2(-nx[k], -ny[k]);
            nb.dist = dist[k];
            sb.density += w;
            sb.gradX += w * nx[k];
            sb.gradY += w * ny[k];
        }
    }
    sa.density = density;
    sa.gradX = gradX;
    sa.gradY = gradY;
    sa.count = countA;
}

// Far enough from any real entry to fail the pre-test; pads candidate runs
// to a multiple of four.
const int32_t kFarAway = 0x40004000;

// Writes to partners the indices of the candidates [begin, end) whose packed
// bytes lie within the pre-test distance of me, in order, and returns how
// many. Every lane is written and the count advanced by its test, so no
// branch depends on the data; lanes past the last partner are overwritten
// later or ignored.
inline int preTest(int32_t me, const int32_t* packed, const int* index, int begin, int end, int32_t limit,
                   int* partners)
{
    const FluidLaneBytes mine = fluidBitCast<FluidLaneBytes>(FluidLaneInts{me, me, me, me});
    int found = 0;
    for (int k = begin; k < end; k += 4)
    {
        FluidLaneBytes candidates;
        memcpy(&candidates, packed + k, sizeof(candidates));
        FluidLaneInts near = fluidBytesNear(mine, candidates, limit);
        partners[found] = index[k];
        found -= near[0];
        partners[found] = index[k + 1];
        found -= near[1];
        partners[found] = index[k + 2];
        found -= near[2];
        partners[found] = index[k + 3];
        found -= near[3];
    }
    return found;
}

// For neighbour slot c, the quadrants whose three slots include it (a
// second -1 when only one does).
const int8_t kQuadrantsOfSlot[9][2] = {{0, -1}, {0, 2}, {2, -1}, {0, 1}, {-1, -1},
                                       {2, 3},  {1, -1}, {1, 3}, {3, -1}};

} // namespace

FluidHash::FluidHash(float r)
    : cellSize(float(FLUID_CELL_RADII) * r), radius(r), neighborDistSq(FLUID_PRETEST_DIST_SQ), slotCount(0), usedSlots(0), slots(nullptr),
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
    FluidPairSums* sums = fluid->pairSums;
    const int particleCount = fluid->count;
    const int32_t limit = neighborDistSq;

    // The particles' positions and sums go into the compact working copy
    // and come back once all pairs are recorded.
    for (int i = 0; i < particleCount; i++)
    {
        const FluidParticle& p = particles[i];
        FluidPairSums& s = sums[i];
        s.pos = p.pos;
        s.density = p.density;
        s.gradX = p.gradSum.x;
        s.gradY = p.gradSum.y;
        s.count = p.neighborCount;
    }

    // One candidate run per quadrant of this cell: all of the cell's own
    // entries, then the facing entries of the quadrant's three earlier
    // neighbour cells in slot order, packed bytes already shifted by the
    // cell's offset. An entry m tests the run of its quadrant from m + 1 on:
    // the later entries of its own cell, then the three neighbour cells, in
    // exactly the order of the pair tests.
    alignas(16) int32_t runPacked[4][kRunCapacity];
    alignas(16) int runIndex[4][kRunCapacity];
    int runLength[4];
    int partners[kPartnerCapacity];

    int cellCount = cells.getCount();
    for (int a = 0; a < cellCount; a++)
    {
        const FluidHashCell& A = cells[a];
        const int n = A.count;
        for (int m = 0; m < n; m++)
        {
            uint32_t entry = A.entries[m];
            int32_t packed = fluidPackBytes(int(entry & 0xff), int((entry >> 8) & 0xff));
            int index = fluidEntryIndex(entry);
            for (int q = 0; q < 4; q++)
            {
                runPacked[q][m] = packed;
                runIndex[q][m] = index;
            }
        }
        for (int q = 0; q < 4; q++)
            runLength[q] = n;

        // Only the halves of earlier neighbour cells that face this cell can
        // hold partners; later cells will meet this one themselves.
        for (int c = 0; c < 9; c++)
        {
            if (c == 4)
                continue;
            int dx = c / 3 - 1;
            int dy = c % 3 - 1;
            int other = findCell(A.x + dx, A.y + dy);
            if (other < 0 || other >= a)
                continue;
            // Bit 30 must be set toward a cell on the left, clear toward one
            // on the right; bit 31 likewise below and above.
            uint32_t mask = (dx != 0 ? 1u << 30 : 0u) | (dy != 0 ? 1u << 31 : 0u);
            uint32_t want = (dx == -1 ? 1u << 30 : 0u) | (dy == -1 ? 1u << 31 : 0u);
            int ox = cellOffsetX[c];
            int oy = cellOffsetY[c];
            const FluidHashCell& B = cells[other];
            const int q0 = kQuadrantsOfSlot[c][0];
            const int q1 = kQuadrantsOfSlot[c][1];
            int len0 = runLength[q0];
            if (q1 < 0)
            {
                for (int e = 0; e < B.count; e++)
                {
                    uint32_t entry = B.entries[e];
                    runPacked[q0][len0] = fluidPackBytes(int(entry & 0xff) + ox, int((entry >> 8) & 0xff) + oy);
                    runIndex[q0][len0] = fluidEntryIndex(entry);
                    len0 += (entry & mask) == want;
                }
            }
            else
            {
                int len1 = runLength[q1];
                for (int e = 0; e < B.count; e++)
                {
                    uint32_t entry = B.entries[e];
                    int32_t packed = fluidPackBytes(int(entry & 0xff) + ox, int((entry >> 8) & 0xff) + oy);
                    int index = fluidEntryIndex(entry);
                    int take = (entry & mask) == want;
                    runPacked[q0][len0] = packed;
                    runIndex[q0][len0] = index;
                    runPacked[q1][len1] = packed;
                    runIndex[q1][len1] = index;
                    len0 += take;
                    len1 += take;
                }
                runLength[q1] = len1;
            }
            runLength[q0] = len0;
        }
        for (int q = 0; q < 4; q++)
        {
            for (int pad = 0; pad < 4; pad++)
            {
                runPacked[q][runLength[q] + pad] = kFarAway;
                runIndex[q][runLength[q] + pad] = 0;
            }
        }

        for (int m = 0; m < n; m++)
        {
            const int q = int(A.entries[m] >> 30);
            int found = preTest(runPacked[q][m], runPacked[q], runIndex[q], m + 1, runLength[q], limit, partners);
            testPairs(particles, sums, runIndex[q][m], partners, found);
        }
    }

    for (int i = 0; i < particleCount; i++)
    {
        FluidParticle& p = particles[i];
        const FluidPairSums& s = sums[i];
        p.density = s.density;
        p.gradSum = VuVec2(s.gradX, s.gradY);
        p.neighborCount = uint8_t(s.count);
    }
}
