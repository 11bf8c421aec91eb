/*
 * Checks the arithmetic of Vec2 with numbers that can be worked out by hand, and the limits of its
 * comparisons. Exact equality is used where a result must keep its bits, and a tolerance where
 * rounding is expected.
 */
#include "base/Vec2.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using ax::Vec2;

TEST(Vec2Test, LengthDistanceAndDot)
{
    EXPECT_FLOAT_EQ(Vec2(3, 4).length(), 5.0f);
    EXPECT_FLOAT_EQ(Vec2(1, 1).distance(Vec2(4, 5)), 5.0f);
    EXPECT_FLOAT_EQ(Vec2(2, 3).dot(Vec2(4, -1)), 5.0f);
    Vec2 sum, diff;
    Vec2::add(Vec2(1, 2), Vec2(3, 5), &sum);
    Vec2::subtract(Vec2(1, 2), Vec2(3, 5), &diff);
    EXPECT_EQ(sum, Vec2(4, 7));
    EXPECT_EQ(diff, Vec2(-2, -3));
}

TEST(Vec2Test, NormalizeKeepsZeroAndUnitVectorsBitForBit)
{
    // Dividing by a length of zero would give NaN, so the zero vector has to come back as it was.
    Vec2 zero;
    zero.normalize();
    EXPECT_EQ(zero, Vec2(0, 0));

    Vec2 unit(0.6f, 0.8f);
    // Makes sure the squares add up to exactly 1 in float arithmetic, since otherwise the next
    // check would not concern a unit vector.
    ASSERT_EQ(unit.x * unit.x + unit.y * unit.y, 1.0f);
    Vec2 copy = unit;
    copy.normalize();
    EXPECT_EQ(copy, unit);

    Vec2 v(3, 4);
    const Vec2 n = v.getNormalized();
    EXPECT_EQ(v, Vec2(3, 4)) << "getNormalized must not change the original";
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.y, 0.8f);
}

TEST(Vec2Test, EqualsIsStrictAndFuzzyEqualsIncludesEnds)
{
    const Vec2 a(1, 1);
    // 1 + FLT_EPSILON / 2 rounds back to 1, so these two vectors are identical.
    EXPECT_TRUE(a.equals(Vec2(1 + FLT_EPSILON / 2, 1)));
    // A difference of exactly FLT_EPSILON already counts as unequal.
    EXPECT_FALSE(Vec2(0, 0).equals(Vec2(FLT_EPSILON, 0)));
    EXPECT_TRUE(Vec2(0, 0).fuzzyEquals(Vec2(0.5f, -0.5f), 0.5f));
    EXPECT_FALSE(Vec2(0, 0).fuzzyEquals(Vec2(0.5f, -0.75f), 0.5f));
}

TEST(Vec2Test, RotateByAngleAboutPivot)
{
    // Relative to the pivot the point is (1, 0); a quarter turn counter-clockwise makes it (0, 1),
    // which is (1, 2) after adding the pivot back.
    const Vec2 r = Vec2(2, 1).rotateByAngle(Vec2(1, 1), static_cast<float>(M_PI / 2));
    EXPECT_NEAR(r.x, 1.0f, 1e-6f);
    EXPECT_NEAR(r.y, 2.0f, 1e-6f);
}
