#pragma once

#include "game/world/b2Triangle.h"

// A polygon of the convex decomposition: owned coordinate arrays.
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
