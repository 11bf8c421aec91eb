/*
 * Drives single facing and movement actions against one unit and checks what they ask for. The
 * actions do not turn or move the unit themselves: they append to the request tables, and a test
 * plays the mover by setting the direction or position between two ticks. What has to last from
 * tick to tick sits in the unit's tree component, as the current order and one data record per
 * node type, so a test can seed a route or a track there before the first tick. The final test
 * leaves the actions aside and checks the capacity of the tables.
 */
#include "BehaviourFixture.h"
#include "support/LogCapture.h"

#include "behaviours/FacingActions.h"
#include "behaviours/NodeDataAccess.h"
#include "behaviours/PathMoveAction.h"
#include "components/FacingComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoveComponent.h"
#include "orders/FaceOrder.h"
#include "orders/MeleeOrder.h"
#include "staticmodel/Hex.h"
#include "utils/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace behaviours {
namespace {

using scripting::EventTypeId;
using vdl::test::BehaviourBattle;

// The unit stands on the centre of hex 14 and faces east. Its tree component has no tree: the
// tests build the nodes themselves and tick them directly.
class FacingAndMoveTest : public ::testing::Test {
protected:
    FacingAndMoveTest()
    {
        battle.unitAt(kUnit, 14, 1);
        battle.add<components::FacingComponent>(kUnit).direction = {1.0f, 0.0f};
        auto& move = battle.add<components::MoveComponent>(kUnit);
        move.maxSpeed = 1.0f;
        move.maxAcceleration = 4.0f;
        battle.add<components::MobilityComponent>(kUnit);
        // Points into battle, which owns the component; it is fetched last, once the other
        // components have been added.
        component = &battle.treeFor(kUnit, nullptr);
    }
    // Ticks a sixth of a time unit. It neither carries out nor clears the requests, so counts add
    // up over ticks until a test clears the table.
    NodeResult tick(const BehaviourNode& node) { return node.tick(*component, battle.context, kUnit, 1.0f / 6.0f); }
    components::FacingComponent& facing() { return *battle.entities.getComponent<components::FacingComponent>(kUnit); }
    components::PositionComponent& position() { return *battle.entities.getComponent<components::PositionComponent>(kUnit); }

