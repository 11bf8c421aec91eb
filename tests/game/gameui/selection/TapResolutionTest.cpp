// What a tap on a hex resolves to: the order issued or previewed, the charges offered, the unit
// selected or turned, or nothing, from the in-game UI's order maps and the answers of the map.
#include "gameui/selection/TapResolution.h"

#include "components/PositionComponent.h"
#include "game/gameui/PortStubs.h"
#include "game/gameui/QueriesFixture.h"
#include "orders/OffMapEntities.h"
#include "game/gameui/selection/SelectionFakes.h"
#include "gameui/combat/OrderPreview.h"
#include "orders/AttackHexOrder.h"
#include "orders/ChargeOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/MoveOrder.h"
#include "orders/RangedAttackOrder.h"
#include "staticmodel/WeaponSpec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tap_resolution_test {

using gameui::TapAction;

constexpr uint32_t kUnit = 1;
constexpr uint32_t kEnemy = 30;       // stands on hex 7
constexpr uint32_t kJoinedEnemy = 31; // a leader joined to kEnemy, on hex 7
constexpr uint32_t kBigEnemy = 32;    // stands on hex 8 and spans its neighbours

// Answers the map's, the battle's and the preview pane's part of a tap.
struct Ports final : gameui_test::MapQueriesStubs, gameui_test::TurnStateStubs, gameui_test::TurnHudStubs {
    bool spansNeighbours(uint32_t entity) const override { return entity == kBigEnemy; }
    // Hex 9 stands for a neighbour the unit on hex 8 reaches into, so a tap there can be
    // redirected to 8. For other hexes, 8 itself included, -1 means no unit spans into it.
    int32_t spanningUnitHex(int32_t hex) const override { return hex == 9 ? 8 : -1; }
    bool isWalking(uint32_t unit) const override { return walking && unit == kUnit; }
    // The path's length is what the tests use, as the entries are null and must not be
    // dereferenced. Counting from hex 1, a charge to 2 takes |2-1|+1 = 2 steps and one to 5 takes
    // 5, which makes the first the shorter; one to 4 gives the 4 steps expected of the offered
    // path.
    std::vector<const staticmodel::Hex*> chargePath(uint32_t, int32_t destination) const override
    {
        // One step per hex between the hexes' numbers stands in for the route.
        const int32_t length = std::abs(destination - 1) + 1;
        return std::vector<const staticmodel::Hex*>(static_cast<size_t>(length), nullptr);
    }
    // The enemy and its joined leader both stand on hex 7, so this answer alone cannot tell them
    // apart; `isJoined` does.
    bool isUnitInHex(int32_t hex, uint32_t unit) const override
    {
        return hex == 7 && (unit == kEnemy || unit == kJoinedEnemy);
    }
    bool isJoined(uint32_t unit) const override { return unit == kJoinedEnemy; }
    bool holdsAnotherOfItsSide(int32_t hex, uint32_t unit) const override { return unit == kUnit && friends.count(hex) != 0; }
    bool isSeen(int32_t hex) const override { return seen.count(hex) != 0; }
    // Records the selection it is told before it answers, so a test can check what was passed on
    // as well as the unit returned. A hex without an entry in `tops` is empty and gives -1.
    int32_t stackTop(int32_t hex, int32_t selected) override
    {
        stackAsked.push_back(selected);
        const auto found = tops.find(hex);
        return found != tops.end() ? found->second : -1;
    }
    bool selectToFace(int32_t) override { return mayFace; }
    bool maySelect(int32_t) const override { return playing; }
    bool hasPane() const override { return true; }
    // The order is recorded even when the pane refuses it, which lets a test tell "asked and
    // refused" from "never asked". The answer decides between a preview (true) and issuing the
    // order (false).
    bool showInPane(const std::shared_ptr<orders::Order>& order) override
    {
        previewAsked.push_back(order);
        return previews;
    }

    bool walking = false;
    std::set<int32_t> friends; // hexes where another unit of kUnit's side stands
    // Sight and occupation are set apart: a test that puts a unit on another hex through `tops`
    // must also add that hex here, or the unit stays hidden from the tap.
    std::set<int32_t> seen{2, 7};
    std::map<int32_t, int32_t> tops{{2, 40}, {7, static_cast<int32_t>(kEnemy)}};
    bool mayFace = true;
    bool playing = true;
    bool previews = false;
    std::vector<int32_t> stackAsked;
    std::vector<std::shared_ptr<orders::Order>> previewAsked;
};

