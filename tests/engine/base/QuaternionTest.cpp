/*
 * Checks quaternion arithmetic on values small enough to work out by hand. Components are given in
 * the order x, y, z, w, with w the scalar part. Results that are exact in float are compared with
 * EXPECT_EQ, the rounded ones with a tolerance.
 */
#include "base/Quaternion.h"
#include "base/Vec3.h"

#include <gtest/gtest.h>

#include <cmath>

using ax::Quaternion;
using ax::Vec3;

TEST(QuaternionTest, DefaultsAndIdentity)
{
    EXPECT_EQ(Quaternion(), Quaternion(0, 0, 0, 1));
    EXPECT_EQ(Quaternion::identity(), Quaternion(0, 0, 0, 1));
    EXPECT_TRUE(Quaternion(0, 0, 0, 0).isZero());
    EXPECT_FALSE(Quaternion().isZero());
    Quaternion q;
    q.set(1, 2, 3, 4);
    EXPECT_EQ(q, Quaternion(1, 2, 3, 4));
}

TEST(QuaternionTest, AxisAngleNormalisesACopyOfTheAxis)
{
    const Vec3 axis(0, 0, 2);
    Quaternion q;
    // The half angle goes in: sin(pi / 2) = 1 lands in z and cos(pi / 2) = 0 in w, whatever the
    // length of the axis.
    Quaternion::createFromAxisAngle(axis, static_cast<float>(M_PI), &q);
    EXPECT_EQ(axis, Vec3(0, 0, 2));
    EXPECT_NEAR(q.z, 1.0f, 1e-6f);
    EXPECT_NEAR(q.w, 0.0f, 1e-6f);
}

TEST(QuaternionTest, InverseCases)
{
    Quaternion zero(0, 0, 0, 0);
    // A zero quaternion has no inverse, so the call reports false and leaves the value as it was.
    EXPECT_FALSE(zero.inverse());
    EXPECT_TRUE(zero.isZero());

    Quaternion unit(0, 0.6f, 0, 0.8f);
    // The exact comparison below relies on the squared length being exactly 1 in float, where the
    // inverse is just the conjugate.
    ASSERT_EQ(0.6f * 0.6f + 0.8f * 0.8f, 1.0f);
    EXPECT_TRUE(unit.inverse());
    EXPECT_EQ(unit, Quaternion(-0.0f, -0.6f, -0.0f, 0.8f));

    Quaternion two(0, 0, 0, 2);
    // The conjugate is divided by the squared length: 2 / 4 = 0.5.
    EXPECT_TRUE(two.inverse());
    EXPECT_EQ(two.w, 0.5f);

    Quaternion q(1, 2, 3, 4), inv(1, 2, 3, 4);
    ASSERT_TRUE(inv.inverse());
    q.multiply(inv);
    EXPECT_NEAR(q.x, 0, 1e-6f);
    EXPECT_NEAR(q.w, 1, 1e-6f);
}

TEST(QuaternionTest, ProductComposesRotations)
{
    Quaternion a(Vec3(0, 0, 1), 0.3f);
    a.multiply(Quaternion(Vec3(0, 0, 1), 0.4f));
    const Quaternion b(Vec3(0, 0, 1), 0.7f);
    EXPECT_NEAR(a.z, b.z, 1e-6f);
    EXPECT_NEAR(a.w, b.w, 1e-6f);

    Quaternion i(1, 0, 0, 0);
    i.multiply(Quaternion(0, 1, 0, 0));
    EXPECT_EQ(i, Quaternion(0, 0, 1, 0)) << "i·j = k";
}

TEST(QuaternionTest, NormalizeAndLerp)
{
    Quaternion q(0, 0, 3, 4);
    q.normalize();
    EXPECT_FLOAT_EQ(q.z, 0.6f);
    EXPECT_FLOAT_EQ(q.w, 0.8f);
    Quaternion tiny(0, 0, 0, 1e-8f);
    // Too short to be scaled reliably, so normalize leaves it unchanged.
    tiny.normalize();
    EXPECT_EQ(tiny.w, 1e-8f);

    const Quaternion q1(0, 0, 0, 1), q2(0, 0, 1, 0);
    Quaternion dst;
    Quaternion::lerp(q1, q2, 0, &dst);
    EXPECT_EQ(dst, q1);
    Quaternion::lerp(q1, q2, 1, &dst);
    EXPECT_EQ(dst, q2);
    Quaternion::lerp(q1, q2, 0.5f, &dst);
    // Plain interpolation per component; the result is not brought back to unit length.
    EXPECT_EQ(dst, Quaternion(0, 0, 0.5f, 0.5f));
}
