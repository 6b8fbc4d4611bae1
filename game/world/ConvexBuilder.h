#pragma once

#include "game/world/PhysicsPolygon.h"

#include "base/VuArray.h"
#include "base/VuString.h"
#include "base/VuVec2.h"
#include "game/world/ConvexDecomposition.h"

struct Convex;

// The steps from a convex piece of an outline to a body's Convex record and
// polygon fixture, kept apart from the body so that they can be checked on
// their own.

// Fills the record's vertices and outward edge normals from a
// counter-clockwise piece. Where the outline turns by more than about 72.5
// degrees (consecutive normals with a dot product below 0.3) the vertex is
// doubled: the zero-length edge between the twins carries the corner's
// bisector, which the fluid can push particles out along. The corner at
// vertex 0 is never doubled. The piece must fit (countConvexVertices at most
// Convex::MAX_VERTICES); the record's other fields are left alone.
void buildConvex(Convex& convex, VuVec2 const* vertices, int count);

// The vertex count buildConvex gives for a piece, corner twins included.
int countConvexVertices(VuVec2 const* vertices, int count);


// Appends the piece to out, split along diagonals into convex parts until
// each part's record fits; parts the physics library would refuse are
// dropped with a line on the print stream naming the body.
void fitConvexPiece(ConvexPiece const& piece, VuArray<ConvexPiece>& out, VuString const& bodyName);

// The narrowest width of a convex piece, over all its edges.
float convexPieceWidth(VuVec2 const* vertices, int count);

// Whether the pieces, as one rigid body of even density, keep a rotational
// inertia about their centre that the physics library's float sums can
// still see; a body too small for its distance from its own origin has none.
bool hasRotationalInertia(VuArray<ConvexPiece> const& pieces);
