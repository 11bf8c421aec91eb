// The order dispatcher: its refusals and log lines, the action-point charge, the finished marks,
// the listeners in order, the camera hold, and one completion call per order.
#include "OrdersFixture.h"
#include "components/MobilityComponent.h"
#include "core/AccelerationControl.h"
#include "core/PlayerRoster.h"
#include "support/LogCapture.h"
#include "orders/AIAccelerator.h"
#include "orders/AttackHexOrder.h"
#include "orders/CameraControl.h"
#include "orders/ForceMarchRollOrder.h"
#include "orders/MoveOrder.h"
#include "orders/OrderDispatcher.h"
#include "orders/SideOrders.h"
#include "support/Sides.h"

#include <gtest/gtest.h>

namespace {

using namespace orders;

using vdl::test::kBlue;
using vdl::test::kRed;

// A camera that shows the hexes of the first `visibleRows` rows and pans in `panSteps` updates.
struct Camera final : CameraControl {
    // Only y counts. With the default of 3 rows the limit is 2.5, so hexes in row 1 are on screen
    // and those in row 8 are not.
    bool isPointVisible(ax::Vec2 point) const override { return point.y < visibleRows - 0.5f; }
    ax::Vec2 fitPointsInView(const std::vector<ax::Vec2>& points, float margin) const override
    {
        // The arguments are kept so that a test can check what the dispatcher asked for. The
        // method is const, hence the mutable fields, and the list must not be empty because its
        // last point is returned.
        fitted = points;
        lastMargin = margin;
        return points.back();
    }
    void startPan(uint32_t side, ax::Vec2) override
    {
        pannedFor.push_back(side);
        // Nothing in this class ends a pan: it lasts until the test sets panning to false, however
        // often the dispatcher is updated.
        panning = true;
    }
    bool isPanning() const override { return panning; }

    float visibleRows = 3.0f;
    bool panning = false;
    std::vector<uint32_t> pannedFor;
    mutable std::vector<ax::Vec2> fitted;
    mutable float lastMargin = 0.0f;
};

// The map is 6 hexes wide and 10 high, so hex n lies in row n / 6: the red unit on hex 8 is in row
// 1, and hex 50 is in row 8. No camera is set here, so these tests run without the hold.
struct Dispatching : ::testing::Test {
    Dispatching()
    {
        fixture.unit(10, 0, kBlue);
        fixture.unit(11, 1, kBlue);
        fixture.unit(20, 8, kRed);
        // Gives the turn counter a tree to receive orders; an entity without one is refused with
        // NoTree.
        fixture.battle.add<components::BehaviourTreeComponent>(vdl::test::OrdersBattle::kCounter);
        players.setPlayers({{kRed, 1}}, {}, "");
        // Orders need a loaded world. After scenarioClosed the dispatcher answers NoScenario until
        // this is called again.
        dispatcher.scenarioLoaded(*fixture.battle.world);
    }
    std::shared_ptr<Order> currentOrder(uint32_t id)
    {
        return fixture.battle.entities.getComponent<components::BehaviourTreeComponent>(id)->currentOrder;
    }
    bool finished(uint32_t id)
    {
        // The finished mark is kept in orderInProgress: true here means that the unit is done,
        // whatever the field's name suggests.
        return fixture.battle.entities.getComponent<components::BehaviourTreeComponent>(id)->orderInProgress;
    }
    // A completion that counts its calls and keeps the outcomes it is told.
    OrderDispatcher::Completion counting()
    {
        // Captures the fixture by pointer, so the callback must not be run after the test has
        // ended. The two records differ in use: a test may clear outcomes between orders while
        // completions keeps the total.
        return [this](DispatchOutcome outcome) {
            ++completions;
            outcomes.push_back(outcome);
        };
    }

