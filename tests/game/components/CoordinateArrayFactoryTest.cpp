// Position and Facing: bare arrays of three and two coordinates.
#include "components/FacingComponentFactory.h"
#include "components/PositionComponentFactory.h"
#include "game/components/ComponentCases.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

using namespace components;
using namespace components::test;

namespace {

// Input may mix whole numbers, decimals and exponents, but what is written always has a decimal
// form, such as 1.0 for 1.
TEST(CoordinateArrayFactoryTest, ReadsPositionsAndWritesThemBack)
{
    struct Case {
        const char* json;
        ax::Vec3 expected;
        const char* written;
    };
    // The third case shows the cost of storing floats: 0.1 becomes the nearest float, which
    // widened to double prints as 0.10000000149011612. Reading that text gives the same float
    // again, so nothing drifts over repeated saves.
    const std::vector<Case> cases = {
        {"[1, 2, 0.5]", {1.0f, 2.0f, 0.5f}, "[1.0,2.0,0.5]"},
        {"[3, -1, 2.25]", {3.0f, -1.0f, 2.25f}, "[3.0,-1.0,2.25]"},
        {"[0.1, 0, 1e3]", {0.1f, 0.0f, 1000.0f}, "[0.10000000149011612,0.0,1000.0]"},
    };
    PositionComponentFactory factory;
    for (const Case& c : cases) {
        auto position = readAs<PositionComponent>(factory, c.json);
        // The component alone carries no error text, so the failure message reads the same input a
        // second time to get it.
        ASSERT_TRUE(position) << c.json << ": " << read(factory, c.json).error;
        EXPECT_EQ(position->position, c.expected) << c.json;
        EXPECT_EQ(write(factory, *position), c.written) << c.json;
    }
}

TEST(CoordinateArrayFactoryTest, ReadsFacingsAndWritesThemBack)
{
    FacingComponentFactory factory;
    auto facing = readAs<FacingComponent>(factory, "[0.5, -1]");
    ASSERT_TRUE(facing);
    // Both 0.5 and -1 are exact in binary, so plain equality is the right check.
    EXPECT_EQ(facing->direction.x, 0.5f);
    EXPECT_EQ(facing->direction.y, -1.0f);
    EXPECT_EQ(write(factory, *facing), "[0.5,-1.0]");
}

TEST(CoordinateArrayFactoryTest, RefusesWhatIsNotAnArrayOfTheRightLength)
{
    PositionComponentFactory position;
    // A wrong length is reported in two ways: too few with the count that was found, too many
    // without one. 5000000000 would fit a float, but it is above 4294967295, the largest 32-bit
    // value, so it arrives as a Uint64 token and is refused by type.
    expectRefused(position, {
        {"[1, 2]", "Position: Expected 3 numbers, found 2"},
        {"[]", "Position: Expected 3 numbers, found 0"},
        {"[1, 2, 3, 4]", "Position: More than 3 numbers"},
        {"{\"x\": 1}", "Position: Did not expect StartObject here."},
        {"[1, 2, true]", "Position: Did not expect Bool here."},
        {"[1, [2], 3]", "Position: Did not expect StartArray here."},
        {"[1, null, 3]", "Position: Did not expect Null here."},
        {"[1, \"2\", 3]", "Position: Did not expect String here."},
        {"[1, 2, 5000000000]", "Position: Did not expect Uint64 here."},
        {"3", "Position: Did not expect Uint here."},
        // Places no float holds: narrowing them would be undefined.
        {"[1e308, 2, 3]", "Position: Number 1e+308 is out of range for 'Position'"},
        {"[1, -3.5e38, 3]", "Position: Number -3.5e+38 is out of range for 'Position'"},
    });
    FacingComponentFactory facing;
    // 1e39 lies above the largest float, about 3.4e38, although it is an ordinary double.
    expectRefused(facing, {
        {"[1]", "Facing: Expected 2 numbers, found 1"},
        {"[1, 2, 3]", "Facing: More than 2 numbers"},
        {"0.5", "Facing: Did not expect Double here."},
        {"[1e39, 0]", "Facing: Number 1e+39 is out of range for 'Facing'"},
    });
}

TEST(CoordinateArrayFactoryTest, AShortArrayDoesNotTakeCoordinatesOfThePreviousRead)
{
    PositionComponentFactory factory;
    // The full read comes first so that leftovers would show: if its coordinates were kept, the
    // short array after it could pass as (1, 2, 9).
    ASSERT_TRUE(read(factory, "[7, 8, 9]").ok);
    const auto result = read(factory, "[1, 2]");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.component, nullptr);
    // The factory is still usable after the refused read.
    auto position = readAs<PositionComponent>(factory, "[4, 5, 6]");
    ASSERT_TRUE(position);
    EXPECT_EQ(position->position, ax::Vec3(4.0f, 5.0f, 6.0f));
}

TEST(CoordinateArrayFactoryTest, EveryFloatRoundTripsAndAnyDifferenceCounts)
{
    // The values cover the edges of the type: both zeros, the smallest normal and subnormal
    // numbers and the largest of either sign, besides fractions that have no exact decimal form of
    // a few digits.
    const std::vector<float> values = {0.0f, -0.0f, 0.1f, -2.5f, 1.0e-30f, FLT_MIN, FLT_TRUE_MIN, FLT_MAX, -FLT_MAX,
        1.0f / 3.0f, 6.2831855f, 123456.79f};
    PositionComponentFactory positions;
    FacingComponentFactory facings;
    for (float value : values) {
        PositionComponent position;
        // Negating and halving keep each coordinate finite, so even FLT_MAX stays within the range
        // the factory accepts.
        position.position = {value, -value, value * 0.5f};
        auto back = roundTrip(positions, position);
        ASSERT_TRUE(back) << value;
        EXPECT_TRUE(back->equals(position)) << value;
        // Negative and positive zero compare equal with ==, so a lost sign has to be looked for on
        // its own.
        EXPECT_EQ(std::signbit(back->position.x), std::signbit(value)) << value;

        FacingComponent facing;
        facing.direction = {value, 1.0f};
        auto facingBack = roundTrip(facings, facing);
        ASSERT_TRUE(facingBack) << value;
        EXPECT_TRUE(facingBack->equals(facing)) << value;

        // One step to the next float is a difference the save keeps.
        PositionComponent moved = position;
        // From 0.0 the step leads to the smallest subnormal, and from a large number to its
        // immediate neighbour. Both must count, so equals cannot use a tolerance.
        moved.position.z = std::nextafter(moved.position.z, INFINITY);
        EXPECT_FALSE(moved.equals(position)) << value;
        EXPECT_TRUE(position.clone()->equals(position));
    }
}

} // namespace
