// Position and Facing: bare arrays of three and two coordinates.
#include "components/FacingComponentFactory.h"
#include "components/PositionComponentFactory.h"
#include "game/components/ComponentTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

using namespace components;
using components::test::read;
using components::test::readAs;
using components::test::roundTrip;
using components::test::write;

namespace {

TEST(CoordinateArrayFactoryTest, ReadsPositionsAndWritesThemBack)
{
    struct Case {
        const char* json;
        ax::Vec3 expected;
        const char* written;
    };
    const std::vector<Case> cases = {
        {"[1, 2, 0.5]", {1.0f, 2.0f, 0.5f}, "[1.0,2.0,0.5]"},
        {"[3, -1, 2.25]", {3.0f, -1.0f, 2.25f}, "[3.0,-1.0,2.25]"},
        {"[0.1, 0, 1e3]", {0.1f, 0.0f, 1000.0f}, "[0.10000000149011612,0.0,1000.0]"},
    };
    PositionComponentFactory factory;
    for (const Case& c : cases) {
        auto position = readAs<PositionComponent>(factory, c.json);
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
    EXPECT_EQ(facing->direction.x, 0.5f);
    EXPECT_EQ(facing->direction.y, -1.0f);
    EXPECT_EQ(write(factory, *facing), "[0.5,-1.0]");
}

TEST(CoordinateArrayFactoryTest, RefusesWhatIsNotAnArrayOfTheRightLength)
{
    struct Case {
        bool position; // else facing
        const char* json;
        const char* error;
    };
    const std::vector<Case> cases = {
        {true, "[1, 2]", "Position: Expected 3 numbers, found 2"},
        {true, "[]", "Position: Expected 3 numbers, found 0"},
        {true, "[1, 2, 3, 4]", "Position: More than 3 numbers"},
        {false, "[1]", "Facing: Expected 2 numbers, found 1"},
        {false, "[1, 2, 3]", "Facing: More than 2 numbers"},
        {true, "{\"x\": 1}", "Position: Did not expect StartObject here."},
        {true, "[1, 2, true]", "Position: Did not expect Bool here."},
        {true, "[1, [2], 3]", "Position: Did not expect StartArray here."},
        {true, "[1, null, 3]", "Position: Did not expect Null here."},
        {true, "[1, \"2\", 3]", "Position: Did not expect String here."},
        {true, "[1, 2, 5000000000]", "Position: Did not expect Uint64 here."},
        {true, "3", "Position: Did not expect Uint here."},
        {false, "0.5", "Facing: Did not expect Double here."},
    };
    PositionComponentFactory position;
    FacingComponentFactory facing;
    for (const Case& c : cases) {
        ComponentFactory& factory = c.position ? static_cast<ComponentFactory&>(position) : facing;
        const auto result = read(factory, c.json);
        EXPECT_FALSE(result.ok) << c.json;
        EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << c.json << " gave: " << result.error;
    }
}

TEST(CoordinateArrayFactoryTest, AShortArrayDoesNotTakeCoordinatesOfThePreviousRead)
{
    PositionComponentFactory factory;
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
    const std::vector<float> values = {0.0f, -0.0f, 0.1f, -2.5f, 1.0e-30f, FLT_MIN, FLT_TRUE_MIN, FLT_MAX, -FLT_MAX,
        1.0f / 3.0f, 6.2831855f, 123456.79f};
    PositionComponentFactory positions;
    FacingComponentFactory facings;
    for (float value : values) {
        PositionComponent position;
        position.position = {value, -value, value * 0.5f};
        auto back = roundTrip(positions, position);
        ASSERT_TRUE(back) << value;
        EXPECT_TRUE(back->equals(position)) << value;
        EXPECT_EQ(std::signbit(back->position.x), std::signbit(value)) << value;

        FacingComponent facing;
        facing.direction = {value, 1.0f};
        auto facingBack = roundTrip(facings, facing);
        ASSERT_TRUE(facingBack) << value;
        EXPECT_TRUE(facingBack->equals(facing)) << value;

        // One step to the next float is a difference the save keeps.
        PositionComponent moved = position;
        moved.position.z = std::nextafter(moved.position.z, INFINITY);
        EXPECT_FALSE(moved.equals(position)) << value;
        EXPECT_TRUE(position.clone()->equals(position));
    }
}

} // namespace
