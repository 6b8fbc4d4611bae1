/*
 * Turns an outline into convex pieces by way of triangles. Decompose copies the points into a
 * b2Polygon and calls DecomposeConvex, which puts the outline into clockwise order and runs two
 * stages: TriangulatePolygon clips ears after splitting recursively wherever the outline touches
 * itself, and PolygonizeTriangles grows pieces from the triangles. The stages share nothing but
 * the triangle array that DecomposeConvex allocates and frees. Coordinates must pass through
 * unaltered, since merging finds common edges by exact equality. Failure travels as -1, while an
 * outline covered only in part still yields its pieces.
 */
#include "game/world/ConvexDecomposition.h"
#include "game/world/PhysicsPolygon.h"

#include "base/VuMath.h"
#include "base/VuMemory.h"
#include "base/VuString.h"
#include "game/GameLog.h"

#include <box2d/b2_common.h>

#include <cmath>
#include <cstring>

// PolygonizeTriangles merges up to kMaxPieceVertices, and isUsablePiece refuses anything above
// b2_maxPolygonVertices. With a library limit of 8, a finished piece of 20 vertices would be
// dropped whole and leave a hole.
static_assert(kMaxPieceVertices <= b2_maxPolygonVertices, "pieces must fit the physics library's polygons");

namespace
{
    // 2 degrees, in single precision as the merge pass has always used it.
    const float kParallelTolerance = 2.0f / 180.0f * VU_PI;

    float* allocFloats(int count)
    {
        // Keeps a negative count from turning into a huge unsigned size.
        if (count <= 0)
            return nullptr;
        return static_cast<float*>(VuAlloc(sizeof(float) * (unsigned long)count, nullptr));
    }

    bool isFinite(float const* xs, float const* ys, int count)
    {
        for (int i = 0; i < count; i++)
            if (!std::isfinite(xs[i]) || !std::isfinite(ys[i]))
                return false;
        return true;
    }

    // Unit vector of d, or d itself when it is too short to normalise.
    void normaliseIfLong(float& x, float& y)
    {
        float len = sqrtf(x * x + y * y);
        // A zero vector stays zero, so the sines built from it come out as 0 instead of NaN.
        if (len >= 1.1920929e-7f)
        {
            x /= len;
            y /= len;
        }
    }

    // A convex polygon turns the same way at every corner. A straight corner
    // passes, but not one where the outline doubles back on itself: such a
    // spike has no area of its own, yet the physics library's hull would
    // grow to its tip.
    bool isConvex(b2Polygon const& p)
    {
        // A zero cross product counts as positive, so straight corners fit a counter-clockwise
        // polygon, while a clockwise one with a straight corner is rejected. Directions (1, 0)
        // then (-1, 0) give cross 0 and dot -1, the spike case; (1, 0) twice gives dot 1 and
        // passes.
        bool positive = false;
        bool negative = false;
        for (int i = 0; i < p.count; i++)
        {
            int lower = i == 0 ? p.count - 1 : i - 1;
            int upper = i == p.count - 1 ? 0 : i + 1;
            float dx0 = p.xs[i] - p.xs[lower];
            float dy0 = p.ys[i] - p.ys[lower];
            float dx1 = p.xs[upper] - p.xs[i];
            float dy1 = p.ys[upper] - p.ys[i];
            float cross = dx0 * dy1 - dx1 * dy0;
            if (cross == 0.0f && dx0 * dx1 + dy0 * dy1 < 0.0f)
                return false;
            if (cross >= 0.0f)
                positive = true;
            else
                negative = true;
        }
        return !(positive && negative);
    }

    bool isUsablePiece(float const* xs, float const* ys, int count)
    {
        // The count test must come before the copy: points has room for b2_maxPolygonVertices
        // entries and the loop would write past it.
        if (count < 3 || count > b2_maxPolygonVertices || !isFinite(xs, ys, count))
            return false;
        VuVec2 points[b2_maxPolygonVertices];
        for (int i = 0; i < count; i++)
            points[i] = VuVec2(xs[i], ys[i]);
        return isPhysicsPolygon(points, count);
    }
} // namespace

// ---------------------------------------------------------------------------
// Triangulation

