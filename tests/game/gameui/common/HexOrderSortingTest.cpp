// The sorting of a unit's possible orders by hex: which orders each hex offers under each merge
// mode, weapon choice and attack-hex button state, and which attacks count as negligible.
#include "gameui/common/HexOrderSorting.h"

#include "components/MovementAbility.h"
#include "components/ObstructionComponent.h"
#include "game/gameui/QueriesFixture.h"
#include "orders/AttackHexOrder.h"
#include "orders/ChargeOrder.h"
#include "orders/DeploymentOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/MoveOrder.h"
#include "orders/RangedAttackOrder.h"
#include "staticmodel/WeaponSpec.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace hex_order_sorting_test {

using gameui::AttackHexButtonState;
using gameui::HexOrderChoices;
using gameui::MergeMode;
using gamerules::StepAction;

// The unit that issues the orders built below. It is never placed on the map, so the expected
// hexes come from the orders and their targets alone.
constexpr uint32_t kUnit = 1;
// Targets: 20 stands on hex 7, 21 on hex 8 and spans its neighbours, 22 is nowhere on the map.
constexpr uint32_t kOnHex7 = 20;
constexpr uint32_t kSpanningOnHex8 = 21;
constexpr uint32_t kOffMap = 22;

// The targets in the battle's store (6 x 5 hexes, hex = row * 6 + column).
struct Map : gameui_test::QueriesFixture {
    // The obstruction goes onto a unit that already has its place, and the positions are marked
    // dirty once both targets are set up. Target 22 gets no position, which is what makes it an
    // off-map target.
    Map()
    {
        place(kOnHex7, 7, 2);
        place(kSpanningOnHex8, 8, 2);
        battle.add<components::ObstructionComponent>(kSpanningOnHex8).occupiedSides = 1;
        battle.positions.markDirty();
    }
};

// Both weapons keep their default values, so what tells them apart is their address. They live at
// namespace scope because the orders and choices hold plain pointers to them.
staticmodel::RangedWeaponSpec musket;
staticmodel::RangedWeaponSpec cannon;

// The kind travels as an integer in the possible move. None stands for a plain move, the others
// for joining, boarding, attaching or merging at that hex.
std::shared_ptr<orders::PossibleOrder> move(int32_t hex, StepAction kind = StepAction::None)
{
    return std::make_shared<orders::PossibleMove>(std::make_shared<orders::MoveOrder>(kUnit, hex),
        orders::Allowance::Within, orders::FireAfterMove::Kept,
        static_cast<int32_t>(kind));
}

std::shared_ptr<orders::PossibleOrder> shot(uint32_t target, float expected, const staticmodel::RangedWeaponSpec* weapon)
{
    return std::make_shared<orders::PossibleRangedAttack>(
        std::make_shared<orders::RangedAttackOrder>(kUnit, kUnit, target, 0, weapon), expected, 0.5f, false);
}

// The destination, the attacked hex and the hex where the target stands are separate inputs, so a
// test can make them differ. charge(3, 6, kOnHex7) touches hexes 3, 6 and 7.
std::shared_ptr<orders::PossibleOrder> charge(int32_t destination, int32_t targetHex, uint32_t target)
{
    return std::make_shared<orders::PossibleCharge>(
        std::make_shared<orders::ChargeOrder>(kUnit, destination, targetHex, target), 1.0f, 1.0f, false);
}

// A melee order carries no hex, so the sort has to look up where the target stands. A target
// without a position therefore enters no hex.
std::shared_ptr<orders::PossibleOrder> melee(uint32_t target)
{
    return std::make_shared<orders::PossibleMelee>(std::make_shared<orders::MeleeOrder>(kUnit, target), 1.0f, 1.0f);
}

std::shared_ptr<orders::PossibleOrder> attackHex(int32_t hex, bool smoke = false)
{
    return std::make_shared<orders::PossibleOrder>(std::make_shared<orders::AttackHexOrder>(kUnit, hex, &cannon, smoke));
}

std::shared_ptr<orders::PossibleOrder> deploy(int32_t hex)
{
    return std::make_shared<orders::PossibleOrder>(std::make_shared<orders::DeploymentOrder>(kUnit, hex, 1));
}

// The sorted map as "hex:index" of each entry's position in the list, in map order.
std::vector<std::string> layout(const gameui::HexOrderMap& map, const orders::PossibleOrderList& list)
{
    std::vector<std::string> out;
    for (const auto& [hex, entry] : map) {
        size_t index = 0;
        while (index < list.size() && list[index] != entry)
            ++index;
        out.push_back(std::to_string(hex) + ":" + std::to_string(index));
    }
    return out;
}

