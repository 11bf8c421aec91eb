/*
 * Checks which hexes land, sea and air units may enter, and when a land unit may enter water by
 * boarding a carrier. A test sets up units on a short strip and asks an ability through a context
 * that names the entities, the position index and the asking side. The ability returns a code,
 * which allows() turns into yes or no, and reports boarding through a reference. The search for a
 * boarding slot is also tested directly, for which carrier and slot it picks.
 */
#include "gamerules/AirMovementAbility.h"
#include "gamerules/LandMovementAbility.h"
#include "gamerules/MovementContext.h"
#include "gamerules/SeaMovementAbility.h"

#include "components/ChildLinksComponent.h"
#include "components/ObstructionComponent.h"
#include "game/logic/BattleFixture.h"
#include "support/Sides.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using gamerules::MovementAbility;

using vdl::test::kBlue;
using vdl::test::kRed;
// A 4 x 1 strip: Open, Water, Impassable, Blocked; a Beach hex after them.
enum Hex { kOpen = 0, kWater = 1, kImpassable = 2, kBlocked = 3, kBeach = 4 };

struct Strip : vdl::test::Battle {
    // Hex 0 is not in the list and so keeps the default terrain, which is the open one.
    Strip() : Battle(5, 1, {{kWater, R"({"t":2})"}, {kImpassable, R"({"t":3})"}, {kBlocked, R"({"t":4})"}, {kBeach, R"({"t":1})"}}) {}

    gamerules::MovementContext context(uint32_t side = kBlue)
    {
        // The context points at the strip's own members, so it must not outlive the strip.
        gamerules::MovementContext c;
        c.entities = &entities;
        c.positions = &positions;
        c.side = side;
        return c;
    }
    // A carrier of `side` on `hex` with slots of the given permanence; transport set.
    components::ChildLinksComponent& carrier(state::EntityID id, int hex, uint32_t side, std::vector<bool> permanent)
    {
        unitAt(id, hex, side);
        auto& links = add<components::ChildLinksComponent>(id);
        links.transport = true;
        for (bool p : permanent) {
            links.links.emplace_back();
            // A permanent slot is never offered for boarding, even when it is empty.
            links.links.back().permanent = p;
        }
        // Returned by reference so that a case can switch off transport or fill a slot afterwards.
        return links;
    }
    int ask(const MovementAbility& ability, int hex, int& boarding, uint32_t side = kBlue)
    {
        // Reset before each call, so that the answer of an earlier call cannot pass for this
        // one's.
        boarding = -1;
        return ability.moveCost(context(side), *world->hexAt(hex), boarding);
    }
};

TEST(MovementAbilityTest, EachRuleAllowsItsOwnTerrain)
{
    Strip strip;
    gamerules::LandMovementAbility land;
    gamerules::SeaMovementAbility sea;
    gamerules::AirMovementAbility air;
    struct Case {
        Hex hex;
        bool land, sea, air;
    };
    // No carrier stands on the water here, so land units are refused there; air units may enter
    // all five kinds.
    const Case cases[] = {
        {kOpen, true, false, true},
        {kBeach, true, false, true},
        {kWater, false, true, true},
        {kImpassable, false, false, true},
        {kBlocked, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        int boarding = -1;
        EXPECT_EQ(MovementAbility::allows(strip.ask(land, c.hex, boarding)), c.land);
        EXPECT_EQ(boarding, MovementAbility::kNotBoarding);
        EXPECT_EQ(MovementAbility::allows(strip.ask(sea, c.hex, boarding)), c.sea);
        EXPECT_EQ(boarding, MovementAbility::kNotBoarding);
        EXPECT_EQ(MovementAbility::allows(strip.ask(air, c.hex, boarding)), c.air);
        EXPECT_EQ(boarding, MovementAbility::kNotBoarding);
    }
    EXPECT_EQ(land.kind(), gamerules::MovementAbilityType::Land);
    EXPECT_EQ(air.kind(), gamerules::MovementAbilityType::Air);
    EXPECT_EQ(sea.kind(), gamerules::MovementAbilityType::Sea);
    // Only the codes 1 and 2 let a unit in. Since 3 does not, callers must ask allows() and not
    // test for a code other than zero.
    for (int answer : {0, 1, 2, 3})
        EXPECT_EQ(MovementAbility::allows(answer), answer == 1 || answer == 2) << answer;
}

TEST(MovementAbilityTest, LandUnitsStayOutOfHexesOtherSidesObstruct)
{
    struct Case {
        const char* what;
        std::function<void(Strip&)> occupy;
        bool allowed;
    };
    // The asking side is blue. Entry is refused only when three things meet: an obstruction, an
    // allegiance to another side, and the very hex that is asked for. Each allowed case with a
    // unit lacks one of them.
    const Case cases[] = {
        {"empty", [](Strip&) {}, true},
        {"enemy obstruction", [](Strip& s) { s.unitAt(7, kOpen, kRed); s.add<components::ObstructionComponent>(7); }, false},
        {"own obstruction", [](Strip& s) { s.unitAt(7, kOpen, kBlue); s.add<components::ObstructionComponent>(7); }, true},
        {"enemy unit without Obstruction", [](Strip& s) { s.unitAt(7, kOpen, kRed); }, true},
        {"Obstruction without Allegiance", [](Strip& s) { s.placeAt(7, kOpen); s.add<components::ObstructionComponent>(7); }, true},
        {"enemy obstruction next door", [](Strip& s) { s.unitAt(7, kBeach, kRed); s.add<components::ObstructionComponent>(7); }, true},
    };
    gamerules::LandMovementAbility land;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new strip for each case, since the cases reuse entity 7.
        Strip strip;
        c.occupy(strip);
        int boarding = -1;
        EXPECT_EQ(strip.ask(land, kOpen, boarding), c.allowed ? MovementAbility::kMayEnter : MovementAbility::kMayNotEnter);
    }
}