bool IsEar(int i, float const* xs, float const* ys, int count)
{
    if (i < 0 || i >= count || count < 3)
        return false;
    int lower = i == 0 ? count - 1 : i - 1;
    int upper = i == count - 1 ? 0 : i + 1;
    float dx0 = xs[i] - xs[lower];
    float dy0 = ys[i] - ys[lower];
    float dx1 = xs[upper] - xs[i];
    float dy1 = ys[upper] - ys[i];
    float cross = dx0 * dy1 - dx1 * dy0;
    // A convex corner of a clockwise outline gives a negative value: (0, 0), (0, 1), (1, 1) gives
    // 0 * 0 - 1 * 1 = -1 at the middle vertex. Exactly 0 is let through, so straight corners can
    // be clipped too.
    if (cross > 0.0f)
        return false;

    b2Triangle triangle(xs[i], ys[i], xs[upper], ys[upper], xs[lower], ys[lower]);
    // Another vertex inside the triangle means that the cut from lower to upper could cross the
    // outline. The triangle's own corners are left out of the test.
    for (int j = 0; j < count; j++)
    {
        if (j == i || j == lower || j == upper)
            continue;
        if (triangle.IsInside(xs[j], ys[j]))
            return false;
    }
    return true;
}

bool ResolvePinchPoint(b2Polygon const& polygon, b2Polygon& outA, b2Polygon& outB)
{
    int n = polygon.count;
    if (n < 3)
        return false;

    int pinchA = -1, pinchB = -1;
    for (int i = 0; i < n && pinchA < 0; i++)
    {
        // Starting at i + 2 leaves equal neighbours alone; they lead to triangles with two equal
        // corners, which PolygonizeTriangles skips. For i = 0, j runs up to n - 1, so a last point
        // repeating the first is cut off as a part of one vertex, which yields 0 triangles.
        for (int j = i + 2; j < n; j++)
        {
            if (fabsf(polygon.xs[i] - polygon.xs[j]) < kPinchTolerance &&
                fabsf(polygon.ys[i] - polygon.ys[j]) < kPinchTolerance)
            {
                pinchA = i;
                pinchB = j;
                break;
            }
        }
    }
    if (pinchA < 0)
        return false;

    // Part A takes pinchA up to pinchB - 1, part B runs from pinchB past the end to pinchA - 1.
    // With n = 6 and a pinch at 1 and 4, A is 1, 2, 3 and B is 4, 5, 0. Both are shorter than the
    // input, which is what ends the recursion in TriangulatePolygon.
    int sizeA = pinchB - pinchA;
    int sizeB = n - sizeA;
    float* buffer = allocFloats(2 * n);
    float* bx = buffer;
    float* by = buffer + n;
    for (int k = 0; k < sizeA; k++)
    {
        bx[k] = polygon.xs[pinchA + k];
        by[k] = polygon.ys[pinchA + k];
    }
    b2Polygon a(bx, by, sizeA);
    // The buffer is refilled here, so a must already hold its own copy of the first part.
    for (int k = 0; k < sizeB; k++)
    {
        int index = (pinchB + k) % n;
        bx[k] = polygon.xs[index];
        by[k] = polygon.ys[index];
    }
    b2Polygon b(bx, by, sizeB);
    VuFree(buffer);
    outA.Set(a);
    outB.Set(b);
    return true;
}