// One row of the table below. An empty expected list means that no hex offers anything.
struct Case {
    const char* name;
    orders::PossibleOrderList orders;
    HexOrderChoices choices;
    std::vector<std::string> expected;
};

TEST(HexOrderSorting, EntersEachOrderAtTheHexesItsKindAndTheChoicesSay)
{
    // The defaults: no merge mode, no weapon, no load mode and no attack-hex button. Each of the
    // other choices changes a single field, so a differing layout can be put down to that field.
    HexOrderChoices plain;
    HexOrderChoices close;
    close.closeWeaponChosen = true;
    HexOrderChoices leaderMerge;
    leaderMerge.mergeMode = MergeMode::LeaderMerge;
    HexOrderChoices artillery;
    artillery.mergeMode = MergeMode::ArtilleryAttachment;
    HexOrderChoices permanent;
    permanent.mergeMode = MergeMode::PermanentMerge;
    // Load mode replaces plain moves, so hex 1 drops out and only the boarding move on hex 3
    // stays. Action points, by contrast, add the leader's join on hex 2 and keep hex 1.
    HexOrderChoices loading;
    loading.loadModeArmed = true;
    HexOrderChoices actionPoints;
    actionPoints.actionPoints = true;
    // A chosen weapon filters before any comparison: the musket's 0.5 shot is entered although the
    // cannon's 1.0 shot at the same target comes first in the list.
    HexOrderChoices withMusket;
    withMusket.rangedWeapon = &musket;
    // Automatic choice leaves one shot for the target, the one with the greater expected value. On
    // a tie the earlier in the list stays, so the result does not depend on the weapon.
    HexOrderChoices automatic;
    automatic.autoSelectRangedWeapon = true;
    HexOrderChoices armed;
    armed.attackHexButton = AttackHexButtonState::Armed;
    // Idle differs from having no button: an attack on a hex is dropped where another order
    // already uses that hex, so hex 4 keeps its move while hex 5, which is free, keeps its attack.
    HexOrderChoices idle;
    idle.attackHexButton = AttackHexButtonState::Idle;
    // Builds a fresh list with one move of each kind, where the move to hex n has index n - 1.
    // "4:3" is thus the artillery attachment on hex 4.
    const auto kinds = [] {
        return orders::PossibleOrderList{move(1), move(2, StepAction::JoinAsLeader), move(3, StepAction::Embark),
            move(4, StepAction::AttachArtillery), move(5, StepAction::Merge)};
    };
    // The order of a list matters in some rows. move(7) comes before the shot at the unit on hex 7
    // and is still left out, so targets must win over moves whatever comes first. For charge(3, 7,
    // kOnHex7) the attacked hex and the target's hex are the same, and hex 7 is entered once, not
    // twice.
    const std::vector<Case> cases{
        {"plain moves only, without a mode", kinds(), plain, {"1:0"}},
        {"a leader merge offers joins", kinds(), leaderMerge, {"2:1"}},
        {"an artillery attachment", kinds(), artillery, {"4:3"}},
        {"a permanent merge", kinds(), permanent, {"5:4"}},
        {"the load mode offers boarding instead of plain moves", kinds(), loading, {"3:2"}},
        {"action points offer a leader's join besides plain moves", kinds(), actionPoints, {"1:0", "2:1"}},
        {"charges and melees need a close weapon", {charge(3, 7, kOnHex7), melee(kOnHex7)}, plain, {}},
        {"a charge at its destination and attacked hex", {charge(3, 7, kOnHex7)}, close, {"3:0", "7:0"}},
        {"a charge also where its target stands", {charge(3, 6, kOnHex7)}, close, {"3:0", "6:0", "7:0"}},
        {"a melee at its target's hex", {melee(kOnHex7), melee(kOffMap)}, close, {"7:0"}},
        {"only the chosen weapon's shots", {shot(kOnHex7, 1.0f, &cannon), shot(kOnHex7, 0.5f, &musket)}, withMusket,
            {"7:1"}},
        {"no weapon chosen, no shots", {shot(kOnHex7, 1.0f, &cannon)}, plain, {}},
        {"automatic choice keeps the better shot", {shot(kOnHex7, 0.5f, &musket), shot(kOnHex7, 1.0f, &cannon)},
            automatic, {"7:1"}},
        {"automatic choice keeps the first of equal shots", {shot(kOnHex7, 1.0f, &musket), shot(kOnHex7, 1.0f, &cannon)},
            automatic, {"7:0"}},
        {"a target's hex is never a move destination", {move(7), shot(kOnHex7, 1.0f, &musket), move(9)}, withMusket,
            {"7:1", "9:2"}},
        {"attacks on hexes, smoke left out", {attackHex(4), attackHex(5, true)}, plain, {"4:0"}},
        {"an armed attack-hex button offers only attacks on hexes", {move(4), attackHex(5), deploy(6)}, armed,
            {"5:1"}},
        {"an idle button lets an attack on a hex give way", {move(4), attackHex(4), attackHex(5)}, idle,
            {"4:0", "5:2"}},
        {"without the button both stay", {move(4), attackHex(4)}, plain, {"4:0", "4:1"}},
        {"a deployment at its hex", {deploy(12)}, plain, {"12:0"}},
    };
    const Map map;
    for (const Case& c : cases) {
        const gameui::SortedHexOrders sorted = gameui::sortOrdersByHex(c.orders, c.choices, map.queries);
        EXPECT_EQ(layout(sorted.byHex, c.orders), c.expected) << c.name;
    }
}

