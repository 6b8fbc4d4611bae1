#pragma once

#include "base/VuVec3.h"

// A rotation as a unit quaternion: (x, y, z) the vector part, w the scalar.
struct VuQuat
{
    constexpr VuQuat() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    constexpr VuQuat(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}

    // The axis is taken as given: callers pass unit axes.
    void setAxisAngle(VuVec3 const& axis, float angle);

    // Column i of the rotation matrix: the i-th axis of the rotated frame.
    VuVec3 getBase(int i) const;

    float x;
    float y;
    float z;
    float w;
};
