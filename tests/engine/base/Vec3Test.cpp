/*
 * Checks products, distances and normalization of Vec3, and the clamping of Vec4, with small
 * integers whose results are exact or easy to verify. Results of the static functions come back
 * through a pointer, which may point at one of the operands.
 */
#include "base/Vec3.h"
#include "base/Vec4.h"

#include <gtest/gtest.h>

using ax::Vec3;
using ax::Vec4;

TEST(Vec3Test, CrossDotDistance)
{
    Vec3 c;
    Vec3::cross(Vec3(1, 0, 0), Vec3(0, 1, 0), &c);
    EXPECT_EQ(c, Vec3(0, 0, 1));
    Vec3::cross(Vec3(1, 2, 3), Vec3(4, 5, 6), &c);
    EXPECT_EQ(c, Vec3(-3, 6, -3));
    // The result may alias an input.
    Vec3 a(1, 2, 3);
    // Writing x straight into the result would spoil y: it would be 3 * 4 - (-3) * 6 = 30 and not
    // 6.
    Vec3::cross(a, Vec3(4, 5, 6), &a);
    EXPECT_EQ(a, Vec3(-3, 6, -3));
    EXPECT_EQ(Vec3(1, 2, 3).dot(Vec3(4, 5, 6)), 32.0f);
    EXPECT_EQ(Vec3::dot(Vec3(1, 2, 3), Vec3(4, 5, 6)), 32.0f);
    EXPECT_FLOAT_EQ(Vec3(1, 2, 3).distance(Vec3(3, 5, 9)), 7.0f);
    Vec3 d;
    Vec3::subtract(Vec3(1, 2, 3), Vec3(3, 5, 9), &d);
    EXPECT_EQ(d, Vec3(-2, -3, -6));
}

TEST(Vec3Test, NormalizeRules)
{
    Vec3 zero;
    zero.normalize();
    EXPECT_EQ(zero, Vec3(0, 0, 0));
    Vec3 unit(0, 0.6f, 0.8f);
    unit.normalize();
    EXPECT_EQ(unit, Vec3(0, 0.6f, 0.8f));
    // The length is exactly 7, as 4 + 9 + 36 = 49.
    Vec3 v(2, 3, 6);
    v.normalize();
    EXPECT_FLOAT_EQ(v.x, 2.0f / 7);
    EXPECT_FLOAT_EQ(v.z, 6.0f / 7);
}

TEST(Vec4Test, ClampRaisesThenLowers)
{
    struct Case {
        Vec4 v, min, max, expected;
    };
    // In the second case 0 is first raised to 2 and then lowered to 1; the opposite order would
    // end at 2.
    const Case cases[] = {
        {{-1, 5, 0.5f, 2}, {0, 0, 0, 0}, {1, 1, 1, 1}, {0, 1, 0.5f, 1}},
        // min above max: max's component wins.
        {{0, 0, 0, 0}, {2, 2, 2, 2}, {1, 1, 1, 1}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        Vec4 v = c.v;
        v.clamp(c.min, c.max);
        EXPECT_EQ(v, c.expected);
    }
    Vec4 s;
    s.set(1, 2, 3, 4);
    EXPECT_EQ(s, Vec4(1, 2, 3, 4));
}
