/*
 * Checks the matrix, quaternion and random helpers by their numbers. Rotated values are compared
 * within a tolerance, because pi is rounded to a float, while entries that no rounding touches are
 * compared exactly.
 */
#include "base/VuMatrix4.h"
#include "base/VuQuat.h"
#include "base/VuRnd.h"
#include "base/VuVec2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

TEST(VuMath, TransformMatrixMapsPoints)
{
    VuMatrix4 m(VuTransform2(VuVec2(1.0f, 2.0f), float(M_PI) / 2.0f));
    VuVec3 p = m.transformPoint(VuVec3(1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(p.x, 1.0f, 1e-6f);
    // The quarter turn takes (1, 0) to (0, 1) and the translation is added after it, giving (1,
    // 3). Translating first would give (-2, 2).
    EXPECT_NEAR(p.y, 3.0f, 1e-6f);
    EXPECT_EQ(m[3], 0.0f);
    EXPECT_EQ(m[15], 1.0f);
}

TEST(VuMath, ProductAppliesRightFactorFirst)
{
    VuMatrix4 rotate(VuTransform2(VuVec2(0.0f, 0.0f), float(M_PI) / 2.0f));
    VuMatrix4 move(VuTransform2(VuVec2(5.0f, 0.0f), 0.0f));
    VuVec3 p = (rotate * move).transformPoint(VuVec3(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);
    // The origin moves to (5, 0) and is then turned to (0, 5). The other order would leave it at
    // (5, 0).
    EXPECT_NEAR(p.y, 5.0f, 1e-5f);
}

TEST(VuMath, Inverse)
{
    VuMatrix4 m(VuTransform2(VuVec2(3.0f, -2.0f), 0.7f));
    m[0] *= 2.0f; // not orthonormal
    VuMatrix4 inverse = m;
    ASSERT_TRUE(inverse.invert());
    VuMatrix4 product = m * inverse;
    // The diagonal entries are 0, 5, 10 and 15, the multiples of 5.
    for (int i = 0; i < 16; i++)
        EXPECT_NEAR(product[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-5f) << i;

    VuMatrix4 zero;
    for (float& x : zero.m)
        x = 0.0f;
    EXPECT_FALSE(zero.invert());
}

TEST(VuMath, QuaternionBase)
{
    VuQuat q;
    q.setAxisAngle(VuVec3::Z, float(M_PI) / 2.0f);
    VuVec3 x = q.getBase(0);
    EXPECT_NEAR(x.x, 0.0f, 1e-6f);
    EXPECT_NEAR(x.y, 1.0f, 1e-6f);
    // Index 5 names no axis: the plain X axis comes back, not a rotated one.
    VuVec3 other = q.getBase(5);
    EXPECT_EQ(other.x, 1.0f);
    EXPECT_EQ(other.y, 0.0f);
    EXPECT_EQ(other.z, 0.0f);
}

TEST(VuMath, RandomRanges)
{
    srand(7);
    for (int i = 0; i < 2000; i++)
    {
        EXPECT_EQ(VuRnd(0.0f, 0.0f), 0.0f);
        int n = VuRnd(2, 3);
        EXPECT_TRUE(n == 2 || n == 3);
        float f = VuRnd(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
        VuVec2 v = VuVec2::random(2.0f);
        EXPECT_NEAR(v.length(), 2.0f, 1e-5f);
    }
}