    static constexpr state::EntityID kUnit = 1;
    BehaviourBattle battle{8, 8};
    components::BehaviourTreeComponent* component = nullptr;
};

TEST_F(FacingAndMoveTest, FaceOrderTurnsUntilAlignedThenIsConsumed)
{
    FaceTargetAction face(0, battle.services());
    // The angle is in radians from east: a quarter turn gives the direction (cos, sin) = (0, 1),
    // hence the y of 1 expected in the request.
    component->currentOrder = std::make_shared<orders::FaceOrder>(kUnit, 1.5707964f);
    EXPECT_EQ(tick(face), NodeResult::Running);
    ASSERT_EQ(battle.requests.facingRequests.count, 1u);
    EXPECT_NEAR(battle.requests.facingRequests[0].y, 1.0f, 1e-5f);
    // The order holds the wanted angle, so it has to stay until the unit is aligned.
    EXPECT_NE(component->currentOrder, nullptr);
    facing().direction = {0.0f, 1.0f}; // the move system turned it
    EXPECT_EQ(tick(face), NodeResult::Succeeded);
    EXPECT_EQ(component->currentOrder, nullptr);
    // The data record outlives the order; with started reset, the next order is taken up as a new
    // one.
    EXPECT_FALSE(findDataByType<FaceTargetActionData>(*component, NodeType::FaceTarget)->started);
}

TEST_F(FacingAndMoveTest, MeleeTargetIsFacedAndTheOrderStaysForTheAttack)
{
    battle.unitAt(2, 15, 2);
    FaceTargetAction face(0, battle.services());
    component->currentOrder = std::make_shared<orders::MeleeOrder>(kUnit, 2u);
    const NodeResult first = tick(face);
    EXPECT_EQ(battle.countFired(EventTypeId::AttackOrdered), 1u);
    // The target may already lie straight ahead, in which case the first tick succeeds and there
    // is no request to carry out. Otherwise the test grants the requested direction and ticks
    // again.
    if (first == NodeResult::Running) {
        const auto& request = battle.requests.facingRequests[0];
        facing().direction = {request.x, request.y};
        EXPECT_EQ(tick(face), NodeResult::Succeeded);
    }
    // A finished Face order is consumed, but a melee order is still needed by the attack that
    // follows the turn.
    EXPECT_NE(component->currentOrder, nullptr);
}

// A target that is gone, or no order at all, ends the action instead of turning to stale data.
TEST_F(FacingAndMoveTest, FaceTargetEndsWithAGoneTargetOrWithoutAnOrder)
{
    FaceTargetAction face(0, battle.services());
    {
        // The capture lives in its own block, so the later one sees just the messages of the
        // second failure.
        vdl::test::LogCapture log;
        EXPECT_EQ(tick(face), NodeResult::Failed);
        EXPECT_TRUE(log.contains("FaceTargetAction: 1 lacks an order"));
        EXPECT_EQ(battle.requests.facingRequests.count, 0u);
    }
    battle.unitAt(2, 30, 2);
    component->currentOrder = std::make_shared<orders::MeleeOrder>(kUnit, 2u);
    tick(face); // started, turning towards 2
    battle.entities.destroyEntity(2, 0);
    // Drops the request of the starting tick, so that the zero count below speaks for the failing
    // tick alone.
    battle.requests.facingRequests.clear();
    vdl::test::LogCapture log;
    EXPECT_EQ(tick(face), NodeResult::Failed);
    EXPECT_TRUE(log.contains("FaceTargetAction: Target 2 lacks position component"));
    // The order goes although the action failed; kept, it would fail again on each later tick.
    EXPECT_EQ(component->currentOrder, nullptr);
    EXPECT_EQ(battle.requests.facingRequests.count, 0u);
    // The next order starts afresh.
    component->currentOrder = std::make_shared<orders::FaceOrder>(kUnit, 0.0f);
    // Angle 0 is east, where the unit still looks because no request was carried out. Success on
    // the first tick therefore shows that nothing of the lost target is left.
    EXPECT_EQ(tick(face), NodeResult::Succeeded);
}

TEST_F(FacingAndMoveTest, SetBackNeedsToBeOffTheCentre)
{
    SetBackAction back(0);
    // The unit was placed on the centre of its hex, so there is no way back to go.
    EXPECT_EQ(tick(back), NodeResult::Failed);
    position().position.x += 0.3f;
    EXPECT_EQ(tick(back), NodeResult::Succeeded);
    // SetBackAction does not drive the unit. It leaves a track in the PathMove data, here a
    // straight one as long as the offset of 0.3, for the move action to follow.
    const auto* data = findDataByType<PathMoveActionData>(*component, NodeType::PathMove);
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->track, nullptr);
    EXPECT_NEAR(data->track->length(), 0.3f, 1e-4f);
}

// An empty route has no last hex to steer to: the move fails at once and asks nothing of the unit
// (a failed root leaves the unit idle: it does not become busy, no action starts).
TEST_F(FacingAndMoveTest, EmptyRouteFailsWithoutMovingTheUnit)
{
    struct Case {
        const char* why;
        bool arrived;
    };
    for (const Case& c : {Case{"what a failed leadership test leaves behind", true},
             Case{"an empty route handed over for a move", false}}) {
        SCOPED_TRACE(c.why);
        // Both cases share one battle, so events are cleared between them. The request tables are
        // not, which makes the zero counts of the second case cover both.
        battle.fired.clear();
        PathMoveAction move(0, battle.services(), false);
        auto& data = dataByType<PathMoveActionData>(*component, NodeType::PathMove);
        data.route = std::make_unique<std::vector<int32_t>>();
        data.arrived = c.arrived;
        EXPECT_EQ(tick(move), NodeResult::Failed);
        EXPECT_EQ(data.route, nullptr) << "nothing is left to fail again";
        EXPECT_EQ(data.track, nullptr);
        EXPECT_EQ(battle.requests.moveRequests.count, 0u);
        EXPECT_EQ(battle.requests.facingRequests.count, 0u);
        EXPECT_EQ(battle.requests.pointRequests.count, 0u);
        EXPECT_EQ(battle.entities.getComponent<components::MobilityComponent>(kUnit)->moved, components::MovedThisTurn::No);
        EXPECT_EQ(battle.countFired(EventTypeId::MoveCompleted), 0u);
        EXPECT_EQ(battle.countFired(EventTypeId::EntityWillMove), 0u);
    }
}

