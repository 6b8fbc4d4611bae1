#include "game/world/ConvexDecomposition.h"

b2Triangle::b2Triangle() {}
b2Triangle::b2Triangle(float x1, float y1, float x2, float y2, float x3, float y3)
{
    xs[0] = x1; ys[0] = y1; xs[1] = x2; ys[1] = y2; xs[2] = x3; ys[2] = y3;
}
void b2Triangle::Set(b2Triangle const& other) { *this = other; }
bool b2Triangle::IsInside(float, float) const { return false; }

b2Polygon::b2Polygon() : xs(nullptr), ys(nullptr), count(0) {}
b2Polygon::b2Polygon(float const*, float const*, int) : b2Polygon() {}
b2Polygon::b2Polygon(b2Triangle const&) : b2Polygon() {}
b2Polygon::b2Polygon(b2Polygon const&) : b2Polygon() {}
b2Polygon& b2Polygon::operator=(b2Polygon const&) { return *this; }
b2Polygon::~b2Polygon() {}
void b2Polygon::Set(b2Polygon const&) {}
b2Polygon* b2Polygon::Add(b2Triangle&) { return nullptr; }
void b2Polygon::MergeParallelEdges(float) {}

int DecomposeConvex(b2Polygon*, b2Polygon*, int) { return -1; }
int TriangulatePolygon(float const*, float const*, int, b2Triangle*) { return -1; }
int PolygonizeTriangles(b2Triangle*, int, b2Polygon*, int) { return 0; }
bool IsEar(int, float const*, float const*, int) { return false; }
bool ResolvePinchPoint(b2Polygon const&, b2Polygon&, b2Polygon&) { return false; }
void Decompose(VuArray<VuVec2> const&, VuArray<ConvexPiece>&) {}
