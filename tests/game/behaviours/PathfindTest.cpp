/*
 * Ticks PathfindAction on one unit and checks how it turns a move order into a route, a refusal or
 * a charge. LineSearch stands in for the real route search, so each test decides which hexes are
 * shown as reachable and which truly are. The fixture plugs it into the battle and lays out a line
 * of hexes; a test then adjusts the search, adds enemies and sets the order before it calls tick.
 * The outcome is read from the node result, the component's current order and the PathMove data,
 * which the action fills for the node that moves the unit.
 */
#include "BehaviourFixture.h"
#include "support/LogCapture.h"

#include "behaviours/NodeDataAccess.h"
#include "behaviours/PathMoveAction.h"
#include "behaviours/PathfindAction.h"
#include "behaviours/RouteSearch.h"
#include "components/CloseWeaponComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "orders/ChargeOrder.h"
#include "orders/MoveOrder.h"
#include "staticmodel/Hex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace behaviours {
namespace {

using vdl::test::BehaviourBattle;

// A search along one straight line of hexes: the shown map reaches all of them, the true one
// stops before `blockedFrom` (a hidden enemy there).
struct LineSearch final : RouteSearch {
    // Each hex costs its position in the line, and its route is the line up to and including it,
    // start hex first. The start hex gets no entry of its own. With four hexes and blockedFrom at
    // 2, the highlight map holds line[1] to line[3] at costs 1 to 3, while the true map holds
    // line[1] alone.
    std::map<int32_t, RouteNode> shortestPaths(uint32_t, int32_t startHex, bool highlight, bool) override
    {
        std::map<int32_t, RouteNode> result;
        std::vector<int32_t> route{startHex};
        for (size_t i = 1; i < line.size(); ++i) {
            if (!highlight && i >= blockedFrom)
                break;
            route.push_back(line[i]);
            result[line[i]] = RouteNode{static_cast<float>(i), highlight || noStop.count(line[i]) == 0, route};
        }
        ++searches;
        return result;
    }
    std::vector<int32_t> line;
    // Any value past the end of the line means nothing is blocked.
    size_t blockedFrom = 100;
    std::set<int32_t> noStop; // truly reachable but no place to stop (beside an enemy)
    int searches = 0;
};

class PathfindTest : public ::testing::Test {
protected:
    PathfindTest()
    {
        battle.routeSearch.use(search);
        const staticmodel::Hex* hex = battle.world->hexAt(kStart);
        // The walk stops early at the board's edge, so the line may hold fewer than four hexes;
        // the first test asserts that it has four.
        for (int i = 0; i < 4 && hex != nullptr; ++i) {
            search.line.push_back(hex->index());
            hex = hex->neighbour(kSide);
        }
        battle.unitAt(kUnit, kStart, 1);
        battle.add<components::MobilityComponent>(kUnit).movement = 2.0f;
        component = &battle.treeFor(kUnit, nullptr);
    }
    // A new action is made for every tick, so whatever must outlast the tick is found in the
    // component and not in the action.
    NodeResult tick() { return PathfindAction(0, battle.services()).tick(*component, battle.context, kUnit, 1.0f / 6.0f); }
    PathMoveActionData& moveData() { return dataByType<PathMoveActionData>(*component, NodeType::PathMove); }