TEST_F(FacingAndMoveTest, RouteIsDrivenToItsEndAndRecorded)
{
    const staticmodel::Hex* start = battle.world->hexAt(14);
    const staticmodel::Hex* next = start->neighbour(vdl::utils::facingFromVector({1.0f, 0.0f}));
    ASSERT_NE(next, nullptr);
    PathMoveAction move(0, battle.services(), false);
    auto& data = dataByType<PathMoveActionData>(*component, NodeType::PathMove);
    data.route = std::make_unique<std::vector<int32_t>>(std::vector<int32_t>{14, next->index()});
    // With this set, the finished move is expected to be recorded as Strategic.
    data.overAllowance = true;
    // Aligned exactly with the way to the next centre, the unit can drive off on the first tick
    // instead of turning on the spot.
    facing().direction = (next->centre() - start->centre()).getNormalized();

    EXPECT_EQ(tick(move), NodeResult::Running);
    EXPECT_EQ(battle.countFired(EventTypeId::EntityWillMove), 1u);
    ASSERT_EQ(battle.requests.moveRequests.count, 1u);
    EXPECT_GT(battle.requests.moveRequests[0].speed, 0.0f);
    ASSERT_EQ(battle.requests.facingRequests.count, 1u);

    // The move system carries it to the end; the next tick sees it there, at rest.
    position().position.x = next->centre().x;
    position().position.y = next->centre().y;
    EXPECT_EQ(tick(move), NodeResult::Succeeded);
    EXPECT_TRUE(data.arrived);
    EXPECT_EQ(data.route, nullptr);
    EXPECT_EQ(battle.entities.getComponent<components::MobilityComponent>(kUnit)->moved,
        components::MovedThisTurn::Strategic);
    EXPECT_EQ(battle.countFired(EventTypeId::ChangeHexes), 2u); // first sight of its hex, then the new one
}

TEST_F(FacingAndMoveTest, UnitFacingAwayTurnsOnTheSpotFirst)
{
    // Two hexes west while the unit faces east.
    const int west = vdl::utils::facingFromVector({-1.0f, 0.0f});
    const staticmodel::Hex* start = battle.world->hexAt(14);
    const staticmodel::Hex* first = start->neighbour(west);
    ASSERT_NE(first, nullptr);
    const staticmodel::Hex* second = first->neighbour(west);
    ASSERT_NE(second, nullptr);
    PathMoveAction move(0, battle.services(), false);
    auto& data = dataByType<PathMoveActionData>(*component, NodeType::PathMove);
    data.route = std::make_unique<std::vector<int32_t>>(std::vector<int32_t>{14, first->index(), second->index()});
    facing().direction = {1.0f, 0.0f};
    EXPECT_EQ(tick(move), NodeResult::Running);
    ASSERT_EQ(battle.requests.moveRequests.count, 1u);
    // The move request is still made, but with speed 0: the unit is held in place while it turns,
    // since the way lies behind it.
    EXPECT_EQ(battle.requests.moveRequests[0].speed, 0.0f);
    ASSERT_EQ(battle.requests.facingRequests.count, 1u);
    EXPECT_LT(battle.requests.facingRequests[0].x, 0.0f); // asked to turn west
}

TEST_F(FacingAndMoveTest, ShortTrackIsPushedStraight)
{
    PathMoveAction move(0, battle.services(), false);
    auto& data = dataByType<PathMoveActionData>(*component, NodeType::PathMove);
    const ax::Vec2 at{position().position.x, position().position.y};
    data.track = PathTrack::line(at, at + ax::Vec2{0.4f, 0.0f});
    // There is no route here from which the end could be taken, so it is set to match the track.
    data.trackEnd = data.track->endPoint();
    EXPECT_EQ(tick(move), NodeResult::Running);
    // A track of 0.4 is covered by a point request, without turning the unit.
    EXPECT_EQ(battle.requests.pointRequests.count, 1u);
    EXPECT_EQ(battle.requests.facingRequests.count, 0u);
}

TEST(RequestTables, AppendsAreDroppedPastTwoHundredFiftySix)
{
    RequestTables tables;
    for (uint32_t i = 0; i < 256; ++i)
        EXPECT_TRUE(tables.facingRequests.append({i, 1.0f, 0.0f, 1.0f}));
    // Entities 0 to 255 fill the table. The next append returns false and changes nothing: the
    // last entry is still 255, not 999.
    EXPECT_FALSE(tables.facingRequests.append({999, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(tables.facingRequests.count, 256u);
    EXPECT_EQ(tables.facingRequests[255].entity, 255u);
    tables.clearMovementAndFire();
    EXPECT_EQ(tables.facingRequests.count, 0u);
}

} // namespace
} // namespace behaviours
