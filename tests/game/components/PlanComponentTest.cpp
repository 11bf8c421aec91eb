#include "components/PlanComponentFactory.h"
#include "game/components/ComponentCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace components;
using namespace components::test;

namespace {

TEST(PlanComponentTest, AnswersThePlannedHexOfATurn)
{
    PlanComponentFactory factory;
    auto plan = readAs<PlanComponent>(factory, R"({"a": 3, "p": [{"t": 5, "h": 120}]})");
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->lead, 3);
    EXPECT_EQ(plan->hexForTurn(5), 120);
    EXPECT_EQ(plan->hexForTurn(6), -1);
    EXPECT_EQ(write(factory, *plan), R"({"a":3,"p":[{"t":5,"h":120}]})");

    // The first entry of a turn wins; entries keep the file's order.
    auto twice = readAs<PlanComponent>(factory, R"({"p": [{"h": 7, "t": 2}, {"t": -1, "h": -4}, {"t": 2, "h": 9}]})");
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->lead, 2);
    EXPECT_EQ(twice->hexForTurn(2), 7);
    EXPECT_EQ(twice->hexForTurn(-1), -4);
    EXPECT_EQ(write(factory, *twice), R"({"a":2,"p":[{"t":2,"h":7},{"t":-1,"h":-4},{"t":2,"h":9}]})");

    auto empty = readAs<PlanComponent>(factory, R"({"p": [{}]})");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->hexForTurn(0), 0);
}

TEST(PlanComponentTest, WritesAnEmptyPlanWithItsArray)
{
    PlanComponentFactory factory;
    auto plan = readAs<PlanComponent>(factory, "{}");
    ASSERT_TRUE(plan);
    EXPECT_EQ(write(factory, *plan), R"({"a":2,"p":[]})");
}

TEST(PlanComponentTest, RefusesMalformedPlans)
{
    PlanComponentFactory factory;
    expectRefused(factory, {
        {R"({"q": 1})", "Plan: Unrecognised String 'q'"},
        {R"({"a": -1})", "Plan: Did not expect Int here"},
        {R"({"a": "x"})", "Plan: Did not expect String here"},
        {R"({"a": 1.5})", "Plan: Did not expect Double here."},
        {R"({"p": 5})", "Plan: Did not expect Uint here"},
        {R"({"p": -5})", "Plan: Did not expect Int here"},
        {R"({"a": [1]})", "Plan: Array not after plan key"},
        {R"({"p": [[1]]})", "Plan: Already in array"},
        {R"({"p": [{"t": 1, "x": 2}]})", "Plan: Unrecognised String 'x'"},
        {R"({"p": [{"t": true}]})", "Plan: Did not expect Bool here."},
        {R"({"p": [{"t": {}}]})", "Plan: Did not expect StartObject here."},
        // "t" and "h" fill a plan entry; there is none to fill.
        {R"({"t": 1})", "Plan: Key 't' outside a plan entry"},
        // Numbers past the signed range would be written back as unreadable negatives.
        {R"({"a": 3000000000})", "Plan: Value 3000000000 of 'a' is out of range"},
        {R"({"p": [{"h": 2147483648}]})", "Plan: Value 2147483648 of 'h' is out of range"},
    });
    // A refused read leaves nothing behind for the next one.
    auto plan = readAs<PlanComponent>(factory, R"({"p": [{"t": 1, "h": 2}]})");
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->planned.size(), 1u);
}

TEST(PlanComponentTest, RoundTripsAndComparesEntriesAndLead)
{
    PlanComponentFactory factory;
    PlanComponent plan;
    plan.lead = 2147483647;
    plan.planned = {{-2147483647 - 1, 2147483647}, {0, -1}, {3, 3}};
    auto back = roundTrip(factory, plan);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->equals(plan));

    // A plan that differs from another only in its lead is saved, so the lead counts.
    PlanComponent otherLead = plan;
    otherLead.lead = 4;
    EXPECT_FALSE(otherLead.equals(plan));
    PlanComponent otherHex = plan;
    otherHex.planned[1].hex = 5;
    EXPECT_FALSE(otherHex.equals(plan));
    PlanComponent shorter = plan;
    shorter.planned.pop_back();
    EXPECT_FALSE(shorter.equals(plan));
    EXPECT_TRUE(plan.clone()->equals(plan));
}

} // namespace
