#include "game/world/ConvexBuilder.h"

#include "base/VuDebug.h"
#include "base/VuDebugStream.h"
#include "game/world/Convex.h"

#include <box2d/b2_common.h>
#include <box2d/b2_math.h>

#include <cfloat>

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

void logLine(VuString const& text)
{
    if (VuDebugStream* s = VuDebug::getPrintStream())
        s->print((text + "\n").getCString());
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


void fitConvexPiece(ConvexPiece const& piece, VuArray<ConvexPiece>& out, VuString const& bodyName)
{
    if (!isPhysicsPolygon(piece.vertices, piece.count))
    {
        logLine(VuString("Skipping a degenerate piece of body ") + bodyName);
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
