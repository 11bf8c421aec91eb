/*
 * Reads mobility components from JSON, writes them back and checks values, saved text, refusals
 * and equality. One factory holds pointers to three movement abilities, and the "ma" name selects
 * which of them a component points to, so tests compare addresses. Many cases go through read,
 * write and read again, because keys left out of a save must come back with the same values. Air
 * is the special case: when "da" is absent the reader fills in two members, so the writer has to
 * save a "da" of 0.
 */
#include "components/MobilityComponentFactory.h"
#include "game/components/ComponentCases.h"
#include "gamerules/AirMovementAbility.h"
#include "gamerules/LandMovementAbility.h"
#include "gamerules/SeaMovementAbility.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace components;
using namespace components::test;

namespace {

// The abilities are declared before the factory, so they are built before it and destroyed after
// it, and the pointers it is given stay valid for its whole life. GoogleTest makes a new fixture
// for each test.
struct MobilityTest : ::testing::Test {
    gamerules::LandMovementAbility land;
    gamerules::AirMovementAbility air;
    gamerules::SeaMovementAbility sea;
    MobilityComponentFactory factory{&land, &air, &sea};
};

// An empty object is a valid component. The keys m, a and ma are written even at their defaults,
// while the rest, such as mr at -1, are left out.
TEST_F(MobilityTest, DefaultsTakeLandAndWriteTheAlwaysWrittenKeys)
{
    auto mobility = readAs<MobilityComponent>(factory, "{}");
    ASSERT_TRUE(mobility);
    EXPECT_EQ(mobility->ability, &land);
    EXPECT_EQ(mobility->movement, 1.0f);
    EXPECT_EQ(mobility->mr, -1);
    EXPECT_EQ(write(factory, *mobility), R"({"m":"No","a":1.0,"ma":"Land"})");
}

TEST_F(MobilityTest, AirEntitiesWithoutDaGetFiveAndAa)
{
    // Without "da", an Air object gets da 5 and aa true together.
    auto air5 = readAs<MobilityComponent>(factory, R"({"ma": "Air"})");
    ASSERT_TRUE(air5);
    EXPECT_EQ(air5->ability, &air);
    EXPECT_EQ(air5->da, 5);
    EXPECT_TRUE(air5->aa);

    // An explicit 0 is not the same as an absent key: it is kept, and aa stays false.
    auto air0 = readAs<MobilityComponent>(factory, R"({"ma": "Air", "da": 0})");
    ASSERT_TRUE(air0);
    EXPECT_EQ(air0->da, 0);
    EXPECT_FALSE(air0->aa);
    // Written with its "da", or it would come back as 5.
    EXPECT_EQ(write(factory, *air0), R"({"m":"No","a":1.0,"ma":"Air","da":0})");
    // Had the 0 been left out of the save, this second read would give 5 and true, and the
    // comparison would fail.
    auto back = roundTrip(factory, *air0);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->equals(*air0));

    // The "da" flag belongs to one object: the next Air object without "da" gets 5 again.
    auto again = readAs<MobilityComponent>(factory, R"({"ma": "Air"})");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->da, 5);

    // The filled-in values belong to Air, so another ability without "da" keeps 0 and false.
    auto sea = readAs<MobilityComponent>(factory, R"({"ma": "Sea"})");
    ASSERT_TRUE(sea);
    EXPECT_EQ(sea->da, 0);
    EXPECT_FALSE(sea->aa);
}