int TriangulatePolygon(float const* xs, float const* ys, int count, b2Triangle* results)
{
    if (count < 3)
        return 0;

    {
        b2Polygon whole(xs, ys, count);
        b2Polygon partA, partB;
        if (ResolvePinchPoint(whole, partA, partB))
        {
            b2Triangle* trisA = static_cast<b2Triangle*>(
                VuAlloc(sizeof(b2Triangle) * (unsigned long)(partA.count > 0 ? partA.count : 1), nullptr));
            b2Triangle* trisB = static_cast<b2Triangle*>(
                VuAlloc(sizeof(b2Triangle) * (unsigned long)(partB.count > 0 ? partB.count : 1), nullptr));
            // The parts have count vertices between them, so together they give at most count - 3
            // triangles and fit into results.
            int countA = TriangulatePolygon(partA.xs, partA.ys, partA.count, trisA);
            int countB = TriangulatePolygon(partB.xs, partB.ys, partB.count, trisB);
            // A half without a single ear does not cost the other half its
            // triangles: like a triangulation that gets stuck, the part that
            // could be covered is kept.
            int total = -1;
            if (countA != -1 || countB != -1)
            {
                if (countA == -1 || countB == -1)
                    gameLog(VuString("Convex decomposition could not triangulate one side of a pinch point; "
                                     "part of the outline stays uncovered"));
                // A side at -1 adds nothing, because its loop condition is false at once.
                total = 0;
                for (int k = 0; k < countA; k++)
                    results[total++].Set(trisA[k]);
                for (int k = 0; k < countB; k++)
                    results[total++].Set(trisB[k]);
            }
            VuFree(trisA);
            VuFree(trisB);
            return total;
        }
    }

    float* buffer = allocFloats(2 * count);
    float* px = buffer;
    float* py = buffer + count;
    memcpy(px, xs, sizeof(float) * count);
    memcpy(py, ys, sizeof(float) * count);
    int n = count;
    int made = 0;

    // Each round clips one vertex and writes one triangle: an outline of 6 gives 3 here and 1
    // after the loop, which is count - 2.
    while (n > 3)
    {
        int ear = -1;
        float best = -10.0f;
        for (int i = 0; i < n; i++)
        {
            if (!IsEar(i, px, py, n))
                continue;
            int lower = (i + n - 1) % n;
            int upper = (i + 1) % n;
            float d1x = px[upper] - px[i], d1y = py[upper] - py[i];
            float d2x = px[i] - px[lower], d2y = py[i] - py[lower];
            float d3x = px[lower] - px[upper], d3y = py[lower] - py[upper];
            normaliseIfLong(d1x, d1y);
            normaliseIfLong(d2x, d2y);
            normaliseIfLong(d3x, d3y);
            // With unit edges these are the sines of the triangle's angles, and the ear whose
            // smallest sine is largest wins, which avoids slivers. Angles of 45, 45 and 90 degrees
            // score 0.71; 5, 5 and 170 score 0.09. Since best starts below 0, even a flat ear
            // scoring 0 is taken when there is no better one.
            float s12 = fabsf(d1x * d2y - d1y * d2x);
            float s23 = fabsf(d2x * d3y - d2y * d3x);
            float s31 = fabsf(d3x * d1y - d3y * d1x);
            float score = s12 < s23 ? s12 : s23;
            if (s31 < score)
                score = s31;
            if (score > best)
            {
                best = score;
                ear = i;
            }
        }

        if (ear < 0)
        {
            VuFree(buffer);
            if (made == 0)
                return -1;
            gameLog(VuString("Convex decomposition found no ear among ") + n +
                    " vertices; part of the outline stays uncovered");
            return made;
        }

        int under = ear == 0 ? n - 1 : ear - 1;
        int over = ear == n - 1 ? 0 : ear + 1;
        results[made++] = b2Triangle(px[ear], py[ear], px[over], py[over], px[under], py[under]);
        // Closing the gap keeps the outline in order, so the neighbours of a vertex are again the
        // indices beside it.
        for (int k = ear; k < n - 1; k++)
        {
            px[k] = px[k + 1];
            py[k] = py[k + 1];
        }
        n--;
    }

    // The last three vertices are taken without an ear test, so a 3-vertex outline gives one
    // triangle without any search.
    results[made++] = b2Triangle(px[1], py[1], px[2], py[2], px[0], py[0]);
    VuFree(buffer);
    return made;
}

// ---------------------------------------------------------------------------
// Merging

int PolygonizeTriangles(b2Triangle* triangles, int count, b2Polygon* results, int maxPolys)
{
    if (count < 1)
        return 0;

    bool* covered = static_cast<bool*>(VuAlloc(sizeof(bool) * (unsigned long)count, nullptr));
    for (int i = 0; i < count; i++)
    {
        b2Triangle const& t = triangles[i];
        // Triangles with two equal corners have no area; counted as covered from the start, they
        // neither begin nor widen a piece.
        covered[i] = (t.xs[0] == t.xs[1] && t.ys[0] == t.ys[1]) || (t.xs[0] == t.xs[2] && t.ys[0] == t.ys[2]) ||
                     (t.xs[1] == t.xs[2] && t.ys[1] == t.ys[2]);
    }

    int pieces = 0;
    int dropped = 0;
    // Each round covers at least its starting triangle, so there are at most count rounds.
    for (;;)
    {
        int start = -1;
        for (int i = 0; i < count && start < 0; i++)
            if (!covered[i])
                start = i;
        if (start < 0)
            break;

        b2Polygon polygon(triangles[start]);
        covered[start] = true;
        // Two passes, because a triangle that shares no edge with the piece at first may do so
        // once its neighbour has joined. If 1 touches only 2, a piece started at 0 can take 2 on
        // the first pass and 1 on the second.
        for (int k = 0; k < 2 * count; k++)
        {
            int index = k % count;
            if (covered[index])
                continue;
            b2Polygon* candidate = polygon.Add(triangles[index]);
            if (!candidate)
                continue;
            if (candidate->count <= kMaxPieceVertices && isConvex(*candidate))
            {
                polygon.Set(*candidate);
                covered[index] = true;
            }
            // The candidate is this loop's to delete, whether it was accepted or not.
            VU_DELETE(candidate);
        }

        // Straight vertices go only after growth has ended: triangles attach by exact vertices, so
        // removing one earlier would hide the edges that end in it. Until then they count towards
        // kMaxPieceVertices.
        polygon.MergeParallelEdges(kParallelTolerance);
        if (polygon.count <= 2)
            continue;
        // Pieces the physics library would refuse are no pieces at all:
        // they are neither stored nor counted.
        if (!isUsablePiece(polygon.xs, polygon.ys, polygon.count))
        {
            dropped++;
            continue;
        }
        if (pieces < maxPolys)
            results[pieces].Set(polygon);
        // Counting goes on past maxPolys so that the caller can tell how many were lost: 70 found
        // with room for 64 returns 70.
        pieces++;
    }
    VuFree(covered);

    if (dropped > 0)
        gameLog(VuString("Convex decomposition dropped ") + dropped + " piece(s) without area");
    return pieces;
}

