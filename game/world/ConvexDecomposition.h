#pragma once

#include "base/VuArray.h"
#include "base/VuVec2.h"

// Cuts a simple polygon (concave parts allowed) into convex pieces that the
// physics library accepts as polygon shapes: ear clipping, greedy merging of
// the triangles into convex polygons, then removal of straight vertices.
//
// Shared vertices are recognised by exact float equality: every triangle and
// every piece carries copies of the input coordinates, none is recomputed, so
// neighbouring pieces meet on bit-identical edges.
//
// Orientation: the triangulation expects clockwise outlines (convex corners
// turn right); triangles are stored counter-clockwise; pieces come out
// counter-clockwise, as the physics library wants them.

// Most vertices of one piece (the physics library is built with this many).
const int kMaxPieceVertices = 32;

// Coordinates closer than this in x and y, at two vertices that are not
// neighbours, make the outline touch itself: it is split there.
const float kPinchTolerance = 0.001f;

class b2Triangle
{
public:
    // Coordinates stay unset until Set.
    b2Triangle();
    // Stores the three points counter-clockwise (a zero-area triangle as 1, 3, 2).
    b2Triangle(float x1, float y1, float x2, float y2, float x3, float y3);

    void Set(b2Triangle const& other);

    // Points on the edges and at the corners count as inside.
    bool IsInside(float x, float y) const;

    float xs[3];
    float ys[3];
};

class b2Polygon
{
public:
    b2Polygon();
    // Copies count coordinates from each array.
    b2Polygon(float const* xs, float const* ys, int count);
    // The triangle's three vertices in stored order.
    explicit b2Polygon(b2Triangle const& triangle);
    b2Polygon(b2Polygon const& other);
    b2Polygon& operator=(b2Polygon const& other);
    ~b2Polygon();

    // Copies other; the arrays are reallocated only when the counts differ.
    void Set(b2Polygon const& other);

    // This polygon with the triangle's third vertex inserted into the edge the
    // two share, or null when they share no edge. The result is the caller's
    // (VU_DELETE).
    b2Polygon* Add(b2Triangle& triangle);

    // Drops vertices between edges that are parallel within tolerance
    // (radians) and vertices repeated at once; at least three stay.
    void MergeParallelEdges(float tolerance);

    float* xs;
    float* ys;
    int count;
};

// Number of convex pieces found (can exceed maxPolys: only the first
// maxPolys are written); 0 for fewer than 3 vertices; -1 when the outline
// could not be triangulated. Pieces the physics library would refuse (no
// area, all points welded into fewer than three) are left out and logged.
// The input polygon is not changed.
int DecomposeConvex(b2Polygon* polygon, b2Polygon* results, int maxPolys);

// Triangles written to results (room for count - 2); 0 for count < 3; -1
// when not a single ear was found. Expects a clockwise outline.
int TriangulatePolygon(float const* xs, float const* ys, int count, b2Triangle* results);

// Greedy merging of triangles into convex pieces of at most
// kMaxPieceVertices vertices; returns the number found (see DecomposeConvex).
int PolygonizeTriangles(b2Triangle* triangles, int count, b2Polygon* results, int maxPolys);

// Whether vertex i of a clockwise outline can be clipped as an ear.
bool IsEar(int i, float const* xs, float const* ys, int count);

// Splits the polygon at its first pair of non-neighbouring vertices that
// coincide (within kPinchTolerance); true when it did.
bool ResolvePinchPoint(b2Polygon const& polygon, b2Polygon& outA, b2Polygon& outB);

// One convex piece as the bodies and the mesh builder use it: body-local
// vertices, counter-clockwise.
struct ConvexPiece
{
    int count;
    VuVec2 vertices[kMaxPieceVertices];
};

// Most pieces kept per outline.
const int kMaxPieces = 64;

// Decomposes an outline and appends its pieces (at most kMaxPieces, in piece
// order) to pieces. An outline that gives no pieces appends nothing.
void Decompose(VuArray<VuVec2> const& points, VuArray<ConvexPiece>& pieces);
