/*
 * Implements the random numbers and the vector, quaternion and matrix operations. A 2D transform
 * becomes a quaternion about Z, whose base vectors fill the columns of a matrix. Matrices are
 * column-major: row r of column c is m[4 * c + r]. The random functions draw from the C library's
 * one rand() sequence, so each call also moves it on for other users of rand().
 */
#include "base/VuMatrix4.h"
#include "base/VuQuat.h"
#include "base/VuRnd.h"
#include "base/VuVec2.h"
#include "base/VuVec3.h"

#include <cmath>
#include <cstdlib>

// Constant-initialised, so other files' static initialisers may use them.
constexpr VuVec2 VuVec2::X(1.0f, 0.0f);
constexpr VuVec2 VuVec2::Y(0.0f, 1.0f);
constexpr VuVec3 VuVec3::X(1.0f, 0.0f, 0.0f);
constexpr VuVec3 VuVec3::Y(0.0f, 1.0f, 0.0f);
constexpr VuVec3 VuVec3::Z(0.0f, 0.0f, 1.0f);

// Brings rand() into 0 to 1 where RAND_MAX is 2^31 - 1. That largest value rounds up to 2^31 as a
// float, so the float version can return b itself.
static const float sRandScale = 4.656612873077393e-10f; // 2^-31

float VuRnd(float a, float b)
{
    return a + ((b - a) * sRandScale) * float(rand());
}

int VuRnd(int a, int b)
{
    // The cast drops the fraction: with a = 0 and b = 10, a rand() of 2^30 gives 5.
    return a + int(float(b - a) * sRandScale * float(rand()));
}

VuVec2 VuVec2::random(float length)
{
    // Drawn in separate statements, so x takes the earlier number and a given seed repeats the
    // same vector.
    float x = VuRnd(-1.0f, 1.0f);
    float y = VuRnd(-1.0f, 1.0f);
    float l = sqrtf(x * x + y * y);
    // Scales the point to the wanted length; a point at the origin has no direction and would
    // divide by zero, so it falls back to the x axis.
    if (l > 0.0f)
        return VuVec2(length * x / l, length * y / l);
    return VuVec2(length, 0.0f);
}

// The angle is in radians and the axis must have length 1, or the quaternion is not a unit one and
// getBase returns skewed vectors. A quarter turn about Z gives z and w of about 0.707.
void VuQuat::setAxisAngle(VuVec3 const& axis, float angle)
{
    float s = sinf(angle * 0.5f);
    x = axis.x * s;
    y = axis.y * s;
    z = axis.z * s;
    w = cosf(angle * 0.5f);
}

// Column i of the rotation matrix, which is where the rotation takes axis i. For a quarter turn
// about Z, base 0 is (1 - 2 * 0.5, 2 * 0.5, 0) = (0, 1, 0).
VuVec3 VuQuat::getBase(int i) const
{
    switch (i)
    {
    case 0:
        return VuVec3(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y));
    case 1:
        return VuVec3(2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x));
    case 2:
        return VuVec3(2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y));
    default:
        return VuVec3::X;
    }
}

void VuMatrix4::setIdentity()
{
    // The diagonal elements are 0, 5, 10 and 15, the multiples of 5.
    for (int i = 0; i < 16; i++)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

VuMatrix4::VuMatrix4(VuTransform2 const& t)
{
    VuQuat q;
    q.setAxisAngle(VuVec3::Z, t.angle);
    for (int c = 0; c < 3; c++)
    {
        VuVec3 column = q.getBase(c);
        m[4 * c + 0] = column.x;
        m[4 * c + 1] = column.y;
        m[4 * c + 2] = column.z;
        m[4 * c + 3] = 0.0f;
    }
    // The last column holds the translation, so a point is rotated first and then moved.
    m[12] = t.position.x;
    m[13] = t.position.y;
    m[14] = 0.0f;
    m[15] = 1.0f;
}

// Applied to a point, the product acts as other first, then this matrix. The sums go into a
// separate result, so a matrix can be multiplied by itself.
VuMatrix4 VuMatrix4::operator*(VuMatrix4 const& other) const
{
    VuMatrix4 result;
    for (int c = 0; c < 4; c++)
        for (int r = 0; r < 4; r++)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; k++)
                sum += m[4 * k + r] * other.m[4 * c + k];
            result.m[4 * c + r] = sum;
        }
    return result;
}

// Treats p as having w = 1, so the translation counts. The bottom row is ignored and nothing is
// divided by w, which suits rotation, scale and translation but not projection.
VuVec3 VuMatrix4::transformPoint(VuVec3 const& p) const
{
    return VuVec3(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                  m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                  m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
}

// Inverts by cofactors: builds the adjugate, then divides it by the determinant. When it returns
// false, the matrix holds the adjugate, not its former values, so a caller that still needs those
// must keep a copy.
bool VuMatrix4::invert()
{
    float const* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];

    // The entry matrix's first row (elements 0, 4, 8, 12) against the
    // adjugate's first column.
    float det = a[0] * inv[0] + a[4] * inv[1] + a[8] * inv[2] + a[12] * inv[3];
    // a points at m itself, so the cofactors and det must be finished before this overwrites it.
    for (int i = 0; i < 16; i++)
        m[i] = inv[i];
    if (det == 0.0f)
        return false;
    // For a scale by 2 on x, y and z, det is 8 and inv[0] is 4, which gives 0.5.
    float s = 1.0f / det;
    for (int i = 0; i < 16; i++)
        m[i] *= s;
    return true;
}
