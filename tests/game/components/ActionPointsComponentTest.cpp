/*
 * Checks that ActionPointsComponentFactory reads six unsigned 32-bit values under short keys and
 * saves all of them, zeros included, in one fixed order. The remaining tests cover the one points
 * value that is not kept, the refused inputs and the part each field plays in equality.
 */
#include "components/ActionPointsComponentFactory.h"
#include "game/components/ComponentCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace components;
using namespace components::test;

namespace {

TEST(ActionPointsComponentTest, ReadsSixUnsignedValuesAndWritesThemAllInOrder)
{
    ActionPointsComponentFactory factory;
    // The keys are given out of order and with distinct values, so a mixed-up key or a save that
    // follows the input order shows at once.
    auto points = readAs<ActionPointsComponent>(factory, R"({"p": 7, "i": 1, "s": 2, "l": 3, "sp": 4, "spt": 5})");
    ASSERT_TRUE(points);
    EXPECT_EQ(points->points, 7u);
    EXPECT_EQ(points->income, 1u);
    EXPECT_EQ(points->side, 2u);
    EXPECT_EQ(points->incomeLost, 3u);
    EXPECT_EQ(points->scenarioPoints, 4u);
    EXPECT_EQ(points->scenarioPointsMax, 5u);
    EXPECT_EQ(write(factory, *points), R"({"s":2,"p":7,"i":1,"l":3,"sp":4,"spt":5})");

    auto empty = readAs<ActionPointsComponent>(factory, "{}");
    ASSERT_TRUE(empty);
    EXPECT_EQ(write(factory, *empty), R"({"s":0,"p":0,"i":0,"l":0,"sp":0,"spt":0})");
}

TEST(ActionPointsComponentTest, AllOnesAsPointsIsStoredAsZero)
{
    ActionPointsComponentFactory factory;
    // 4294967295 is the largest 32-bit value. Only the points turn it into 0; the side keeps it,
    // and AllegianceComponentTest shows the same number saved for kNoSide.
    auto points = readAs<ActionPointsComponent>(factory, R"({"p": 4294967295, "s": 4294967295})");
    ASSERT_TRUE(points);
    EXPECT_EQ(points->points, 0u);
    EXPECT_EQ(points->side, 4294967295u);
    EXPECT_EQ(write(factory, *points), R"({"s":4294967295,"p":0,"i":0,"l":0,"sp":0,"spt":0})");
}

TEST(ActionPointsComponentTest, RefusesWhatIsNotAnUnsignedValueUnderAKnownKey)
{
    ActionPointsComponentFactory factory;
    // Keys are case-sensitive. The JSON reader reports a number by the smallest kind that fits, so
    // -1 arrives as Int and 4294967296, one past the 32-bit range, as Uint64; neither is
    // converted.
    expectRefused(factory, {
        {R"({"q": 1})", "ActionPoints: Unrecognised String 'q'"},
        {R"({"P": 1})", "ActionPoints: Unrecognised String 'P'"},
        {R"({"p": "x"})", "ActionPoints: Did not expect String here"},
        {R"({"p": -1})", "ActionPoints: Did not expect Int here."},
        {R"({"p": 1.5})", "ActionPoints: Did not expect Double here."},
        {R"({"p": true})", "ActionPoints: Did not expect Bool here."},
        {R"({"p": [1]})", "ActionPoints: Did not expect StartArray here."},
        {R"({"p": 4294967296})", "ActionPoints: Did not expect Uint64 here."},
        {"3", "ActionPoints: Did not expect Uint here."},
    });
}

TEST(ActionPointsComponentTest, EveryFieldRoundTripsAndCountsForEquality)
{
    ActionPointsComponentFactory factory;
    // Each change moves one field away from its default of 0. The points stop at 4294967294, the
    // highest value that survives a read.
    expectChangesKept<ActionPointsComponent>(factory, ActionPointsComponent(), {
        [](ActionPointsComponent& c) { c.points = 4294967294u; },
        [](ActionPointsComponent& c) { c.income = 9; },
        [](ActionPointsComponent& c) { c.side = 4294967295u; },
        [](ActionPointsComponent& c) { c.incomeLost = 1; },
        [](ActionPointsComponent& c) { c.scenarioPoints = 2; },
        [](ActionPointsComponent& c) { c.scenarioPointsMax = 3; },
    });
}

} // namespace
