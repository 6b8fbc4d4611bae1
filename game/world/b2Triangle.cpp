/*
 * Fixes the winding of a triangle when it is built and tests points against it. The test first
 * discards points beyond the triangle's bounding box, then uses barycentric coordinates, or the
 * edges one by one when the area gives no usable divisor.
 */
#include "game/world/b2Triangle.h"

#include <cmath>

b2Triangle::b2Triangle() {}

b2Triangle::b2Triangle(float x1, float y1, float x2, float y2, float x3, float y3)
{
    // Twice the signed area, positive for counter-clockwise. For (0,0), (0,1), (1,0) it is 0 * 0 -
    // 1 * 1 = -1, so the last two points are swapped.
    float cross = (x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1);
    xs[0] = x1;
    ys[0] = y1;
    if (cross > 0.0f)
    {
        xs[1] = x2; ys[1] = y2;
        xs[2] = x3; ys[2] = y3;
    }
    else
    {
        xs[1] = x3; ys[1] = y3;
        xs[2] = x2; ys[2] = y2;
    }
}

void b2Triangle::Set(b2Triangle const& other)
{
    for (int i = 0; i < 3; i++)
    {
        xs[i] = other.xs[i];
        ys[i] = other.ys[i];
    }
}

bool b2Triangle::IsInside(float x, float y) const
{
    if (x < xs[0] && x < xs[1] && x < xs[2])
        return false;
    if (x > xs[0] && x > xs[1] && x > xs[2])
        return false;
    if (y < ys[0] && y < ys[1] && y < ys[2])
        return false;
    if (y > ys[0] && y > ys[1] && y > ys[2])
        return false;

    float ex = xs[2] - xs[0], ey = ys[2] - ys[0];
    float fx = xs[1] - xs[0], fy = ys[1] - ys[0];
    float gx = x - xs[0], gy = y - ys[0];
    float ee = ex * ex + ey * ey;
    float ef = ex * fx + ey * fy;
    float eg = ex * gx + ey * gy;
    float ff = fx * fx + fy * fy;
    float fg = fx * gx + fy * gy;
    float det = ee * ff - ef * ef;
    if (det == 0.0f || !std::isfinite(det))
    {
        // A flat triangle is the segment between its outer points; the
        // barycentric formula divides by zero there. A point counts as
        // inside when it lies on one of the three edges.
        for (int i = 0; i < 3; i++)
        {
            int k = (i + 1) % 3;
            float ax = xs[k] - xs[i], ay = ys[k] - ys[i];
            float bx = x - xs[i], by = y - ys[i];
            float len = ax * ax + ay * ay;
            if (len == 0.0f)
            {
                if (bx == 0.0f && by == 0.0f)
                    return true;   // at a corner of a triangle with a doubled corner
                continue;
            }
            // Not on the line through this edge; the comparison is exact, without tolerance.
            if (ax * by - ay * bx != 0.0f)
                continue;
            // The projection is scaled by the squared length, so 0 to len spans the edge without a
            // division.
            float t = ax * bx + ay * by;
            if (t >= 0.0f && t <= len)
                return true;
        }
        return false;
    }
    // u and v are the weights of corners 2 and 1. For corners (0,0), (1,0), (0,1) and the point
    // (0.25,0.25) both are 0.25, and their sum 0.5 is inside.
    float inv = 1.0f / det;
    float u = (ff * eg - ef * fg) * inv;
    float v = (ee * fg - ef * eg) * inv;
    return u >= 0.0f && v >= 0.0f && u + v <= 1.0f;
}