TEST_F(MobilityTest, ReadsEachKeyByItsRule)
{
    struct Case {
        const char* json;
        std::function<bool(const MobilityComponent&)> check;
        const char* written; // the keys written after "m", "a" and "ma" (empty: not checked)
    };
    // The rows show that keys differ in what they take. For al, true or a number very near 1 sets
    // the flag, so 1.0000001 counts and 1.1 does not. For mr the fraction is cut off, giving -2
    // from -2.7 and 3 from 3.9. For da halves go to the even number, giving 2 from 2.5 and 4 from
    // 3.5. A float such as 0.98 is saved as the double it widens to.
    const std::vector<Case> cases = {
        {R"({"al": 1})", [](const auto& m) { return m.al; }, R"("al":1)"},
        {R"({"al": true})", [](const auto& m) { return m.al; }, R"("al":1)"},
        {R"({"al": 1.0000001})", [](const auto& m) { return m.al; }, ""},
        {R"({"al": 1.1})", [](const auto& m) { return !m.al; }, ""},
        {R"({"fie": 0.9999999})", [](const auto& m) { return m.fie; }, R"("fie":1)"},
        {R"({"fm": 1})", [](const auto& m) { return m.forceMarched; }, R"("fm":1)"},
        {R"({"fmr": 1})", [](const auto& m) { return m.forceMarchRolled; }, R"("fmr":1)"},
        {R"({"rc": 0.99})", [](const auto& m) { return m.rc == 0.99f; }, ""},
        {R"({"rc": 0.98})", [](const auto& m) { return m.rc == 0.98f; }, R"("rc":0.9800000190734863)"},
        {R"({"prc": 1})", [](const auto& m) { return m.prc == 1.0f; }, R"("prc":1.0)"},
        {R"({"mr": -2.7})", [](const auto& m) { return m.mr == -2; }, R"("mr":-2)"},
        {R"({"mr": 3.9})", [](const auto& m) { return m.mr == 3; }, R"("mr":3)"},
        {R"({"da": 2.5})", [](const auto& m) { return m.da == 2; }, R"("da":2)"},
        {R"({"da": 3.5})", [](const auto& m) { return m.da == 4; }, R"("da":4)"},
        {R"({"da": -1})", [](const auto& m) { return m.da == -1; }, R"("da":-1)"},
        {R"({"sa": 0.5})", [](const auto& m) { return m.secondMovement == 0.5f; }, R"("sa":0.5)"},
        {R"({"sa": -0.5})", [](const auto& m) { return m.secondMovement == -0.5f; }, R"("sa":-0.5)"},
        {R"({"m": "Charge", "re": "Completed"})",
            [](const auto& m) { return m.moved == MovedThisTurn::Charge && m.routedOrEvaded == RoutedOrEvaded::Completed; },
            ""},
        {R"({"rpu": true, "aac": true, "fwom": true})", [](const auto& m) { return m.rpu && m.aac && m.fwom; },
            R"("rpu":true,"aac":true,"fwom":true)"},
    };
    for (const Case& c : cases) {
        auto mobility = readAs<MobilityComponent>(factory, c.json);
        // A failed read returns no component, so the text is read a second time to put the error
        // into the message.
        ASSERT_TRUE(mobility) << c.json << ": " << read(factory, c.json).error;
        EXPECT_TRUE(c.check(*mobility)) << c.json;
        const std::string written = write(factory, *mobility);
        // An empty text skips this check. The others are searched for as a part of the save, so
        // the case need not repeat the keys that are always written.
        if (*c.written) {
            EXPECT_NE(written.find(c.written), std::string::npos) << c.json << " wrote " << written;
        }
        // Runs for every case, including those without expected text, so each converted value must
        // also survive a save unchanged.
        auto back = roundTrip(factory, *mobility);
        ASSERT_TRUE(back) << c.json << " wrote " << written;
        EXPECT_TRUE(back->equals(*mobility)) << c.json << " wrote " << written;
    }
    // Compares the whole save, which fixes the place of "re" after the three constant keys.
    auto charge = readAs<MobilityComponent>(factory, R"({"m": "Charge", "re": "InProgress"})");
    ASSERT_TRUE(charge);
    EXPECT_EQ(write(factory, *charge), R"({"m":"Charge","a":1.0,"ma":"Land","re":"InProgress"})");
}