// Orders are given the addresses of these two weapons, so they stand at namespace scope and
// outlive the orders of any test. They differ in `indirectFire`, by which the choice between two
// attacks on a hex is checked.
staticmodel::RangedWeaponSpec directGun;
staticmodel::RangedWeaponSpec howitzer = [] {
    staticmodel::RangedWeaponSpec spec;
    spec.indirectFire = staticmodel::IndirectFireMode::OverEverything;
    return spec;
}();

std::shared_ptr<orders::PossibleOrder> move(int32_t hex)
{
    return std::make_shared<orders::PossibleMove>(std::make_shared<orders::MoveOrder>(kUnit, hex),
        orders::Allowance::Within, orders::FireAfterMove::Kept, 0);
}
// `expected` is the one figure the tests vary: 0 makes a shot negligible, so that it counts only
// while the analysis may show it, and 1 makes it an ordinary attack.
std::shared_ptr<orders::PossibleOrder> shot(uint32_t target, float expected)
{
    return std::make_shared<orders::PossibleRangedAttack>(
        std::make_shared<orders::RangedAttackOrder>(kUnit, kUnit, target, 0, &directGun), expected, 0.5f, false);
}
std::shared_ptr<orders::PossibleOrder> charge(int32_t destination, int32_t targetHex, uint32_t target)
{
    return std::make_shared<orders::PossibleCharge>(
        std::make_shared<orders::ChargeOrder>(kUnit, destination, targetHex, target), 1.0f, 1.0f, false);
}
std::shared_ptr<orders::PossibleOrder> melee(uint32_t target)
{
    return std::make_shared<orders::PossibleMelee>(std::make_shared<orders::MeleeOrder>(kUnit, target), 1.0f, 1.0f);
}
std::shared_ptr<orders::PossibleOrder> attackHex(int32_t hex, const staticmodel::RangedWeaponSpec* weapon)
{
    return std::make_shared<orders::PossibleOrder>(std::make_shared<orders::AttackHexOrder>(kUnit, hex, weapon, false));
}

// One tap's whole surroundings, with nothing on offer at first. The order of the members matters:
// `map` holds a reference to `drawn`, and `preview` is built from `ports`, `store` and `map`, so
// those must be declared before it. As the members refer to one another, a copy would still point
// into the original.
struct Tap {
    gameui::HexOrderMap orders;
    std::map<int32_t, std::shared_ptr<orders::Order>> charges;
    Ports ports;
    gameui_test::Screen drawn;
    gameui_test::RecordingPreview map{drawn};
    // The preview's queries, which a tap's resolution never reaches.
    gameui_test::QueriesFixture store;
    // The pane the preview asks is the one of `ports`, not that of `map`, so its answers are set
    // by `ports.previews` and its questions are found in `ports.previewAsked`.
    gameui::OrderPreview preview{ports, ports.requests, store.queries, map};

    // Resolves one tap on the orders and charges as they stand now; nothing is carried over from
    // one call to the next, so a test passes in itself what an earlier tap left (`previewed`,
    // `stackOffered`). The selected unit is told as 5, while the orders are those of `kUnit`.
    gameui::TapOutcome at(int32_t hex, bool longPress = false, std::shared_ptr<orders::Order> previewed = nullptr,
        bool analysis = false, int32_t stackOffered = -1)
    {
        gameui::TapState state{hex, longPress, orders, charges, std::move(previewed), analysis, 5, -1, -1, stackOffered};
        // The walk's destination is the tapped hex itself, so any tap made while `walking` is set
        // repeats the walk.
        if (ports.walking) {
            state.walkingUnit = static_cast<int32_t>(kUnit);
            state.walkDestination = hex;
        }
        return gameui::resolveTap(state, {ports, ports, preview});
    }
};

// A move onto a hex where another unit of the mover's side stands makes a stack: the first tap
// only shows it, a second tap on that hex moves; the offer of another hex does not count.
TEST(TapResolution, AMoveOntoAFriendIsShownBeforeItIsMade)
{
    Tap tap;
    const auto ontoFriend = move(3);
    const auto empty = move(4);
    tap.orders.emplace(3, ontoFriend);
    tap.orders.emplace(4, empty);
    // Only hex 3 holds a friend; hex 4 stays free and serves as the control for the same kind of
    // order.
    tap.ports.friends = {3};
    gameui::TapOutcome out = tap.at(3);
    EXPECT_EQ(out.action, TapAction::OfferStack);
    EXPECT_EQ(out.order, ontoFriend->order);
    EXPECT_EQ(out.hex, 3);
    EXPECT_TRUE(tap.ports.previewAsked.empty()) << "nothing previewed or issued yet";
    // The offered stack is hex 4 while the tap is on 3, so the tap counts as a first one and
    // offers the stack again.
    EXPECT_EQ(tap.at(3, false, nullptr, false, 4).action, TapAction::OfferStack) << "offered elsewhere";
    out = tap.at(3, false, nullptr, false, 3);
    EXPECT_EQ(out.action, TapAction::Issue) << "the second tap on the stack moves";
    EXPECT_EQ(out.order, ontoFriend->order);
    EXPECT_EQ(tap.at(4).action, TapAction::Issue) << "a hex with no friend moves at once";
}

