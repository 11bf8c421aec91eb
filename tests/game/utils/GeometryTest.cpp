/*
 * Checks the helpers for six-way facings, angles and lines, two-dice odds and the saved state of
 * the random generator against values worked out by hand. Results that involve trigonometry are
 * mostly compared with a tolerance, while the odds have to match to the last bit.
 */
#include "utils/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace vdl::utils;

TEST(GeometryTest, FacingsFromVectors)
{
    // Facings run clockwise in steps of 60 degrees, with y pointing up: 0 at 60 degrees, 1 at 0, 3
    // at -120, 4 at 180 and 5 at 120.
    EXPECT_EQ(facingFromVector({1, 0}), 1);
    EXPECT_EQ(facingFromVector({0.5f, 0.866f}), 0);
    EXPECT_EQ(facingFromVector({-1, 0}), 4);
    EXPECT_EQ(facingFromVector({-0.5f, -0.866f}), 3);
    EXPECT_EQ(facingFromVector({-0.5f, 0.866f}), 5);
    for (int facing = 0; facing < 6; ++facing)
        EXPECT_EQ(facingFromVector(vectorFromFacing(facing)), facing);
    ax::Vec2 right = vectorFromFacing(1);
    EXPECT_NEAR(right.x, 1.0f, 1e-6f);
    EXPECT_NEAR(right.y, 0.0f, 1e-6f);
}

TEST(GeometryTest, CornersLieBetweenFacings)
{
    EXPECT_EQ(cornerFromVector({0, 1}), 0);  // between facings 5 and 0
    // 30 degrees lies midway between facing 0 at 60 and facing 1 at 0, so this is corner 1.
    EXPECT_EQ(cornerFromVector({0.866f, 0.5f}), 1);
    EXPECT_EQ(cornerFromVector({0, -1}), 3);
}

TEST(GeometryTest, AnglesAndLines)
{
    EXPECT_NEAR(angleBetween({1, 0}, {0, 1}), 1.5707964f, 1e-6f);
    EXPECT_EQ(angleBetween({1, 0}, {1.0000001f, 0}), 0.0f); // clamped
    ax::Vec2 unit = unitVectorFromAngle(0.0f);
    EXPECT_EQ(unit.x, 1.0f);
    EXPECT_FLOAT_EQ(distanceToLine({0, 0}, {10, 0}, {3, 4}), 4.0f);
    EXPECT_EQ(sideOfLine({0, 0}, {1, 0}, {0.5f, 1}), 1);
    EXPECT_EQ(sideOfLine({0, 0}, {1, 0}, {0.5f, -1}), 0);
    // 2 means on the line, within a small tolerance; 1 is its left side and 0 its right.
    EXPECT_EQ(sideOfLine({0, 0}, {1, 0}, {0.5f, 1e-8f}), 2);
    ax::Vec2 cross = lineIntersection({0, 0}, {2, 2}, {0, 2}, {2, 0});
    EXPECT_FLOAT_EQ(cross.x, 1.0f);
    EXPECT_FLOAT_EQ(cross.y, 1.0f);
    ax::Vec2 parallel = lineIntersection({0, 0}, {1, 1}, {0, 1}, {1, 2});
    // Parallel lines give (0, 0), which a caller can't tell from a real crossing there.
    EXPECT_TRUE(vec2Equal(parallel, {0, 0}));
    EXPECT_TRUE(vec3Equal({1, 2, 3}, {1, 2, 3}));
    EXPECT_FALSE(vec3Equal({1, 2, 3}, {1, 2, 3.0001f}));
}

TEST(GeometryTest, TwoDiceOddsAreFloatSums)
{
    float seven = 0.0f;
    // 21 of the 36 throws reach 7 (6+5+4+3+2+1). They are added one at a time because 21.0f /
    // 36.0f may round differently.
    for (int i = 0; i < 21; ++i)
        seven += 1.0f / 36.0f;
    EXPECT_EQ(twoDiceAtLeastProbability(7), seven);
    float two = 0.0f;
    for (int i = 0; i < 36; ++i)
        two += 1.0f / 36.0f;
    EXPECT_EQ(twoDiceAtLeastProbability(2), two);
    EXPECT_EQ(twoDiceAtLeastProbability(12), 1.0f / 36.0f);
    EXPECT_EQ(twoDiceAtLeastProbability(13), 0.0f);
    EXPECT_EQ(twoDiceAtLeastProbability(1), 0.0f);
}

TEST(GeometryTest, RandomStateTextRoundTrips)
{
    RandomState die(1);
    die();
    die();
    std::string text = randomStateText(die);
    EXPECT_EQ(text, "282475249"); // 16807^2
    RandomState other(5);
    setRandomStateFromText(other, "  " + text);
    EXPECT_EQ(other, die);
    EXPECT_EQ(other(), die());

    RandomState kept(42);
    setRandomStateFromText(kept, "abc");
    // Text that is no valid state leaves the generator untouched.
    setRandomStateFromText(kept, "-5");
    setRandomStateFromText(kept, "");
    EXPECT_EQ(randomStateText(kept), "42");
}

TEST(GeometryTest, ClockSeedStaysInRange)
{
    RandomState die;
    // The clock value is reduced modulo 2147483646. A remainder of 0 becomes 1, since a
    // multiplicative generator could never leave 0.
    reseedRandomFromClock(die, 2147483646ull * 3);
    EXPECT_EQ(randomStateText(die), "1");
    reseedRandomFromClock(die, 2147483646ull + 77);
    EXPECT_EQ(randomStateText(die), "77");
    reseedRandomFromClock(die);
    EXPECT_NE(randomStateText(die), "0");
}

} // namespace