TEST(MovementAbilityTest, LandUnitsGetOnWaterOnlyByBoardingAFreeSlotOfTheirSide)
{
    struct Case {
        const char* what;
        std::function<void(Strip&)> setUp;
        bool boards;
    };
    // A slot can be boarded when its carrier is of the asking side and transporting, and the slot
    // is neither permanent nor taken; the refused cases with a carrier break one of these each. In
    // the last case carrier 7 has no room, and the search must go on to carrier 9.
    const Case cases[] = {
        {"no carrier", [](Strip&) {}, false},
        {"carrier with a free slot", [](Strip& s) { s.carrier(7, kWater, kBlue, {false}); }, true},
        {"carrier of another side", [](Strip& s) { s.carrier(7, kWater, kRed, {false}); }, false},
        {"carrier not transporting", [](Strip& s) { s.carrier(7, kWater, kBlue, {false}).transport = false; }, false},
        {"only permanent slots", [](Strip& s) { s.carrier(7, kWater, kBlue, {true, true}); }, false},
        {"slot taken", [](Strip& s) { s.carrier(7, kWater, kBlue, {false}).links[0].entity = 40; }, false},
        {"second carrier has room", [](Strip& s) {
             s.carrier(7, kWater, kBlue, {true});
             s.carrier(9, kWater, kBlue, {true, false});
         }, true},
    };
    gamerules::LandMovementAbility land;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Strip strip;
        c.setUp(strip);
        int boarding = -1;
        // Land units cannot enter water on their own, so a yes here can only come from boarding,
        // and the flag must agree with it.
        const int answer = strip.ask(land, kWater, boarding);
        EXPECT_EQ(MovementAbility::allows(answer), c.boards);
        EXPECT_EQ(boarding, c.boards ? MovementAbility::kBoards : MovementAbility::kNotBoarding);
    }
}

TEST(MovementAbilityTest, TheBoardingSlotIsTheFirstFreeOneOfTheFirstCarrier)
{
    Strip strip;
    // Slot 0 is permanent, so slot 1 is the first free one. Carrier 9 comes before 12 both by
    // identifier and by order of placing.
    strip.carrier(9, kWater, kBlue, {true, false, false});
    strip.carrier(4, kWater, kBlue, {true});          // lower identifier, but no room
    strip.carrier(12, kWater, kBlue, {false});
    auto slot = gamerules::LandMovementAbility::findBoardingSlot(strip.entities, strip.positions, kWater, kBlue, state::kNoEntity);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->carrier, 9u);
    EXPECT_EQ(slot->slot, 1u);

    // With 9 left out, 4 still has no room, and the search ends at 12.
    slot = gamerules::LandMovementAbility::findBoardingSlot(strip.entities, strip.positions, kWater, kBlue, 9);
    ASSERT_TRUE(slot) << "the excepted entity is passed over";
    EXPECT_EQ(slot->carrier, 12u);
    // No carrier stands on the open hex, so the result is empty.
    EXPECT_FALSE(gamerules::LandMovementAbility::findBoardingSlot(strip.entities, strip.positions, kOpen, kBlue, state::kNoEntity));
}

} // namespace
