#pragma once

#include "base/VuArray.h"
#include "base/VuVec2.h"
#include "game/world/b2Polygon.h"
#include "game/world/b2Triangle.h"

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
