#pragma once

#include <cmath>

struct VuVec2
{
    constexpr VuVec2() : x(0.0f), y(0.0f) {}
    constexpr VuVec2(float ax, float ay) : x(ax), y(ay) {}

    VuVec2 operator+(VuVec2 const& o) const { return VuVec2(x + o.x, y + o.y); }
    VuVec2 operator-(VuVec2 const& o) const { return VuVec2(x - o.x, y - o.y); }
    VuVec2 operator-() const { return VuVec2(-x, -y); }
    VuVec2 operator*(float s) const { return VuVec2(x * s, y * s); }
    VuVec2 operator/(float s) const { return VuVec2(x / s, y / s); }
    VuVec2& operator+=(VuVec2 const& o) { x += o.x; y += o.y; return *this; }
    VuVec2& operator-=(VuVec2 const& o) { x -= o.x; y -= o.y; return *this; }
    VuVec2& operator*=(float s) { x *= s; y *= s; return *this; }

    float dot(VuVec2 const& o) const { return x * o.x + y * o.y; }
    float cross(VuVec2 const& o) const { return x * o.y - y * o.x; }
    float lengthSquared() const { return x * x + y * y; }
    float length() const { return sqrtf(x * x + y * y); }

    // A random direction of the given length; the direction comes from a
    // point of the square [-1, 1]^2, so diagonals are a little more likely.
    static VuVec2 random(float length);

    static const VuVec2 X;
    static const VuVec2 Y;

    float x;
    float y;
};

inline VuVec2 operator*(float s, VuVec2 const& v)
{
    return VuVec2(v.x * s, v.y * s);
}

// v turned counter-clockwise by angle radians.
inline VuVec2 VuRotate(VuVec2 const& v, float angle)
{
    float c = cosf(angle);
    float s = sinf(angle);
    return VuVec2(c * v.x - s * v.y, s * v.x + c * v.y);
}
