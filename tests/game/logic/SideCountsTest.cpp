// What the entity queries count of a side: the units it started with and received, less those off
// the map while nothing of the side on the map could see them, and its losses with the broken units
// still standing counted by halves.
#include "RulesFixture.h"
#include "components/BehaviourTreeComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/VictoryPointsComponent.h"
#include "components/VisionComponent.h"

#include <gtest/gtest.h>

namespace {

struct SideCounts : ::testing::Test {
    SideCounts()
    {
        battle.makeSides({1, 2});
        auto& side = *battle.entities.getComponent<components::SideComponent>(1);
        side.initialUnitCount = 10;
        side.spawnedUnitCount = 4;
        side.lossesCount = 2;
    }
    // A unit of `side` off the map (no position).
    void offMap(state::EntityID id, uint32_t side, bool initial, bool treeAndHitPoints, bool excluded = false)
    {
        auto& allegiance = battle.add<components::AllegianceComponent>(id);
        allegiance.side = side;
        allegiance.inInitialCount = initial;
        allegiance.excludedFromStats = excluded;
        if (treeAndHitPoints) {
            battle.add<components::BehaviourTreeComponent>(id);
            battle.add<components::HitPointsComponent>(id).c = 4;
        }
    }
    void expectCounts(float initial, float spawned, const char* what)
    {
        const logic::EntityInfo::SideUnitCounts counts = battle.entityInfo.getSideUnitCounts(1);
        EXPECT_EQ(counts.initial, initial) << what;
        EXPECT_EQ(counts.spawned, spawned) << what;
        EXPECT_EQ(battle.entityInfo.getInitialUnitCount(1), initial) << what;
        EXPECT_EQ(battle.entityInfo.getSpawnedUnitCount(1), spawned) << what;
    }

    vdl::test::RulesBattle battle;
};

TEST_F(SideCounts, OffMapUnitsAreTakenOffWhileNothingOnTheMapCouldSeeThem)
{
    offMap(20, 1, true, false);   // of the initial count
    offMap(21, 1, false, true);   // received, a fighting unit
    offMap(22, 1, false, false);  // received, not a fighting unit: not counted
    offMap(23, 1, true, true, true); // excluded from the statistics
    offMap(24, 2, true, true);    // the other side's
    expectCounts(9.0f, 3.0f, "nothing of side 1 on the map");

    battle.soldierAt(30, 12, 1);
    battle.add<components::BehaviourTreeComponent>(30);
    battle.add<components::VisionComponent>(30).o = true;
    battle.positions.markDirty();
    expectCounts(10.0f, 4.0f, "an observer of side 1 on the map");
    EXPECT_EQ(battle.entityInfo.getSideUnitCounts(9).initial, 0.0f) << "no side";
}

TEST_F(SideCounts, BrokenUnitsStillStandingAddHalfTheirMergedCountToTheLosses)
{
    battle.soldierAt(40, 12, 1);
    auto& morale = battle.add<components::MoralePointsComponent>(40);
    morale.f = 1;
    morale.c = 0;
    battle.add<components::VictoryPointsComponent>(40).mergedCount = 2;
    battle.soldierAt(41, 13, 1);
    battle.add<components::MoralePointsComponent>(41).f = 1; // not broken: morale left
    battle.entities.getComponent<components::MoralePointsComponent>(41)->c = 1;
    battle.add<components::VictoryPointsComponent>(41);
    EXPECT_EQ(battle.entityInfo.getLossesCount(1), 3.5f);
}

} // namespace
