/*
 * Judges points by a trial run: copies them without near-duplicates, wraps a convex hull round the
 * copies, then measures the hull's edges and area. The input stays unchanged and the hull is
 * thrown away. Since only the hull is judged, a concave outline can pass.
 */
#include "game/world/PhysicsPolygon.h"

#include <box2d/box2d.h>

// The same welding, hull and area tests as the physics library's polygon
// builder, which asserts where this returns false.
bool isPhysicsPolygon(VuVec2 const* vertices, int count)
{
    if (count < 3 || count > b2_maxPolygonVertices)
        return false;
    b2Vec2 ps[b2_maxPolygonVertices];
    int n = 0;
    // Kept squared, to compare with squared distances.
    float weld = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
    for (int i = 0; i < count; i++)
    {
        b2Vec2 v(vertices[i].x, vertices[i].y);
        if (!b2IsValid(v.x) || !b2IsValid(v.y))
            return false;
        bool unique = true;
        for (int j = 0; j < n && unique; j++)
            unique = b2DistanceSquared(v, ps[j]) >= weld;
        if (unique)
            ps[n++] = v;
    }
    if (n < 3)
        return false;

    // The rightmost point, the lowest on a tie, is certainly a hull corner, so the wrap can end by
    // returning to it.
    int i0 = 0;
    float x0 = ps[0].x;
    for (int i = 1; i < n; i++)
    {
        if (ps[i].x > x0 || (ps[i].x == x0 && ps[i].y < ps[i0].y))
        {
            i0 = i;
            x0 = ps[i].x;
        }
    }
    int hull[b2_maxPolygonVertices];
    int m = 0;
    int ih = i0;
    for (;;)
    {
        // Rounding could keep the wrap from closing; this stops it before hull overflows.
        if (m >= n)
            return false;
        hull[m] = ih;
        int ie = 0;
        for (int j = 1; j < n; j++)
        {
            if (ie == ih)
            {
                ie = j;
                continue;
            }
            b2Vec2 r = ps[ie] - ps[hull[m]];
            b2Vec2 v = ps[j] - ps[hull[m]];
            float c = b2Cross(r, v);
            // A negative cross product puts j clockwise of the candidate, as with r (1, 0) and v
            // (0, -1), so the hull runs counter-clockwise.
            if (c < 0.0f)
                ie = j;
            // Of points in line the farthest wins, which keeps mid-edge points out of the hull.
            if (c == 0.0f && v.LengthSquared() > r.LengthSquared())
                ie = j;
        }
        m++;
        ih = ie;
        if (ie == i0)
            break;
    }
    if (m < 3)
        return false;

    for (int i = 0; i < m; i++)
    {
        b2Vec2 edge = ps[hull[(i + 1) % m]] - ps[hull[i]];
        if (edge.LengthSquared() <= b2_epsilon * b2_epsilon)
            return false;
    }
    b2Vec2 s = ps[hull[0]];
    float area = 0.0f;
    for (int i = 0; i < m; i++)
    {
        b2Vec2 e1 = ps[hull[i]] - s;
        b2Vec2 e2 = ps[hull[(i + 1) % m]] - s;
        // Sums a fan of triangles from the first corner; a unit square gives 0.5 + 0.5.
        area += 0.5f * b2Cross(e1, e2);
    }
    return area > b2_epsilon;
}