// The same single move on hex 3 is tapped four times, with one condition changed at a time: the
// pane refuses it (issued), the pane takes it (previewed), an attack is already previewed
// (dropped), and the move itself is already previewed (issued).
TEST(TapResolution, AHexWithOneOrderIssuesItUnlessTheAnalysisTakesItOrAnotherIsPreviewed)
{
    Tap tap;
    const auto walk = move(3);
    tap.orders.emplace(3, walk);
    gameui::TapOutcome out = tap.at(3);
    EXPECT_EQ(out.action, TapAction::Issue);
    EXPECT_EQ(out.order, walk->order);
    EXPECT_EQ(out.hex, 3);
    // Checked before the later taps, because the record keeps growing with each order the pane is
    // asked to show.
    ASSERT_EQ(tap.ports.previewAsked.size(), 1u) << "the analysis is offered the order first";

    tap.ports.previews = true;
    out = tap.at(3);
    EXPECT_EQ(out.action, TapAction::Preview);
    EXPECT_EQ(out.order, walk->order);

    tap.ports.previews = false;
    out = tap.at(3, false, shot(kEnemy, 1.0f)->order);
    EXPECT_EQ(out.action, TapAction::Deselect) << "a tap beside the previewed attack drops it";
    // A new order with the same unit and hex, not `walk->order` itself: the previewed order must
    // be recognised by something other than its pointer.
    out = tap.at(3, false, std::make_shared<orders::MoveOrder>(kUnit, 3));
    EXPECT_EQ(out.action, TapAction::Issue) << "a tap on the previewed order confirms it";
}

// With no orders on the map, the outcome depends on sight, the hex's top unit and the two
// permissions. The outcome names the unit even when the action is None, so 40 is expected where
// selecting is forbidden, too.
TEST(TapResolution, AHexWithoutAnOrderSelectsOrTurnsItsTopUnit)
{
    const struct {
        const char* name;
        int32_t hex;
        bool longPress;
        bool mayFace;
        bool playing;
        TapAction action;
        int32_t unit;
    } cases[] = {
        {"a tap selects the top unit", 2, false, true, true, TapAction::Select, 40},
        {"not while the turn forbids it", 2, false, true, false, TapAction::None, 40},
        {"a long press turns it", 2, true, true, true, TapAction::Face, 40},
        {"a long press on a unit that may not face selects it", 2, true, false, true, TapAction::Select, 40},
        {"a long press while the turn forbids selecting", 2, true, false, false, TapAction::None, 40},
        {"an empty hex the player sees", 4, false, true, true, TapAction::Deselect, -1},
        {"a hex out of sight hides its units", 5, false, true, true, TapAction::Deselect, -1},
    };
    for (const auto& c : cases) {
        Tap tap;
        // Hex 5 holds a unit but is not in `seen`. Without this unit, the -1 expected there would
        // not show that the unit was hidden.
        tap.ports.tops[5] = 41;
        tap.ports.mayFace = c.mayFace;
        tap.ports.playing = c.playing;
        const gameui::TapOutcome out = tap.at(c.hex, c.longPress);
        EXPECT_EQ(out.action, c.action) << c.name;
        EXPECT_EQ(out.unit, c.unit) << c.name;
        EXPECT_FALSE(out.offer) << c.name;
    }
    // A fresh tap, so that the record holds this one question; the 5 is the selection that `at`
    // passes in.
    Tap tap;
    tap.at(2);
    EXPECT_EQ(tap.ports.stackAsked, std::vector<int32_t>{5}) << "the stack is told the selection, to turn past it";
}

// The top unit of hex 7 is `kEnemy` and the hex is seen, so a shot that does not count leaves a
// plain tap on that unit, which selects it.
TEST(TapResolution, NegligibleShotsCountOnlyWhileTheAnalysisMayShowThem)
{
    Tap tap;
    const auto faint = shot(kEnemy, 0.0f);
    tap.orders.emplace(7, faint);
    EXPECT_EQ(tap.at(7).action, TapAction::Select) << "without the analysis the enemy is selected";
    const gameui::TapOutcome out = tap.at(7, false, nullptr, true);
    EXPECT_EQ(out.action, TapAction::Issue);
    EXPECT_EQ(out.order, faint->order);
    // The previewed attack is aimed at another unit, so the faint shot is left out even with the
    // analysis on. The tap selects instead of deselecting, as it does on hex 3 above, because a
    // unit stands on hex 7.
    EXPECT_EQ(tap.at(7, false, shot(kBigEnemy, 1.0f)->order, true).action, TapAction::Select)
        << "not while another attack is previewed";
}

