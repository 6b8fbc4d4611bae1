#pragma once

#include "base/VuTransform2.h"
#include "base/VuVec3.h"

// 4x4 float matrix in column-major order (element 4*c + r is row r of column
// c, translation in 12..14), the layout GL takes without transposing. Vectors
// are columns multiplied from the right.
struct VuMatrix4
{
    VuMatrix4() { setIdentity(); }
    explicit VuMatrix4(VuTransform2 const& t);

    void setIdentity();
    static VuMatrix4 identity() { return VuMatrix4(); }

    // this * other: applying the result applies other first.
    VuMatrix4 operator*(VuMatrix4 const& other) const;

    // In place by cofactors; false (holding the adjugate) when singular.
    bool invert();

    VuVec3 transformPoint(VuVec3 const& p) const;

    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }

    float m[16];
};