int DecomposeConvex(b2Polygon* polygon, b2Polygon* results, int maxPolys)
{
    int n = polygon->count;
    if (n < 3)
        return 0;
    // NaN fails every ordered comparison, so the area sign, the pinch test and the ear test would
    // give meaningless answers; the outline is refused before they run.
    if (!isFinite(polygon->xs, polygon->ys, n))
    {
        gameLog(VuString("Convex decomposition refused an outline with a coordinate that is not a finite number"));
        return -1;
    }

    // Shoelace formula, positive for counter-clockwise outlines. The square (0, 0), (1, 0), (1,
    // 1), (0, 1) sums to 2, so its area is 1 and it gets reversed below. An area of exactly 0 goes
    // on in the given order.
    float area = 0.0f;
    for (int i = 0; i < n; i++)
    {
        int k = i == n - 1 ? 0 : i + 1;
        area += polygon->xs[i] * polygon->ys[k] - polygon->xs[k] * polygon->ys[i];
    }
    area *= 0.5f;

    b2Triangle* triangles = static_cast<b2Triangle*>(VuAlloc(sizeof(b2Triangle) * (unsigned long)(n - 2), nullptr));
    int triangleCount;
    if (area > 0.0f)
    {
        // The triangulation wants the outline clockwise.
        b2Polygon reversed(*polygon);
        for (int i = 0; i < n; i++)
        {
            reversed.xs[i] = polygon->xs[n - 1 - i];
            reversed.ys[i] = polygon->ys[n - 1 - i];
        }
        triangleCount = TriangulatePolygon(reversed.xs, reversed.ys, n, triangles);
    }
    else
    {
        triangleCount = TriangulatePolygon(polygon->xs, polygon->ys, n, triangles);
    }

    // A triangle count of 0, as from a pinched outline whose parts all have fewer than 3 vertices,
    // is reported as -1 just like a failed search.
    int result = -1;
    if (triangleCount > 0)
        result = PolygonizeTriangles(triangles, triangleCount, results, maxPolys);
    else
        gameLog(VuString("Convex decomposition could not triangulate an outline of ") + n + " vertices");
    VuFree(triangles);
    return result;
}

// ---------------------------------------------------------------------------
// Bridge for the bodies and the mesh builder

void Decompose(VuArray<VuVec2> const& points, VuArray<ConvexPiece>& pieces)
{
    int n = points.getCount();
    if (n < 3)
        return;
    float* buffer = allocFloats(2 * n);
    for (int i = 0; i < n; i++)
    {
        buffer[i] = points[i].x;
        buffer[n + i] = points[i].y;
    }
    b2Polygon polygon(buffer, buffer + n, n);
    VuFree(buffer);

    b2Polygon results[kMaxPieces];

    int found = DecomposeConvex(&polygon, results, kMaxPieces);
    if (found > kMaxPieces)
        gameLog(VuString("Outline needs ") + found + " convex pieces; only the first " + kMaxPieces + " are kept");
    // With found at -1 or 0, stored is the same and the loop adds nothing.
    int stored = found < kMaxPieces ? found : kMaxPieces;
    for (int i = 0; i < stored; i++)
    {
        ConvexPiece piece;
        piece.count = results[i].count;
        for (int k = 0; k < piece.count; k++)
            piece.vertices[k] = VuVec2(results[i].xs[k], results[i].ys[k]);
        pieces.add(piece);
    }
}