// `orders` can hold several orders under one hex. The cases enter the expected order after others,
// so taking the first entry would fail: the melee follows a move, the short charge comes last and
// the direct attack follows the indirect one.
TEST(TapResolution, OrdersOfMixedKindsGiveOneOrOfferTheCharges)
{
    const auto walk = move(7);
    const auto hit = melee(kEnemy);
    const auto hitJoined = melee(kJoinedEnemy);
    // By `chargePath` this one is 5 steps long and the next 2, so the choice between them rests on
    // the path, both having the same target on hex 7.
    const auto longCharge = charge(5, 7, kEnemy);
    const auto shortCharge = charge(2, 7, kEnemy);
    const auto direct = attackHex(7, &directGun);
    const auto indirect = attackHex(7, &howitzer);
    const struct {
        const char* name;
        std::vector<std::shared_ptr<orders::PossibleOrder>> entered;
        std::shared_ptr<orders::PossibleOrder> expected; // null: none
        TapAction action;
    } cases[] = {
        {"a melee on a unit that is not joined", {walk, hit}, hit, TapAction::Issue},
        {"no melee on a joined unit: the top unit", {walk, hitJoined}, nullptr, TapAction::Select},
        {"the shortest charge onto the hex's unit", {longCharge, walk, shortCharge}, shortCharge, TapAction::Issue},
        {"only attacks on the hex: the direct-fire one", {indirect, direct}, direct, TapAction::Issue},
        {"only indirect fire: none", {indirect, attackHex(7, &howitzer)}, nullptr, TapAction::Select},
    };
    for (const auto& c : cases) {
        Tap tap;
        for (const auto& entry : c.entered)
            tap.orders.emplace(7, entry);
        const gameui::TapOutcome out = tap.at(7);
        EXPECT_EQ(out.action, c.action) << c.name;
        // A null `expected` asks for an outcome without an order, not merely one whose order goes
        // unchecked.
        EXPECT_EQ(out.order, c.expected ? c.expected->order : nullptr) << c.name;
        EXPECT_TRUE(out.chargeChoicesDropped) << c.name;
    }

    // Charges that end on the tapped hex and attack two hexes are offered, whatever the top unit.
    Tap tap;
    // Both charges end on hex 4 and are entered under it, but they attack 7 and 8. The offer is
    // keyed by the attacked hex, since the shared destination could not tell them apart.
    const auto north = charge(4, 7, kEnemy);
    const auto south = charge(4, 8, kBigEnemy);
    tap.orders.emplace(4, north);
    tap.orders.emplace(4, south);
    // Hex 4 must be seen for the unit put there further down to be found; for the first tap it is
    // still empty, so the offer is the whole outcome.
    tap.ports.seen.insert(4);
    gameui::TapOutcome out = tap.at(4);
    EXPECT_EQ(out.action, TapAction::OfferCharges);
    ASSERT_TRUE(out.offer);
    EXPECT_EQ(out.offer->charges, (std::map<int32_t, std::shared_ptr<orders::Order>>{{7, north->order}, {8, south->order}}));
    EXPECT_EQ(out.offer->attackedHexes, (std::set<int32_t>{7, 8}));
    EXPECT_EQ(out.offer->path.size(), 4u);
    EXPECT_FALSE(out.chargeChoicesDropped);
    tap.ports.tops[4] = 42;
    out = tap.at(4);
    EXPECT_EQ(out.action, TapAction::Select) << "a unit on the hex is selected with the offer shown";
    EXPECT_TRUE(out.offer);

    // The next tap on an attacked hex chooses its charge.
    tap.charges = out.offer->charges;
    // The south charge is now entered under 8, the hex it attacks, and no longer under 4, where it
    // ends. `charges` holds the choices of the first tap, as the caller would keep them.
    tap.orders.clear();
    tap.orders.emplace(8, south);
    out = tap.at(8);
    EXPECT_EQ(out.action, TapAction::Issue);
    EXPECT_EQ(out.order, south->order);
}

