/*
 * Pins down the order in which a side's units with behaviour trees are visited: off-map units
 * first, then by rising distance to the nearest enemy, a transport counting one hex further away.
 * refresh() builds the list when the turn counter shows a new game turn and returns false when
 * there is nothing to rebuild. Units spawned between refreshes join the end through
 * addSpawnedUnit().
 */
#include "ai/UnitVisitOrder.h"

#include "components/BehaviourTreeComponent.h"
#include "components/CameraComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/TurnCounterComponent.h"
#include "staticmodel/TransporterSpec.h"
#include "game/logic/BattleFixture.h"
#include "support/Sides.h"

#include <gtest/gtest.h>

namespace {

using vdl::test::kBlue;
using vdl::test::kRed;
constexpr uint32_t kCounter = 5;

// The map is a single row of 12 hexes, so the distance between two units is the difference of
// their hex indexes.
struct VisitBattle : vdl::test::Battle {
    VisitBattle() : Battle(12, 1) { add<components::TurnCounterComponent>(kCounter).gameTurn = 1; }

    // The behaviour tree is what makes a unit eligible for the list; unitAt() alone gives a unit
    // that is left out.
    state::EntityID ownUnit(state::EntityID id, int hex)
    {
        unitAt(id, hex, kBlue);
        add<components::BehaviourTreeComponent>(id);
        return id;
    }
    std::vector<uint32_t> list(const ai::UnitVisitOrder& order)
    {
        std::vector<uint32_t> out;
        for (std::size_t i = 0; i < order.size(); ++i) {
            out.push_back(order.unitAt(i));
        }
        return out;
    }
};

TEST(UnitVisitOrderTest, OffMapFirstThenNearestToTheEnemy)
{
    VisitBattle battle;
    battle.unitAt(100, 11, kRed);
    battle.ownUnit(20, 2);                          // distance 9
    battle.ownUnit(21, 9);                          // distance 2
    battle.ownUnit(22, 6);                          // distance 5
    battle.placeAt(23, 0);                          // off the map below
    // On hex 0 the unit would be 11 hexes from the enemy and come last, so only the position off
    // the map can bring it to the front.
    battle.entities.getComponent<components::PositionComponent>(23)->position = {-50.0f, -50.0f, 0.0f};
    battle.add<components::AllegianceComponent>(23).side = kBlue;
    battle.add<components::BehaviourTreeComponent>(23);
    battle.ownUnit(24, 7);                          // distance 4, but a transport: 5, after 22
    auto& links = battle.add<components::ChildLinksComponent>(24);
    links.transport = true;
    // Static, because links keeps its address and the battle, declared earlier, is destroyed after
    // the locals that follow it.
    static const staticmodel::TransporterSpec truck;
    links.transporter = &truck;
    battle.unitAt(25, 3, kBlue);                    // no behaviour tree: never visited

    ai::UnitVisitOrder order(battle.entities, *battle.world, kBlue);
    EXPECT_TRUE(order.refresh());
    EXPECT_EQ(battle.list(order), (std::vector<uint32_t>{23, 21, 22, 24, 20}));
    EXPECT_FALSE(order.refresh()); // same turn
    battle.entities.getComponent<components::TurnCounterComponent>(kCounter)->gameTurn = 2;
    // The enemy now shares unit 20's hex: 20 is at distance 0 and 21 at 7, so 20 follows the
    // off-map 23.
    battle.entities.getComponent<components::PositionComponent>(100)->position =
        battle.entities.getComponent<components::PositionComponent>(20)->position;
    EXPECT_TRUE(order.refresh());
    EXPECT_EQ(battle.list(order).at(1), 20u);
}

TEST(UnitVisitOrderTest, TheEnemysCameraIsNoEnemyToCloseOn)
{
    // The enemy's camera follows where that player looks; parked beside unit 20 it must not put 20 first.
    VisitBattle battle;
    battle.unitAt(100, 11, kRed);
    battle.ownUnit(20, 2);
    battle.ownUnit(21, 9);
    // One hex from unit 20: if the camera counted, 20 at distance 1 would beat 21 at distance 2.
    battle.placeAt(101, 1);
    battle.add<components::AllegianceComponent>(101).side = kRed;
    battle.add<components::CameraComponent>(101);

    ai::UnitVisitOrder order(battle.entities, *battle.world, kBlue);
    EXPECT_TRUE(order.refresh());
    EXPECT_EQ(battle.list(order), (std::vector<uint32_t>{21, 20}));
}

TEST(UnitVisitOrderTest, NoTurnCounterNoList)
{
    vdl::test::Battle battle(4, 1);
    ai::UnitVisitOrder order(battle.entities, *battle.world, kBlue);
    EXPECT_FALSE(order.refresh());
    EXPECT_EQ(order.size(), 0u);
}

TEST(UnitVisitOrderTest, SpawnedUnitsOfTheSideAreAppendedOnce)
{
    VisitBattle battle;
    ai::UnitVisitOrder order(battle.entities, *battle.world, kBlue);
    // Refreshed while the side has no units, so the final list comes from addSpawnedUnit() alone.
    order.refresh();
    battle.ownUnit(30, 1);
    battle.unitAt(31, 2, kRed);
    battle.add<components::BehaviourTreeComponent>(31);
    order.addSpawnedUnit(30);
    order.addSpawnedUnit(30);
    order.addSpawnedUnit(31);
    EXPECT_EQ(battle.list(order), (std::vector<uint32_t>{30}));
}

} // namespace
