// An aircraft's tree flies its Move orders (straight from the route's first hex to its last) and its
// holding patterns (through every waypoint), takes off to its flight altitude, and lands or hovers
// at the end as its mobility says.
#include "game/behaviours/ActionFixture.h"

#include "behaviours/FlightActions.h"
#include "behaviours/NodeDataAccess.h"
#include "components/CloseWeaponComponent.h"
#include "orders/MoveOrder.h"
#include "orders/PathMoveOrder.h"
#include "staticmodel/WeaponSpec.h"
#include "support/Sides.h"

#include <gtest/gtest.h>

namespace behaviours {
namespace {

using scripting::EventTypeId;
using vdl::test::ActionBattle;

constexpr state::EntityID kPlane = 40;
using vdl::test::kBlue;

TEST(FlightTest, MoveOrdersAreFlownStraightToTheLastHexThenLandOrHover)
{
    // Row 3 runs east over the hill (37 is two levels up); the route the search gives wanders but
    // the flight goes straight.
    const std::vector<int32_t> route{31, 22, 23, 34, 35, 36, 37};
    struct Case {
        const char* why;
        bool followsGround;
        bool lands;
    };
    const Case cases[] = {
        {"lands on the hill top", true, true},
        {"hovers above the hill top at its altitude", true, false},
        {"hovers at its absolute altitude whatever the ground", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ActionBattle battle;
        battle.aircraft(kPlane, 31, kBlue);
        auto& mobility = *battle.entities.getComponent<components::MobilityComponent>(kPlane);
        mobility.da = 4;
        mobility.aa = c.followsGround;
        mobility.al = c.lands;
        const float altitude = 4.0f * battle.mod().getHillHeight();
        battle.routes.add(route);
        battle.give(kPlane, battle.tree("aircraft"));
        battle.order(kPlane, std::make_shared<orders::MoveOrder>(kPlane, 37));

        // The first tick finds the route, puts the unit at its flight altitude and heads east.
        ASSERT_EQ(battle.tick(kPlane), NodeResult::Running);
        EXPECT_FALSE(battle.treeOf(kPlane).currentOrder);
        const auto* data = findDataByType<PathFlyActionData>(battle.treeOf(kPlane), NodeType::PathFly);
        ASSERT_NE(data, nullptr);
        ASSERT_TRUE(data->track);
        EXPECT_NEAR(data->track->endPoint().distance(battle.centre(37)), 0.0f, 1e-4f);
        EXPECT_NEAR(battle.where(kPlane).z,
            c.followsGround ? battle.groundAt(battle.centre(31)) + altitude : altitude, 1e-4f);
        ASSERT_EQ(battle.requests.moveRequests.count, 1u);
        EXPECT_EQ(battle.requests.climbRequests.count, 1u);
        battle.moveStep();

        ASSERT_EQ(battle.runUntilDone(kPlane), NodeResult::Succeeded);
        const ax::Vec3 at = battle.where(kPlane);
        EXPECT_LT(ax::Vec2(at.x, at.y).distance(battle.centre(37)), 0.2f);
        const float ground = battle.groundAt({at.x, at.y});
        const float expected = c.lands ? ground : c.followsGround ? ground + altitude : altitude;
        EXPECT_NEAR(at.z, expected, 0.05f);
        EXPECT_EQ(mobility.moved, components::MovedThisTurn::Normal);
        EXPECT_EQ(battle.firedOf(EventTypeId::MoveCompleted).size(), 1u);
        // Straight along row 3: never over the route's detour through row 2. A unit that lands
        // enters its hex once more from the air (-1) when it touches down.
        std::vector<int32_t> entered{32, 33, 34, 35, 36, 37};
        if (c.lands)
            entered.push_back(37);
        EXPECT_EQ(battle.hexesEntered(kPlane), entered);
        EXPECT_EQ(battle.firedOf(EventTypeId::ChangeHexes).back().signedAt(1), c.lands ? -1 : 36);
        // Once at rest the flying node completes again at each tick.
        const BehaviourNode& fly =
            *(*(*behaviours::treeOf(battle.treeOf(kPlane))->getRoot()->children())[0]->children())[2];
        ASSERT_EQ(fly.type(), NodeType::PathFly);
        EXPECT_EQ(fly.tick(battle.treeOf(kPlane), battle.context, kPlane, ActionBattle::kStep), NodeResult::Succeeded);
        EXPECT_EQ(battle.firedOf(EventTypeId::MoveCompleted).size(), 2u);
    }
}

TEST(FlightTest, TakeOffClimbsSlowlyBeforeTheCruise)
{
    ActionBattle battle;
    battle.aircraft(kPlane, 41, kBlue);
    auto& mobility = *battle.entities.getComponent<components::MobilityComponent>(kPlane);
    mobility.da = 0; // a helicopter flying at 0.3 above the ground, given as an absolute height
    mobility.al = true;
    battle.give(kPlane, battle.tree("aircraft"));
    battle.order(kPlane, std::make_shared<orders::PathMoveOrder>(
                             kPlane, std::vector<orders::Waypoint>{{44, 0}}));
    ASSERT_EQ(battle.tick(kPlane), NodeResult::Running);
    // Below 0.5 above the ground: a climb of 20 and a tenth of the top speed.
    ASSERT_EQ(battle.requests.climbRequests.count, 1u);
    EXPECT_FLOAT_EQ(battle.requests.climbRequests[0].speed, 20.0f);
    ASSERT_EQ(battle.requests.moveRequests.count, 1u);
    EXPECT_FLOAT_EQ(battle.requests.moveRequests[0].speed, 0.2f);
    const auto& data = *findDataByType<PathFlyActionData>(battle.treeOf(kPlane), NodeType::PathFly);
    EXPECT_EQ(data.phase, PathFlyActionData::kTakeOff);
    battle.moveStep();
    int steps = 0;
    while (battle.heightAboveGround(kPlane) < 0.5f && steps++ < 50) {
        battle.tick(kPlane);
        battle.moveStep();
    }
    battle.tick(kPlane);
    EXPECT_EQ(data.phase, PathFlyActionData::kCruise);
}

TEST(FlightTest, HoldingPatternsFollowTheirWaypoints)
{
    ActionBattle battle;
    battle.aircraft(kPlane, 22, kBlue);
    auto& mobility = *battle.entities.getComponent<components::MobilityComponent>(kPlane);
    mobility.da = 2;
    mobility.aa = true;
    battle.give(kPlane, battle.tree("aircraft"));
    // A repeated waypoint and one off the map cannot be flown through and are left out.
    battle.order(kPlane, std::make_shared<orders::PathMoveOrder>(kPlane,
                             std::vector<orders::Waypoint>{{23, 0}, {23, 0}, {24, 0}, {500, 0}, {34, 0}, {44, 0}}));
    ASSERT_EQ(battle.tick(kPlane), NodeResult::Running);
    EXPECT_FALSE(battle.treeOf(kPlane).currentOrder); // taken at once
    const auto& data = *findDataByType<PathFlyActionData>(battle.treeOf(kPlane), NodeType::PathFly);
    ASSERT_TRUE(data.route);
    EXPECT_EQ(*data.route, (std::vector<int32_t>{22, 23, 24, 34, 44}));
    battle.moveStep();
    ASSERT_EQ(battle.runUntilDone(kPlane), NodeResult::Succeeded);
    // Along the waypoints, not straight from the first hex to the last; the bend at 24 is rounded
    // between the half-way points on either side of it, so the unit cuts across its corner.
    EXPECT_EQ(battle.hexesEntered(kPlane), (std::vector<int32_t>{23, 34, 44}));
    const ax::Vec3 at = battle.where(kPlane);
    EXPECT_LT(ax::Vec2(at.x, at.y).distance(battle.centre(44)), 0.2f);
}

TEST(FlightTest, TouchingDownOnAMinefieldSetsItOff)
{
    ActionBattle battle;
    staticmodel::WeaponSpec mines;
    mines.name = "mines";
    mines.minefield = true;
    constexpr state::EntityID kMines = 60;
    battle.placeAt(kMines, 45);
    battle.add<components::CloseWeaponComponent>(kMines).weapon = &mines;
    battle.aircraft(kPlane, 41, kBlue);
    auto& mobility = *battle.entities.getComponent<components::MobilityComponent>(kPlane);
    mobility.da = 2;
    mobility.aa = true;
    mobility.al = true;
    battle.routes.add({41, 42, 43, 44, 45});
    battle.give(kPlane, battle.tree("aircraft"));
    battle.order(kPlane, std::make_shared<orders::MoveOrder>(kPlane, 45));
    bool triggered = false;
    NodeResult result = NodeResult::Running;
    for (int step = 0; step < 3000 && result == NodeResult::Running; ++step) {
        result = battle.tick(kPlane);
        for (const auto& request : battle.requests.closeAttackRequests) {
            EXPECT_EQ(request.attacker, kMines);
            EXPECT_EQ(request.defender, kPlane);
            EXPECT_EQ(request.weapon, &mines);
            EXPECT_LT(battle.heightAboveGround(kPlane), 1e-6f) << "only on touching down";
            triggered = true;
        }
        battle.requests.closeAttackRequests.clear();
        battle.moveStep();
    }
    EXPECT_EQ(result, NodeResult::Succeeded);
    EXPECT_TRUE(triggered);
}

TEST(FlightTest, AUnitWithoutMotionCannotFly)
{
    ActionBattle battle;
    battle.placeAt(kPlane, 41);
    battle.give(kPlane, battle.tree("aircraft"));
    battle.order(kPlane, std::make_shared<orders::PathMoveOrder>(kPlane, std::vector<orders::Waypoint>{{44, 0}}));
    vdl::test::LogCapture log;
    EXPECT_EQ(battle.tick(kPlane), NodeResult::Failed);
    EXPECT_TRUE(log.contains("Not all necessary components exist when moving 40"));
}

} // namespace
} // namespace behaviours
