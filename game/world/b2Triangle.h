#pragma once

// A triangle of the convex decomposition, stored counter-clockwise.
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