TEST_F(MobilityTest, RefusesUnknownKeysNamesAndMisplacedValues)
{
    // Names must match in case, so "no" is refused although "No" is valid. Flags are not
    // interchangeable either: fm refuses true and rpu refuses 1, whereas al takes both forms. The
    // limits also differ by key: rc and prc start at 0, while a and sa may go down to -1000000.
    expectRefused(factory, {
        {R"({"zz": 1})", "Mobility: Unrecognised key zz"},
        {R"({"m": "Walk"})", "Mobility: Unrecognised movedThisTurn value Walk"},
        {R"({"m": "no"})", "Mobility: Unrecognised movedThisTurn value no"},
        {R"({"re": "Fled"})", "Mobility: Unrecognised routedOrEvaded value Fled"},
        {R"({"ma": "Space"})", "Mobility: Unrecognised movementAbility value Space"},
        {R"({"fm": true})", "Mobility: Did not expect Boolean"},
        {R"({"a": true})", "Mobility: Did not expect Boolean"},
        {R"({"rpu": 1})", "Mobility: Did not expect number"},
        {R"({"m": 1})", "Mobility: Did not expect number"},
        {R"({"ma": 0})", "Mobility: Did not expect number"},
        {R"({"a": "fast"})", "Mobility: Did not expect 'fast' for 'a'"},
        {R"({"a": [1]})", "Mobility: Did not expect StartArray here."},
        {R"({"a": null})", "Mobility: Did not expect Null here."},
        {"[]", "Mobility: Did not expect StartArray here."},
        // A road step that costs less than nothing, or an allowance past any map.
        {R"({"rc": -1})", "Mobility: Number -1 is out of range for 'rc' (0 to 1000000)"},
        {R"({"prc": -0.001})", "Mobility: Number -0.001 is out of range for 'prc' (0 to 1000000)"},
        {R"({"prc": 3e38})", "Mobility: Number 3e+38 is out of range for 'prc' (0 to 1000000)"},
        {R"({"a": -1e7})", "Mobility: Number -10000000 is out of range for 'a' (-1000000 to 1000000)"},
        {R"({"sa": 1e30})", "Mobility: Number 1e+30 is out of range for 'sa' (-1000000 to 1000000)"},
    });
}

TEST_F(MobilityTest, EveryFieldRoundTripsAndCountsForEquality)
{
    MobilityComponent base;
    // The component is built without the factory, so the ability is set by hand to the one that
    // reading {} would give.
    base.ability = &land;
    // Each entry makes one change that has to survive a save and count as a difference. The value
    // 1.0e-9f checks that a tiny number is not treated as 0. The last two entries use Air with 5
    // and false, then 0 and true: neither is the 5 and true that the reader fills in, so both
    // members have to be recoverable from the save. A new member needs an entry here.
    expectChangesKept<MobilityComponent>(factory, base, {
        [](MobilityComponent& m) { m.moved = MovedThisTurn::Strategic; },
        [](MobilityComponent& m) { m.routedOrEvaded = RoutedOrEvaded::InProgress; },
        [](MobilityComponent& m) { m.movement = 0.0f; },
        [](MobilityComponent& m) { m.secondMovement = 1.0e-9f; },
        [](MobilityComponent& m) { m.rc = 0.5f; },
        [](MobilityComponent& m) { m.prc = 2.0f; },
        [](MobilityComponent& m) { m.al = true; },
        [](MobilityComponent& m) { m.fie = true; },
        [this](MobilityComponent& m) { m.ability = &sea; },
        [](MobilityComponent& m) { m.forceMarched = true; },
        [](MobilityComponent& m) { m.forceMarchRolled = true; },
        [](MobilityComponent& m) { m.mr = 2147483647; },
        [](MobilityComponent& m) { m.rpu = true; },
        [](MobilityComponent& m) { m.aac = true; },
        [](MobilityComponent& m) { m.da = -7; },
        [](MobilityComponent& m) { m.aa = true; },
        [](MobilityComponent& m) { m.fwom = true; },
        [this](MobilityComponent& m) { m.ability = &air; m.da = 5; m.aa = false; },
        [this](MobilityComponent& m) { m.ability = &air; m.da = 0; m.aa = true; },
    });
}

} // namespace