    static constexpr state::EntityID kUnit = 1;
    static constexpr int32_t kStart = 8;
    static constexpr int kSide = 0;
    BehaviourBattle battle{8, 8};
    LineSearch search;
    components::BehaviourTreeComponent* component = nullptr;
};

TEST_F(PathfindTest, MoveOrderBecomesARouteAndIsConsumed)
{
    ASSERT_EQ(search.line.size(), 4u);
    component->currentOrder = std::make_shared<orders::MoveOrder>(kUnit, search.line[3]);
    EXPECT_EQ(tick(), NodeResult::Succeeded);
    ASSERT_NE(moveData().route, nullptr);
    EXPECT_EQ(*moveData().route, search.line);
    EXPECT_TRUE(moveData().overAllowance); // cost 3 against an allowance of 2
    EXPECT_EQ(component->currentOrder, nullptr);
}

TEST_F(PathfindTest, UnreachableDestinationClearsTheOrder)
{
    // Hex 63 is the last one on the board but not on the line, so even the highlight map has no
    // entry for it.
    component->currentOrder = std::make_shared<orders::MoveOrder>(kUnit, 63);
    vdl::test::LogCapture log;
    EXPECT_EQ(tick(), NodeResult::Failed);
    EXPECT_TRUE(log.contains("Could not find a highlight path to 63 for entity 1"));
    EXPECT_EQ(component->currentOrder, nullptr);
}

TEST_F(PathfindTest, UnitWithoutCloseWeaponStopsBeforeAHiddenEnemy)
{
    // The shown route still leads to line[3], but the true map ends at line[1], which allows
    // stopping; the move is therefore cut short there and still succeeds.
    search.blockedFrom = 2;
    battle.unitAt(2, search.line[2], 2);
    battle.add<components::HitPointsComponent>(2).c = 3;
    component->currentOrder = std::make_shared<orders::MoveOrder>(kUnit, search.line[3]);
    EXPECT_EQ(tick(), NodeResult::Succeeded);
    ASSERT_NE(moveData().route, nullptr);
    EXPECT_EQ(moveData().route->back(), search.line[1]);
}

// An enemy standing in the route itself leaves no hex to charge it from: the follow-up charge
// would go to hex -1, so the move is refused instead.
TEST_F(PathfindTest, FollowUpChargeToNoHexIsRefused)
{
    // The true map comes back empty, because the loop breaks at its first step.
    search.blockedFrom = 1; // nothing of the route is truly reachable
    battle.add<components::CloseWeaponComponent>(kUnit);
    battle.unitAt(2, search.line[1], 2);
    battle.add<components::HitPointsComponent>(2).c = 3;
    component->currentOrder = std::make_shared<orders::MoveOrder>(kUnit, search.line[3]);
    EXPECT_EQ(tick(), NodeResult::Failed);
    EXPECT_EQ(component->currentOrder, nullptr);
    EXPECT_EQ(moveData().route, nullptr);
    EXPECT_EQ(moveData().attackFromHex, -1);
}

TEST_F(PathfindTest, EnemyBesideTheRouteGetsAFollowUpCharge)
{
    // Only line[1] is truly reachable, and noStop rules it out as a place to end a plain move.
    search.blockedFrom = 2;
    search.noStop.insert(search.line[1]);
    battle.add<components::CloseWeaponComponent>(kUnit);
    // An enemy with a zone of control beside the second route hex, off the line itself.
    const staticmodel::Hex* second = battle.world->hexAt(search.line[1]);
    const staticmodel::Hex* beside = nullptr;
    for (int side = 0; side < 6 && beside == nullptr; ++side) {
        const staticmodel::Hex* next = second->neighbour(side);
        // Keeping the enemy more than one step from the start makes line[1], not the start hex,
        // the first route hex that touches it.
        if (next != nullptr && std::find(search.line.begin(), search.line.end(), next->index()) == search.line.end() &&
            next->distanceTo(*battle.world->hexAt(kStart)) > 1)
            beside = next;
    }
    ASSERT_NE(beside, nullptr);
    battle.unitAt(2, beside->index(), 2);
    auto& hitPoints = battle.add<components::HitPointsComponent>(2);
    hitPoints.c = 3;
    hitPoints.zoc = true;
    component->currentOrder = std::make_shared<orders::MoveOrder>(kUnit, search.line[3]);
    vdl::test::LogCapture log;
    // Failed does not mean the order was dropped here: the move order has been replaced by a
    // charge, which is left in currentOrder for a later tick.
    EXPECT_EQ(tick(), NodeResult::Failed);
    ASSERT_NE(component->currentOrder, nullptr);
    // The type must be settled before the cast below, which is unchecked.
    ASSERT_EQ(component->currentOrder->getType(), orders::OrderType::Charge);
    const auto& charge = static_cast<const orders::ChargeOrder&>(*component->currentOrder);
    EXPECT_EQ(charge.getTarget(), 2u);
    EXPECT_EQ(charge.getDestination(), search.line[1]);
    EXPECT_TRUE(log.contains("Found charge target in Fog of War: 2"));
}

} // namespace
} // namespace behaviours
