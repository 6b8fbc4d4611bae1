/*
 * Grows polygons one triangle at a time and then thins out their vertices. Add leaves its polygon
 * unchanged and returns a new one with one vertex more, while MergeParallelEdges shrinks the
 * polygon in place. Shared vertices are found by exact float equality, so a triangle must carry
 * the very same coordinates as the polygon it joins. Each object owns its two parallel arrays,
 * which is why copying goes through Set.
 */
#include "game/world/b2Polygon.h"

#include "base/VuMemory.h"

#include <cmath>
#include <cstring>

namespace
{
    float* allocFloats(int count)
    {
        if (count <= 0)
            return nullptr;
        return static_cast<float*>(VuAlloc(sizeof(float) * (unsigned long)count, nullptr));
    }
} // namespace

b2Polygon::b2Polygon() : xs(nullptr), ys(nullptr), count(0) {}

b2Polygon::b2Polygon(float const* axs, float const* ays, int acount) : b2Polygon()
{
    if (acount <= 0)
        return;
    xs = allocFloats(acount);
    ys = allocFloats(acount);
    memcpy(xs, axs, sizeof(float) * acount);
    memcpy(ys, ays, sizeof(float) * acount);
    count = acount;
}

b2Polygon::b2Polygon(b2Triangle const& triangle) : b2Polygon(triangle.xs, triangle.ys, 3) {}

b2Polygon::b2Polygon(b2Polygon const& other) : b2Polygon()
{
    Set(other);
}

b2Polygon& b2Polygon::operator=(b2Polygon const& other)
{
    if (&other != this)
        Set(other);
    return *this;
}

b2Polygon::~b2Polygon()
{
    VuFree(xs);
    VuFree(ys);
}

void b2Polygon::Set(b2Polygon const& other)
{
    if (&other == this)
        return;
    // After a merge the arrays can be longer than count but not shorter, so with equal counts the
    // old storage fits.
    if (count != other.count || !xs)
    {
        VuFree(xs);
        VuFree(ys);
        xs = allocFloats(other.count);
        ys = allocFloats(other.count);
    }
    count = other.count;
    if (count > 0)
    {
        memcpy(xs, other.xs, sizeof(float) * count);
        memcpy(ys, other.ys, sizeof(float) * count);
    }
}

b2Polygon* b2Polygon::Add(b2Triangle& triangle)
{
    if (count == 0)
        return nullptr;

    // Indices of the shared vertices, in the polygon (P) and in the triangle (T); -1 means not
    // found yet. The loop fills them in rising polygon order.
    int firstP = -1, firstT = -1, secondP = -1, secondT = -1;
    int matches = 0;
    for (int k = 0; k < count; k++)
    {
        int match = -1;
        for (int t = 0; t < 3 && match < 0; t++)
            if (xs[k] == triangle.xs[t] && ys[k] == triangle.ys[t])
                match = t;
        if (match < 0)
            continue;
        matches++;
        if (firstP < 0)
        {
            firstP = k;
            firstT = match;
        }
        else
        {
            secondP = k;
            secondT = match;
        }
    }
    // The closing edge is met as 0 and count - 1, the wrong way round. In a square 0 and 3 become
    // 3 and 0, and (3 + 1) % 4 is 0, so the neighbour test below holds. firstT and secondT need no
    // swap, as they only serve to find the tip.
    if (firstP == 0 && secondP == count - 1)
    {
        firstP = count - 1;
        secondP = 0;
    }
    if (secondP < 0)
        return nullptr;

    // Only a shared edge joins the two. Two matches that are not neighbours
    // (a diagonal of the polygon), or a triangle whose third vertex is in the
    // polygon too, would make a polygon that covers something else than the
    // two together, and some of those still look convex.
    if (matches != 2 || firstT == secondT || (firstP + 1) % count != secondP)
        return nullptr;

    // The tip is the triangle's vertex that is not shared: with 0 and 2 shared, 0 is refused and 1
    // stays.
    int tip = 0;
    if (tip == firstT || tip == secondT)
        tip = 1;
    if (tip == firstT || tip == secondT)
        tip = 2;

    b2Polygon* result = new (VU_MEM_DEFAULT) b2Polygon();
    if (!result)
        return nullptr;
    result->xs = allocFloats(count + 1);
    result->ys = allocFloats(count + 1);
    result->count = count + 1;
    int out = 0;
    for (int k = 0; k < count; k++)
    {
        result->xs[out] = xs[k];
        result->ys[out] = ys[k];
        out++;
        // The tip goes between the two ends of the shared edge. When firstP is the last vertex it
        // lands at the end of the arrays, which is the same place in the ring.
        if (k == firstP)
        {
            result->xs[out] = triangle.xs[tip];
            result->ys[out] = triangle.ys[tip];
            out++;
        }
    }
    return result;
}

void b2Polygon::MergeParallelEdges(float tolerance)
{
    if (count <= 3)
        return;

    // Vertices are only marked in this pass and packed afterwards, so each one is judged against
    // the unchanged outline, even next to a marked neighbour.
    bool* remove = static_cast<bool*>(VuAlloc(sizeof(bool) * (unsigned long)count, nullptr));
    int remaining = count;
    for (int i = 0; i < count; i++)
    {
        remove[i] = false;
        int upper = i == count - 1 ? 0 : i + 1;

        // A vertex repeated at once goes; its twin is judged against the
        // neighbours that differ from it.
        if (xs[i] == xs[upper] && ys[i] == ys[upper])
        {
            if (remaining > 3)
            {
                remove[i] = true;
                remaining--;
            }
            continue;
        }
        // Steps back over copies of this point, so that the incoming edge has a length.
        int lower = i == 0 ? count - 1 : i - 1;
        while (lower != i && xs[lower] == xs[i] && ys[lower] == ys[i])
            lower = lower == 0 ? count - 1 : lower - 1;
        if (lower == upper)
            continue;   // only two distinct points around here: nothing is straight

        float dx0 = xs[i] - xs[lower];
        float dy0 = ys[i] - ys[lower];
        float dx1 = xs[upper] - xs[i];
        float dy1 = ys[upper] - ys[i];
        float len0 = sqrtf(dx0 * dx0 + dy0 * dy0);
        float len1 = sqrtf(dx1 * dx1 + dy1 * dy1);
        // Written as negated comparisons so that a NaN length is skipped as well as one that
        // underflowed to zero.
        if (!(len0 > 0.0f) || !(len1 > 0.0f))
            continue;
        dx0 /= len0;
        dy0 /= len0;
        dx1 /= len1;
        dy1 /= len1;
        // With unit vectors, cross is the sine of the turn and dot its cosine. For (0,0), (1,0),
        // (2,0) they are 0 and 1, so the middle vertex goes. If the last point is (0.5,0) instead,
        // dot is -1: the outline doubles back and the vertex stays.
        float cross = dx0 * dy1 - dx1 * dy0;
        float dot = dx0 * dx1 + dy0 * dy1;
        if (fabsf(cross) < tolerance && dot > 0.0f && remaining > 3)
        {
            remove[i] = true;
            remaining--;
        }
    }

    if (remaining != count)
    {
        // Packs the kept vertices forward in place; out never passes i, so nothing is overwritten
        // before it is read.
        int out = 0;
        for (int i = 0; i < count; i++)
        {
            if (remove[i])
                continue;
            xs[out] = xs[i];
            ys[out] = ys[i];
            out++;
        }
        count = out;
    }
    VuFree(remove);
}