// An off-map target is kept by its unit id and has no entry in the hex map.
TEST(HexOrderSorting, KeepsOffMapTargetsApartAndMarksTheHexesAroundSpanningTargets)
{
    HexOrderChoices choices;
    choices.rangedWeapon = &musket;
    choices.closeWeaponChosen = true;
    const orders::PossibleOrderList list{shot(kOffMap, 1.0f, &musket), shot(kSpanningOnHex8, 1.0f, &musket),
        melee(kOnHex7)};
    const Map map;
    const gameui::SortedHexOrders sorted = gameui::sortOrdersByHex(list, choices, map.queries);
    ASSERT_EQ(sorted.offMapTargets.size(), 1u);
    EXPECT_EQ(sorted.offMapTargets.at(kOffMap), list[0]);
    EXPECT_EQ(layout(sorted.byHex, list), (std::vector<std::string>{"7:2", "8:1"}));
    // Hex 8 is row 1, column 2. Its row gives 7 and 9, and since odd rows lie half a column to the
    // left, the rows above and below give columns 1 and 2: hexes 1, 2, 13 and 14. Hex 8 itself is
    // not marked, and hex 7 is, although it also holds the melee.
    EXPECT_EQ(sorted.spannedHexes, (std::set<int32_t>{1, 2, 7, 9, 13, 14})) << "the six hexes around hex 8";

    // A negligible shot at a spanning target marks nothing around it.
    const orders::PossibleOrderList faint{shot(kSpanningOnHex8, 0.0f, &musket)};
    EXPECT_TRUE(gameui::sortOrdersByHex(faint, choices, map.queries).spannedHexes.empty());
}

// The counts cover ranged attacks only, while worthShowing also looks at the other orders: one
// negligible shot beside a move gives 1 and 1 and is still worth showing. An empty list is not
// worth showing.
TEST(HexOrderSorting, IsWorthShowingUnlessOnlyNegligibleAttacksAreOffered)
{
    HexOrderChoices choices;
    choices.rangedWeapon = &musket;
    const Map map;
    // The last row shoots with the cannon while the musket is chosen. The shot is still counted,
    // as 1 attack and 1 negligible, so the counts are taken apart from the weapon filter.
    const struct {
        const char* name;
        orders::PossibleOrderList orders;
        bool worth;
        size_t attacks;
        size_t negligible;
    } cases[] = {
        {"nothing", {}, false, 0, 0},
        {"only negligible shots", {shot(kOnHex7, 0.0f, &musket), shot(kSpanningOnHex8, 0.0f, &musket)}, false, 2, 2},
        {"a real shot", {shot(kOnHex7, 0.0f, &musket), shot(kSpanningOnHex8, 0.4f, &musket)}, true, 2, 1},
        {"a negligible shot beside a move", {shot(kOnHex7, 0.0f, &musket), move(3)}, true, 1, 1},
        {"a negligible shot of another weapon", {shot(kOnHex7, 0.0f, &cannon)}, false, 1, 1},
    };
    for (const auto& c : cases) {
        const gameui::SortedHexOrders sorted = gameui::sortOrdersByHex(c.orders, choices, map.queries);
        EXPECT_EQ(sorted.worthShowing(), c.worth) << c.name;
        EXPECT_EQ(sorted.rangedAttacks, c.attacks) << c.name;
        EXPECT_EQ(sorted.negligibleAttacks, c.negligible) << c.name;
    }
}

} // namespace hex_order_sorting_test
