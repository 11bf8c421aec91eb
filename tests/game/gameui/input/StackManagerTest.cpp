// The stack manager: which unit of a shared hex is on top as the player cycles, after units
// leave, and that inner units never take part.
#include "gameui/input/StackManager.h"

#include "components/ParentLinkComponent.h"
#include "components/SelectableComponent.h"
#include "game/logic/BattleFixture.h"

#include <gtest/gtest.h>

namespace stack_manager_test {

// Checks which of several selectable units sharing a hex the stack manager puts on top. The
// fixture places units in a small battle, and the manager works from that battle's entities and
// positions. A test places its units first, then cycles, refreshes or rebuilds, and reads back the
// top unit, the hex's cursor and the set of changed hexes. That set keeps growing until
// clearChangedHexes, so a test that wants to see only a later change empties it first.
struct Stacks {
    Stacks() : battle(4, 3), stacks(battle.entities, battle.positions) {}
    state::EntityID selectableAt(state::EntityID id, int hex)
    {
        battle.unitAt(id, hex, 0);
        battle.add<components::SelectableComponent>(id);
        return id;
    }
    const staticmodel::Hex* hex(int index) const { return battle.world->hexAt(index); }

    // The manager is constructed from this battle's entities and positions, so the battle has to
    // stay declared before it.
    vdl::test::Battle battle;
    gameui::StackManager stacks;
};

TEST(StackManagerTest, CyclingAStackOfThreePutsEachOnTopInTurn)
{
    Stacks s;
    ASSERT_TRUE(s.battle.world);
    const std::vector<uint32_t> ids = {s.selectableAt(10, 5), s.selectableAt(11, 5), s.selectableAt(12, 5)};
    const std::vector<uint32_t>& stack = s.stacks.stackOf(s.hex(5));
    ASSERT_EQ(stack.size(), 3u);
    // A copy, so that the expected tops stay fixed whatever later calls do to the manager's own
    // list.
    const std::vector<uint32_t> order(stack.begin(), stack.end());
    EXPECT_EQ(s.stacks.topOfStack(s.hex(5)), static_cast<int32_t>(order[2])) << "cursor 0: the last listed";
    // The cursor counts back from the end of the list: with three units, cursor 1 gives index 1,
    // cursor 2 gives index 0, and the third cycle wraps to cursor 0 and index 2.
    const std::vector<uint32_t> expected = {order[1], order[0], order[2]};
    for (size_t i = 0; i < expected.size(); ++i) {
        s.stacks.cycle(s.hex(5));
        EXPECT_EQ(s.stacks.topOfStack(s.hex(5)), static_cast<int32_t>(expected[i])) << i;
    }
    EXPECT_EQ(s.stacks.cursorAt(s.hex(5)), 0);
    // Three cycles of one hex leave a single entry, since the changed hexes form a set.
    EXPECT_EQ(s.stacks.changedHexes(), (std::set<int32_t>{5}));
    s.stacks.clearChangedHexes();
    EXPECT_TRUE(s.stacks.changedHexes().empty());
}

TEST(StackManagerTest, AUnitLeavingResetsACursorTheStackHasOutgrown)
{
    for (const bool throughRefresh : {true, false}) {
        SCOPED_TRACE(throughRefresh ? "refresh" : "topOfStack");
        Stacks s;
        s.selectableAt(20, 2);
        const uint32_t other = s.selectableAt(21, 2);
        s.stacks.cycle(s.hex(2));
        ASSERT_EQ(s.stacks.cursorAt(s.hex(2)), 1);
        // Without this the entry left by the cycle would hide whether the reset reports the hex
        // itself.
        s.stacks.clearChangedHexes();
        // One of the two moves to another hex.
        const staticmodel::Hex* away = s.hex(7);
        // The component is written directly, so the positions have to be marked dirty before the
        // stack is asked for again.
        s.battle.entities.getComponent<components::PositionComponent>(other)->position =
            ax::Vec3(away->centre().x, away->centre().y, away->z());
        s.battle.positions.markDirty();
        if (throughRefresh)
            s.stacks.refresh(s.hex(2));
        // One unit is left while the cursor was 1, which would point before the start of the list.
        // In the second pass nothing has called refresh, so topOfStack has to do the reset and
        // report the hex by itself.
        EXPECT_EQ(s.stacks.topOfStack(s.hex(2)), 20);
        EXPECT_EQ(s.stacks.cursorAt(s.hex(2)), 0);
        EXPECT_EQ(s.stacks.changedHexes(), (std::set<int32_t>{2}));
    }
}

TEST(StackManagerTest, InnerUnitsNeverStandInAStackAndEmptyHexesHaveNoTop)
{
    Stacks s;
    s.selectableAt(30, 4);
    s.selectableAt(31, 4);
    s.battle.add<components::ParentLinkComponent>(31).parent = 30;
    s.selectableAt(32, 4);
    s.battle.add<components::ParentLinkComponent>(32); // a link without a parent counts
    EXPECT_EQ(s.stacks.stackOf(s.hex(4)), (std::vector<uint32_t>{30, 32}));
    EXPECT_EQ(s.stacks.topOfStack(s.hex(4)), 32);
    EXPECT_EQ(s.stacks.topOfStack(s.hex(0)), -1);
    EXPECT_EQ(s.stacks.topOfStack(nullptr), -1);
    EXPECT_EQ(s.stacks.cursorAt(nullptr), 0);
    // Neither cycling an empty hex nor refreshing a null one may mark anything as changed.
    s.stacks.cycle(s.hex(0));
    s.stacks.refresh(nullptr);
    EXPECT_TRUE(s.stacks.changedHexes().empty());
}

TEST(StackManagerTest, RebuildForgetsCursorsAndListsEveryOccupiedHex)
{
    Stacks s;
    s.selectableAt(40, 1);
    s.selectableAt(41, 1);
    s.selectableAt(42, 9);
    s.battle.unitAt(43, 6, 0); // not selectable
    s.stacks.cycle(s.hex(1));
    s.stacks.rebuild(*s.battle.world);
    EXPECT_EQ(s.stacks.cursorAt(s.hex(1)), 0);
    // The cycle could account for hex 1, but hex 9 can only come from the rebuild; hex 6 stays out
    // because its unit is not selectable.
    EXPECT_EQ(s.stacks.changedHexes(), (std::set<int32_t>{1, 9}));
}

} // namespace stack_manager_test