// The orders on hex 9 grow step by step: with none, and then with just a shot at the spanning
// unit, the tap goes to hex 8. The move is an order of the hex's own, so the tap stays on 9, where
// two orders of different kinds and no unit leave nothing to issue or select.
TEST(TapResolution, ATapBesideASpanningUnitReachesItUnlessTheHexOffersItsOwnOrder)
{
    const auto shotAtBig = shot(kBigEnemy, 1.0f);
    Tap tap;
    tap.orders.emplace(8, shotAtBig);
    gameui::TapOutcome out = tap.at(9);
    EXPECT_EQ(out.hex, 8);
    EXPECT_EQ(out.order, shotAtBig->order);

    tap.orders.emplace(9, shot(kBigEnemy, 1.0f));
    EXPECT_EQ(tap.at(9).hex, 8) << "a shot at the spanning unit itself still reaches it";

    const auto walk = move(9);
    tap.orders.emplace(9, walk);
    out = tap.at(9);
    EXPECT_EQ(out.hex, 9);
    EXPECT_EQ(out.action, TapAction::Deselect) << "a move and a shot on the hex: neither is the only order";
}

// The move on hex 3 would be issued at once if the unit were not walking. The empty record shows
// that the tap ends before the pane is asked.
TEST(TapResolution, ASecondTapOnAWalksDestinationDoesNothing)
{
    Tap tap;
    tap.orders.emplace(3, move(3));
    tap.ports.walking = true;
    const gameui::TapOutcome out = tap.at(3);
    EXPECT_TRUE(out.walkRepeated);
    EXPECT_EQ(out.action, TapAction::None);
    EXPECT_TRUE(tap.ports.previewAsked.empty());
}

} // namespace tap_resolution_test

namespace tap_resolution_test {

// Off the map: the targets stand at x = 0 (kEnemy, shot at) and x = 1 (kBigEnemy, only charged);
// the off-map units 40 and 41 stand at x = 3 and x = 3.5, 50 has no position record.
struct OffMap final : gameui_test::QueriesFixture, orders::OffMapEntities {
    OffMap()
    {
        // Unit 41 is placed before 40, so an answer of 40 where both are within reach does not
        // simply follow the order of placing.
        for (uint32_t unit : {41u, 40u, 50u})
            placeOffMap(unit, 1);
        // Unit 50 is left out on purpose and gets no position. All the others share y = -2 with
        // the taps of the test, so their distance is the difference in x alone.
        const std::map<uint32_t, float> xs{{kEnemy, 0.0f}, {kBigEnemy, 1.0f}, {40, 3.0f}, {41, 3.5f}};
        for (const auto& [unit, x] : xs)
            battle.add<components::PositionComponent>(unit).position = ax::Vec3(x, -2.0f, 0.0f);
    }
    bool isOffMapEntity(uint32_t entity) const override { return entity >= 40 && entity <= 50; }

    // Built before the constructor's body places the units, so it has to read the store when
    // asked. It also keeps to this object as its source of off-map units, so an `OffMap` should
    // not be copied.
    gameui::BattleQueries units{services, this};
};

TEST(TapResolution, ATapOffTheHexesFiresAtATargetWithinReachElseSelectsAnOffMapUnit)
{
    std::map<uint32_t, std::shared_ptr<orders::PossibleOrder>> targets{
        {kEnemy, shot(kEnemy, 1.0f)}, {kBigEnemy, charge(4, 8, kBigEnemy)}};
    const struct {
        float x;
        bool fires;
        int32_t selects;
        const char* why;
    } cases[] = {
        {0.0f, true, -1, "on the shot's target"},
        {0.57f, true, -1, "just within half a hex of it"},
        {-0.58f, false, -1, "just beyond half a hex: nothing"},
        {1.0f, false, -1, "a target only charged is not fired at"},
        {3.2f, false, 40, "the first off-map unit within reach, by id"},
        {3.9f, false, 41, "the next unit when the first is beyond reach"},
        {6.0f, false, -1, "a unit without a position is never reached"},
    };
    // One map serves all the cases, as it is const and a tap only reads it.
    const OffMap map;
    for (const auto& c : cases) {
        const gameui::OffMapTap tap = gameui::resolveOffMapTap(ax::Vec2(c.x, -2.0f), targets, map.units);
        EXPECT_EQ(tap.attack != nullptr, c.fires) << c.why;
        if (c.fires)
            EXPECT_EQ(tap.attack, targets.at(kEnemy)->order) << c.why;
        EXPECT_EQ(tap.unit, c.selects) << c.why;
    }
    EXPECT_EQ(gameui::resolveOffMapTap(ax::Vec2(3.2f, -2.0f), {}, map.units).unit, 40) << "no targets: units still reached";
}

} // namespace tap_resolution_test
