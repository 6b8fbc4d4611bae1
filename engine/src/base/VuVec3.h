/*
 * Provides a 3D float vector with componentwise arithmetic, scaling, dot and cross products and
 * length. Operators return new values, while the compound forms change the vector in place and
 * return it.
 */
#pragma once

#include <cmath>

struct VuVec3
{
    constexpr VuVec3() : x(0.0f), y(0.0f), z(0.0f) {}
    constexpr VuVec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    VuVec3 operator+(VuVec3 const& o) const { return VuVec3(x + o.x, y + o.y, z + o.z); }
    VuVec3 operator-(VuVec3 const& o) const { return VuVec3(x - o.x, y - o.y, z - o.z); }
    VuVec3 operator-() const { return VuVec3(-x, -y, -z); }
    VuVec3 operator*(float s) const { return VuVec3(x * s, y * s, z * s); }
    VuVec3& operator+=(VuVec3 const& o) { x += o.x; y += o.y; z += o.z; return *this; }
    VuVec3& operator-=(VuVec3 const& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }

    float dot(VuVec3 const& o) const { return x * o.x + y * o.y + z * o.z; }
    /* The result is perpendicular to both inputs and swapping them flips its sign: (1, 0, 0) cross
       (0, 1, 0) gives (0, 0, 1). */
    VuVec3 cross(VuVec3 const& o) const
    {
        return VuVec3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
    }
    float length() const { return sqrtf(x * x + y * y + z * z); }

    static const VuVec3 X;
    static const VuVec3 Y;
    static const VuVec3 Z;

    float x;
    float y;
    float z;
};
