#include "game/world/ConvexBuilder.h"

#include "game/GameLog.h"
#include "game/world/Convex.h"

#include <box2d/b2_common.h>
#include <box2d/b2_math.h>

#include <cfloat>
#include <cmath>

namespace
{
// Room for a piece of the largest size with every corner doubled.
const int MAX_WORK = 2 * kMaxPieceVertices;

struct Work
{
    int count;
    VuVec2 vertices[MAX_WORK];
    VuVec2 normals[MAX_WORK];
};

void buildWork(Work& w, VuVec2 const* vertices, int count)
{
    w.count = count < kMaxPieceVertices ? count : kMaxPieceVertices;
    for (int i = 0; i < w.count; i++)
        w.vertices[i] = vertices[i];
    for (int m = 0; m < w.count;)
    {
        int e = (m + 1) % w.count;
        VuVec2 d = w.vertices[e] - w.vertices[m];
        float len = d.length();
        w.normals[m] = len > 0.0f ? VuVec2(d.y / len, -d.x / len) : VuVec2(-1.0f, 0.0f);
        if (m >= 1 && w.normals[m].dot(w.normals[m - 1]) < 0.3f && w.count < MAX_WORK)
        {
            for (int k = w.count; k > m; k--)
                w.vertices[k] = w.vertices[k - 1];
            w.normals[m + 1] = w.normals[m];
            VuVec2 sum = w.normals[m] + w.normals[m - 1];
            float sl = sum.length();
            w.normals[m] = sl > 0.0f ? sum / sl : VuVec2(1.0f, 0.0f);
            w.count++;
            m += 2;
        }
        else
        {
            m++;
        }
    }
}
} // namespace

int countConvexVertices(VuVec2 const* vertices, int count)
{
    Work w;
    buildWork(w, vertices, count);
    return w.count;
}

void buildConvex(Convex& convex, VuVec2 const* vertices, int count)
{
    Work w;
    buildWork(w, vertices, count);
    int n = w.count < Convex::MAX_VERTICES ? w.count : Convex::MAX_VERTICES;
    convex.count = n;
    convex.separatingEdge = 0;
    for (int i = 0; i < n; i++)
    {
        convex.vertices[i] = w.vertices[i];
        convex.normals[i] = w.normals[i];
        convex.internal[i] = false;
    }
}


float convexPieceWidth(VuVec2 const* vertices, int count)
{
    // The narrowest of the strips between an edge's line and the vertex
    // farthest from it.
    double width = 0.0;
    bool first = true;
    for (int i = 0; i < count; i++)
    {
        VuVec2 a = vertices[i];
        VuVec2 b = vertices[(i + 1) % count];
        double dx = double(b.x) - a.x;
        double dy = double(b.y) - a.y;
        double len = sqrt(dx * dx + dy * dy);
        if (!(len > 0.0))
            continue;
        double farthest = 0.0;
        for (int k = 0; k < count; k++)
        {
            double d = fabs((double(vertices[k].x) - a.x) * dy - (double(vertices[k].y) - a.y) * dx) / len;
            farthest = d > farthest ? d : farthest;
        }
        if (first || farthest < width)
            width = farthest;
        first = false;
    }
    return float(width);
}

bool hasRotationalInertia(VuArray<ConvexPiece> const& pieces)
{
    // The physics library sums the pieces' inertia about the body's origin
    // and takes back mass times the squared distance of the centre, in
    // floats. When the body is small for its distance from the origin, the
    // two cancel and the library asserts. Exact sums here, with room for
    // the library's rounding: the inertia about the centre must stand well
    // clear of that difference.
    double mass = 0.0, cx = 0.0, cy = 0.0, inertia = 0.0;
    for (ConvexPiece const& piece : pieces)
    {
        VuVec2 s = piece.vertices[0];
        for (int i = 1; i + 1 < piece.count; i++)
        {
            double ax = double(piece.vertices[i].x) - s.x, ay = double(piece.vertices[i].y) - s.y;
            double bx = double(piece.vertices[i + 1].x) - s.x, by = double(piece.vertices[i + 1].y) - s.y;
            double area = 0.5 * (ax * by - ay * bx);
            // Triangle (s, s + a, s + b): centroid and polar moment about s.
            double tx = (ax + bx) / 3.0, ty = (ay + by) / 3.0;
            double j = area / 6.0 * (ax * ax + ax * bx + bx * bx + ay * ay + ay * by + by * by);
            double gx = s.x + tx, gy = s.y + ty;
            // Moved from s to the origin through the triangle's centroid.
            inertia += j - area * (tx * tx + ty * ty) + area * (gx * gx + gy * gy);
            mass += area;
            cx += area * gx;
            cy += area * gy;
        }
    }
    if (!(mass > 0.0))
        return false;
    cx /= mass;
    cy /= mass;
    double shift = mass * (cx * cx + cy * cy);
    double central = inertia - shift;
    return central > 1e-5 * shift && central > 0.0;
}

void fitConvexPiece(ConvexPiece const& piece, VuArray<ConvexPiece>& out, VuString const& bodyName)
{
    if (!isPhysicsPolygon(piece.vertices, piece.count))
    {
        gameLog(VuString("Skipping a degenerate piece of body ") + bodyName);
        return;
    }
    // The physics resolves contacts to about its linear slop: a sliver
    // thinner than that is nothing it can hold apart.
    if (convexPieceWidth(piece.vertices, piece.count) < b2_linearSlop)
    {
        gameLog(VuString("Skipping a piece of body ") + bodyName + " thinner than the physics can hold");
        return;
    }
    if (countConvexVertices(piece.vertices, piece.count) <= Convex::MAX_VERTICES)
    {
        out.add(piece);
        return;
    }
    // A diagonal of a convex polygon cuts it into two convex halves that
    // share the diagonal's end points exactly, so the cut is found as an
    // internal edge like any other.
    int h = piece.count / 2;
    ConvexPiece a;
    ConvexPiece b;
    a.count = 0;
    b.count = 0;
    for (int i = 0; i <= h; i++)
        a.vertices[a.count++] = piece.vertices[i];
    for (int i = h; i < piece.count; i++)
        b.vertices[b.count++] = piece.vertices[i];
    b.vertices[b.count++] = piece.vertices[0];
    fitConvexPiece(a, out, bodyName);
    fitConvexPiece(b, out, bodyName);
}
