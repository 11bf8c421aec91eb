// The AI accelerator: fast play for computer and remote moves that no other side can watch.
#include "components/SideComponent.h"
#include "core/AccelerationControl.h"
#include "core/PlayerRoster.h"
#include "game/logic/BattleFixture.h"
#include "orders/AIAccelerator.h"
#include "orders/MoveOrder.h"
#include "orders/PathMoveOrder.h"
#include "orders/RangedAttackOrder.h"
#include "orders/SideOrders.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"

#include <gtest/gtest.h>

namespace {

using namespace orders;

// Records every switch of the speed, and the hurry apart.
struct SpeedSwitch final : core::AccelerationControl {
    void setAccelerated(bool accelerated) override { calls.push_back(accelerated); }
    bool isAccelerated() const override { return !calls.empty() && calls.back(); }
    void setHurried(bool hurried) override { hurry.push_back(hurried); }
    bool isHurried() const override { return !hurry.empty() && hurry.back(); }
    std::vector<bool> calls;
    std::vector<bool> hurry;
};

constexpr uint32_t kLocal = 1;
constexpr uint32_t kComputer = 2;
constexpr uint32_t kUnit = 100;

// A 10 x 10 map, the local side 1 and the computer side 2, a computer unit in hex 0.
struct AcceleratorTest : ::testing::Test {
    AcceleratorTest()
    {
        for (uint32_t side : {kLocal, kComputer})
            battle.add<components::SideComponent>(side).hexVisibility.assign(100, false);
        battle.unitAt(kUnit, 0, kComputer);
        players.setPlayers({{kComputer, 1}}, {}, "");
        accelerator.setPlayerManager(&players);
        accelerator.setWorld(battle.world.get());
    }
    void localSees(int hex) { battle.entities.getComponent<components::SideComponent>(kLocal)->hexVisibility[hex] = true; }
    void changeHexes(int from, int to)
    {
        events.fire(scripting::EventData::make(scripting::EventTypeId::ChangeHexes, kUnit, int32_t{from}, int32_t{to}));
    }
    void actionCompleted() { events.fire(scripting::EventData::make(scripting::EventTypeId::ActionCompleted)); }

    vdl::test::Battle battle{10, 10};
    scripting::EventManager events;
    core::PlayerRoster players;
    SpeedSwitch speed;
    AIAccelerator accelerator{battle.entities, battle.positions, speed, events};
};

TEST_F(AcceleratorTest, AnUnseenMoveRunsFastFromStartToEnd)
{
    accelerator.orderDispatched(MoveOrder(kUnit, 5), kComputer);
    EXPECT_EQ(speed.calls, std::vector<bool>{true});
    localSees(2);
    changeHexes(1, 2); // not engaged: hexes crossed do not matter
    EXPECT_EQ(speed.calls, std::vector<bool>{true});
    actionCompleted();
    EXPECT_EQ(speed.calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(accelerator.watchedEntity(), AIAccelerator::kNone);
}

TEST_F(AcceleratorTest, AMoveSeenAtBothEndsKeepsTheSpeed)
{
    localSees(0);
    localSees(5);
    accelerator.orderDispatched(MoveOrder(kUnit, 5), kComputer);
    EXPECT_TRUE(speed.calls.empty());
    EXPECT_FALSE(accelerator.isEngaged());
}

TEST_F(AcceleratorTest, AMoveIntoSightDropsToNormalSpeedNextToTheFirstSeenHex)
{
    localSees(9); // the destination, at the row's end
    accelerator.orderDispatched(MoveOrder(kUnit, 9), kComputer);
    EXPECT_TRUE(accelerator.isEngaged());
    EXPECT_EQ(speed.calls, std::vector<bool>{true}); // hex 0 and its neighbours are unseen
    changeHexes(0, 1);
    changeHexes(1, 7);
    EXPECT_EQ(speed.calls, (std::vector<bool>{true, true, true}));
    changeHexes(7, 8); // next to the seen hex 9
    EXPECT_EQ(speed.calls.back(), false);
    // Another unit's progress is ignored.
    events.fire(scripting::EventData::make(scripting::EventTypeId::ChangeHexes, uint32_t{55}, int32_t{1}, int32_t{2}));
    EXPECT_EQ(speed.calls.size(), 4u);
}

TEST_F(AcceleratorTest, LocalOrdersEmptyPathsOtherKindsAndOffMapUnitsAreNeverAccelerated)
{
    accelerator.orderDispatched(MoveOrder(kUnit, 5), kLocal);
    accelerator.orderDispatched(PathMoveOrder(kUnit, {}), kComputer);
    accelerator.orderDispatched(EndTurnOrder(7), kComputer);
    battle.entities.removeComponent(kUnit, components::ComponentType::Position);
    accelerator.orderDispatched(MoveOrder(kUnit, 5), kComputer);
    EXPECT_TRUE(speed.calls.empty());
}

TEST_F(AcceleratorTest, APathMoveIsJudgedByItsLastWaypoint)
{
    localSees(0);
    localSees(30);
    accelerator.orderDispatched(PathMoveOrder(kUnit, {{10, 0}, {20, 0}, {30, 0}}), kComputer);
    EXPECT_TRUE(speed.calls.empty());
    EXPECT_EQ(accelerator.watchedEntity(), kUnit);
}

TEST_F(AcceleratorTest, NothingWithoutAPlayerManager)
{
    accelerator.setPlayerManager(nullptr);
    accelerator.orderDispatched(MoveOrder(kUnit, 5), kComputer);
    EXPECT_TRUE(speed.calls.empty());
}

} // namespace

namespace {

// A ranged attack of either side, seen or not, is hurried (and never accelerated, which would move
// units at once): it shows for a moment the game speed sets, and its completion ends the hurry.
TEST_F(AcceleratorTest, ARangedAttackIsHurriedUntilItsActionCompletes)
{
    for (const uint32_t side : {kComputer, kLocal}) {
        speed.hurry.clear();
        accelerator.orderDispatched(RangedAttackOrder(kUnit, kUnit, 7, 0, nullptr), side);
        EXPECT_TRUE(speed.isHurried());
        EXPECT_FALSE(speed.isAccelerated());
        actionCompleted();
        EXPECT_EQ(speed.hurry, (std::vector<bool>{true, false}));
    }
}

} // namespace