    vdl::test::OrdersBattle fixture{6, 10};
    vdl::test::Listeners listeners;
    vdl::test::NoSpeed speed;
    AIAccelerator accelerator{fixture.battle.entities, fixture.battle.positions, speed, fixture.events};
    core::PlayerRoster players;
    Camera camera;
    // The same listeners object fills five of the roles, so all their calls land in one journal
    // and their relative order can be checked. The members passed here are declared above because
    // they must be constructed first.
    OrderDispatcher dispatcher{fixture.battle.entities, listeners, fixture.info, accelerator, listeners, listeners,
        listeners, listeners, fixture.battle.positions};
    int completions = 0;
    std::vector<DispatchOutcome> outcomes;
};

TEST_F(Dispatching, TellsTheListenersInOrderAndHandsTheOrderToTheTree)
{
    vdl::test::LogCapture log;
    fixture.actionPoints(kBlue, 5);
    auto order = std::make_shared<AttackHexOrder>(10, 6, nullptr, false);
    dispatcher.dispatch(order, kBlue, false, {});
    const std::string text = order->describe();
    // The record comes before anything else, and the cost is reported only after the points have
    // changed. The attack costs 2, so blue's 5 points become 3.
    EXPECT_EQ(listeners.journal, (std::vector<std::string>{"record " + text + " side 1", "outcome " + text, "points",
                                     "cost " + text, "log " + text + " side 1"}));
    // Compares pointers: the tree must hold the very order that was dispatched, not an equal copy.
    EXPECT_EQ(currentOrder(10), order);
    EXPECT_EQ(fixture.battle.entities.getSideActionPoints(kBlue)->points, 3u);
    EXPECT_TRUE(log.contains("info: Side: 1, consuming: 2 action points"));
    EXPECT_TRUE(log.contains("info: Dispatched an order: AttackHex"));
}

// A refused order says why, from the call and to its callback (once), is logged and changes
// nothing.
TEST_F(Dispatching, RefusalsSayWhyAreLoggedAndChangeNothing)
{
    fixture.actionPoints(kBlue, 5);
    struct Case {
        std::shared_ptr<Order> order;
        bool exiting;
        bool closed;
        DispatchOutcome outcome;
        const char* line;
    };
    // The row that closes the scenario has to stay last, because nothing reopens it and every row
    // after it would lack a world.
    const Case cases[] = {
        {std::make_shared<MoveOrder>(99, 3), false, false, DispatchOutcome::NoTree,
            "warning: Can't dispatch an order for 99: no behaviour tree"},
        {std::make_shared<MoveOrder>(20, 3), false, false, DispatchOutcome::WrongSide,
            "warning: Can't dispatch an order for 20: wrong side"},
        {std::make_shared<MoveOrder>(10, 3), true, false, DispatchOutcome::Exiting,
            "info: OrderDispatcher: can't dispatch, engine is shutting down"},
        {nullptr, false, false, DispatchOutcome::NoOrder, "warning: OrderDispatcher: can't dispatch, no order"},
        {std::make_shared<MoveOrder>(10, 3), false, true, DispatchOutcome::NoScenario,
            "warning: OrderDispatcher: can't dispatch, no world"},
    };
    for (const Case& c : cases) {
        vdl::test::LogCapture log;
        // Set for every row, so the shutdown of the third row does not carry over into the fourth.
        listeners.exiting = c.exiting;
        if (c.closed)
            dispatcher.scenarioClosed();
        outcomes.clear();
        EXPECT_EQ(dispatcher.dispatch(c.order, kBlue, false, counting()), c.outcome) << c.line;
        EXPECT_EQ(outcomes, std::vector<DispatchOutcome>{c.outcome}) << c.line;
        EXPECT_TRUE(log.contains(c.line)) << c.line;
    }
    {
        vdl::test::LogCapture log;
        listeners.exiting = true;
        // The scenario is still closed at this point, yet the answer is Exiting and not
        // NoScenario, so the shutdown check comes before the one for a world.
        EXPECT_EQ(dispatcher.dispatchNow(std::make_shared<MoveOrder>(10, 3), kBlue, false), DispatchOutcome::Exiting);
        EXPECT_TRUE(log.contains("info: OrderDispatcher: can't dispatchNow, engine is shutting down"));
        listeners.exiting = false;
    }
    EXPECT_TRUE(listeners.journal.empty());
    EXPECT_EQ(fixture.battle.entities.getSideActionPoints(kBlue)->points, 5u);
    EXPECT_EQ(currentOrder(10), nullptr);
    // One completion for each of the five rows. The dispatchNow call takes no callback and adds
    // nothing.
    EXPECT_EQ(completions, 5);
}

TEST_F(Dispatching, ActionPointsNeverGoBelowZero)
{
    // The attack costs 2 points, so a plain subtraction from 1 would pass below zero; the charge
    // must stop at 0.
    fixture.actionPoints(kBlue, 1);
    dispatcher.dispatch(std::make_shared<AttackHexOrder>(10, 6, nullptr, false), kBlue, false, {});
    EXPECT_EQ(fixture.battle.entities.getSideActionPoints(kBlue)->points, 0u);
}

TEST_F(Dispatching, TheTurnCounterEntityTakesSideOrdersWithoutSideCheckOrCharge)
{
    vdl::test::LogCapture log;
    fixture.actionPoints(kBlue, 1);
    dispatcher.dispatch(std::make_shared<EndTurnOrder>(vdl::test::OrdersBattle::kCounter), kBlue, false, {});
    EXPECT_NE(currentOrder(vdl::test::OrdersBattle::kCounter), nullptr);
    // The absence of a charge is read from the log, which names the points consumed whenever a
    // side pays.
    EXPECT_FALSE(log.contains("consuming"));
}

TEST_F(Dispatching, UnitsThatHaveActedAreFinishedWhenAnotherUnitIsOrdered)
{
    // The moved value is what makes unit 10 count as having acted. Unit 11 gets no mobility
    // component, and it is also the unit being ordered in the second dispatch, so it stays
    // unmarked.
    fixture.battle.add<components::MobilityComponent>(10).moved = components::MovedThisTurn::Normal;
    dispatcher.dispatch(std::make_shared<MoveOrder>(10, 12), kBlue, false, {});
    EXPECT_FALSE(finished(10)); // an order to the unit itself
    dispatcher.dispatch(std::make_shared<MoveOrder>(11, 13), kBlue, false, {});
    EXPECT_TRUE(finished(10));
    EXPECT_FALSE(finished(11));
}

TEST_F(Dispatching, ForceMarchRollsAreNotDescribedInTheEventLog)
{
    dispatcher.dispatch(std::make_shared<ForceMarchRollOrder>(10), kBlue, false, {});
    for (const std::string& line : listeners.journal)
        EXPECT_NE(line.rfind("outcome", 0), 0u) << line;
}

struct CameraHold : Dispatching {
    // The hold needs both the camera and the player manager, which the plain Dispatching tests
    // leave unset.
    CameraHold() { dispatcher.setCameraAndPlayerManager(&camera, &players); }
    void blueSees(int hex)
    {
        // The side's id is also its entity id, and visibility is indexed by hex number, so the hex
        // must lie on the map.
        fixture.battle.entities.getComponent<components::SideComponent>(kBlue)->hexVisibility[static_cast<size_t>(hex)] = true;
    }
};

TEST_F(CameraHold, AComputerMoveOnScreenOrUnseenIsDispatchedAtOnce)
{
    // rows 1 and 1: on screen
    EXPECT_EQ(dispatcher.dispatch(std::make_shared<MoveOrder>(20, 7), kRed, false, counting()), DispatchOutcome::Issued);
    EXPECT_NE(currentOrder(20), nullptr);
    // off screen, unseen
    EXPECT_EQ(dispatcher.dispatch(std::make_shared<MoveOrder>(20, 50), kRed, false, counting()), DispatchOutcome::Issued);
    // Hex 50 is off screen, but blue does not see it, so there is nothing to show and no pan. The
    // new order has replaced the move to 7 in the tree.
    EXPECT_EQ(currentOrder(20)->describe(), "Move 20 to 50");
    EXPECT_TRUE(camera.pannedFor.empty());
    EXPECT_EQ(outcomes, (std::vector<DispatchOutcome>{DispatchOutcome::Issued, DispatchOutcome::Issued}));
}

TEST_F(CameraHold, AComputerMoveIntoASeenHexOffScreenWaitsForThePan)
{
    blueSees(50);
    // Held is only the answer of the call. The callback stays silent until the order is really
    // issued, so at this point the tree has no order and completions is still 0.
    EXPECT_EQ(dispatcher.dispatch(std::make_shared<MoveOrder>(20, 50), kRed, false, counting()), DispatchOutcome::Held);
    EXPECT_TRUE(dispatcher.isHolding());
    EXPECT_EQ(currentOrder(20), nullptr);
    EXPECT_EQ(camera.pannedFor, std::vector<uint32_t>{kBlue}); // no local player: the phasing side's camera
    EXPECT_EQ(camera.lastMargin, 0.5f);
    EXPECT_EQ(camera.fitted.size(), 2u);
    // The pan is still running, so this update must neither issue the order nor complete it.
    dispatcher.update();
    EXPECT_EQ(completions, 0);
    camera.panning = false;
    dispatcher.update();
    EXPECT_EQ(currentOrder(20)->describe(), "Move 20 to 50");
    EXPECT_EQ(outcomes, std::vector<DispatchOutcome>{DispatchOutcome::Issued});
    // The held order was released by the update before, so one more must not issue it or call its
    // callback a second time.
    dispatcher.update();
    EXPECT_EQ(completions, 1);
}

TEST_F(CameraHold, AMoveGivenThroughTheHudIsNeverHeld)
{
    blueSees(50);
    // The only difference from the test above, where the same move into the same seen hex is held:
    // here the moving side is also the phasing side.
    fixture.turn().phasingSide = kRed;
    dispatcher.dispatch(std::make_shared<MoveOrder>(20, 50), kRed, false, {});
    EXPECT_FALSE(dispatcher.isHolding());
    EXPECT_NE(currentOrder(20), nullptr);
}

TEST_F(CameraHold, AHeldOrderDroppedByAScenarioChangeStillEndsWithItsCallback)
{
    blueSees(50);
    dispatcher.dispatch(std::make_shared<MoveOrder>(20, 50), kRed, false, counting());
    dispatcher.scenarioClosed();
    EXPECT_FALSE(dispatcher.isHolding());
    EXPECT_EQ(outcomes, std::vector<DispatchOutcome>{DispatchOutcome::Dropped});
    // Loading again must not revive the dropped order or repeat its callback, so the count stays
    // at 1.
    dispatcher.scenarioLoaded(*fixture.battle.world);
    EXPECT_EQ(completions, 1);
}

TEST_F(CameraHold, ASecondHeldOrderDoesNotLoseTheFirst)
{
    blueSees(50);
    blueSees(51);
    std::vector<DispatchOutcome> first;
    std::vector<DispatchOutcome> second;
    dispatcher.dispatch(std::make_shared<MoveOrder>(20, 50), kRed, false, [&](DispatchOutcome o) { first.push_back(o); });
    // Only one order can wait. The first is issued at once, although its pan has not ended, and
    // the second takes its place.
    dispatcher.dispatch(std::make_shared<MoveOrder>(20, 51), kRed, false, [&](DispatchOutcome o) { second.push_back(o); });
    // carried out when the second came
    EXPECT_EQ(first, std::vector<DispatchOutcome>{DispatchOutcome::Issued});
    EXPECT_EQ(currentOrder(20)->describe(), "Move 20 to 50");
    camera.panning = false;
    dispatcher.update();
    EXPECT_EQ(second, std::vector<DispatchOutcome>{DispatchOutcome::Issued});
    EXPECT_EQ(currentOrder(20)->describe(), "Move 20 to 51");
}

TEST_F(Dispatching, UpdateWithoutPlayerManagerWarns)
{
    vdl::test::LogCapture log;
    dispatcher.update();
    EXPECT_TRUE(log.contains("warning: OrderDispatcher update: no PlayerManager"));
}

// A remote side's step for a unit of another side, or out of its turn, is refused before it
// acts, and the replay system's callback still runs once.
TEST_F(Dispatching, ReceivedOrdersAreCheckedAndAlwaysComplete)
{
    vdl::test::LogCapture log;
    // Makes it red's turn, so the first two refusals come from the unit's side and the
    // destination, not from the turn.
    fixture.turn().phasingSide = kRed;
    dispatcher.dispatch(std::make_shared<MoveOrder>(10, 3), kRed, true, counting());
    EXPECT_TRUE(log.contains("warning: OrderDispatcher: refused a received Move order for 10 from side 2: unit 10 does not belong to side 2"));
    // The map has 60 hexes, numbered 0 to 59, so 3000 lies far outside it.
    dispatcher.dispatch(std::make_shared<MoveOrder>(20, 3000), kRed, true, counting());
    EXPECT_TRUE(log.contains("destination 3000 is not a hex of the map"));
    EXPECT_EQ(currentOrder(10), nullptr);
    EXPECT_EQ(currentOrder(20), nullptr);
    dispatcher.dispatch(std::make_shared<MoveOrder>(20, 3), kRed, true, counting());
    EXPECT_EQ(currentOrder(20)->describe(), "Move 20 to 3");
    // The first journal entry belongs to the accepted order, which shows that the two refused ones
    // were turned away before being recorded. The "replayed" ending marks an order that was
    // received.
    EXPECT_EQ(listeners.journal.front(), "record Move 20 to 3 side 2 replayed");
    EXPECT_EQ(outcomes, (std::vector<DispatchOutcome>{DispatchOutcome::ReceivedInvalid, DispatchOutcome::ReceivedInvalid,
                            DispatchOutcome::Issued}));
}

} // namespace
