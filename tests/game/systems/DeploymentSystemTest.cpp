/*
 * Checks when waiting reinforcements enter the map and when the marker of their arrival name is
 * shown. Each case puts units off the map, fires StartTurn or MoveCompleted at a DeploymentSystem,
 * and reads the result from the units' hex index, the recorded events, the marker's hidden flag or
 * the log. A unit is matched to its points by name, and to the calendar by comparing its turn with
 * the game turn of the counter, which starts at 2.
 */
#include "game/systems/SystemsFixture.h"

#include "components/DeploymentComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/ObstructionComponent.h"
#include "components/StaticDrawComponent.h"
#include "systems/DeploymentSystem.h"
#include "utils/StringPool.h"
#include "support/Sides.h"

#include <gtest/gtest.h>

namespace {

using scripting::EventData;
using scripting::EventTypeId;

using vdl::test::kBlue;
constexpr int kCols = 8;

// Three arrival points named "ford-…" at hexes 1, 3 and 5 of the first row, marker entity 70.
const std::string kPoints = R"(,"dep":[{"id":1,"n":"ford-a","pos":[1.1547005,0]},{"id":2,"n":"ford-b","pos":[3.4641016,0]},)"
                            R"({"id":3,"n":"ford-c","pos":[5.7735027,0]}],"depf":{"ford":70})";

class DeploymentTest : public ::testing::Test {
protected:
    // kPoints goes into the world description, so the points exist before the system sees the map.
    // Columns lie 1.1547005 apart, which puts x = 3.4641016 in column 3.
    DeploymentTest() : battle(kCols, kCols, {}, kPoints)
    {
        battle.side(kBlue);
        auto& counter = battle.turnCounter();
        counter.phasingSide = kBlue;
        counter.gameTurn = 2;
        battle.recordEvents();
        battle.placeAt(70, 60);
        battle.add<components::StaticDrawComponent>(70).hidden = true;
        deployment.scenarioLoaded(*battle.world);
    }

    uint32_t reinforcement(uint32_t id, uint32_t turn)
    {
        // Far outside the map, so hexOf() gives -1 until the unit has been placed.
        battle.add<components::PositionComponent>(id).position = ax::Vec3{-20.0f, -20.0f, 0.0f};
        battle.add<components::AllegianceComponent>(id).side = kBlue;
        auto& component = battle.add<components::DeploymentComponent>(id);
        component.turn = turn;
        component.area = vdl::utils::StringPool::intern("ford");
        return id;
    }
    int32_t hexOf(uint32_t id) { return battle.positions.getHexIndex(id); }

    vdl::test::SystemsBattle battle;
    systems::DeploymentSystem deployment{battle.events, battle.entities, battle.positions, battle.die};
};

TEST_F(DeploymentTest, AtTurnStartOneReinforcementArrivesPerPointAndTheFourthAfterAMove)
{
    for (uint32_t id : {10u, 11u, 12u, 13u})
        reinforcement(id, 2);
    battle.events.fire(EventData(EventTypeId::StartTurn));
    for (uint32_t id : {10u, 11u, 12u})
        EXPECT_GE(hexOf(id), 0) << id;
    EXPECT_EQ(hexOf(13), -1) << "as many as there are points at turn start";
    EXPECT_EQ(battle.firedOf(EventTypeId::Deployment).size(), 3u);

    // Just the event is fired and no unit has left its hex, so this arrival does not wait for a
    // point to be vacated.
    battle.events.fire(EventData::make(EventTypeId::MoveCompleted, 10u));
    EXPECT_GE(hexOf(13), 0) << "one more after a completed move";
}

TEST_F(DeploymentTest, TheSameDieStatePlacesTheSameEntitiesOnTheSameHexes)
{
    const auto placeAll = [&](const std::string& seed) {
        // Both runs need the same start, and the first may have advanced the die.
        battle.die.setStateFromText(seed);
        for (uint32_t id : {10u, 11u})
            reinforcement(id, 2);
        battle.events.fire(EventData(EventTypeId::StartTurn));
        std::vector<int32_t> placed{hexOf(10), hexOf(11)};
        // The second run uses the same ids, so the first has to clear its units away once their
        // hexes are noted.
        for (uint32_t id : {10u, 11u})
            battle.entities.destroyEntity(id, systems::kRemovedByScript);
        return placed;
    };
    EXPECT_EQ(placeAll("31337"), placeAll("31337"));
}

TEST_F(DeploymentTest, AMarkerShowsOnlyWhenAReinforcementIsDueNextGameTurn)
{
    reinforcement(10, 4);
    battle.events.fire(EventData(EventTypeId::StartTurn));
    EXPECT_TRUE(battle.entities.getComponent<components::StaticDrawComponent>(70)->hidden) << "due in two turns";
    // The unit is due in turn 4. With the counter at 2 the next turn was 3 and the marker stayed
    // hidden; at 3 the next turn is 4 and it shows.
    battle.entities.getComponent<components::TurnCounterComponent>(900)->gameTurn = 3;
    battle.events.fire(EventData(EventTypeId::StartTurn));
    EXPECT_FALSE(battle.entities.getComponent<components::StaticDrawComponent>(70)->hidden);
    battle.entities.getComponent<components::StaticDrawComponent>(70)->hidden = true;
    battle.events.fire(EventData::make(EventTypeId::MoveCompleted, 10u));
    EXPECT_TRUE(battle.entities.getComponent<components::StaticDrawComponent>(70)->hidden) << "a move never updates markers";
}

TEST_F(DeploymentTest, ANameWithoutPointsWarnsAndTheUnitKeepsWaiting)
{
    // Turn 1 is already past in game turn 2, so the unit is overdue and still looked at.
    reinforcement(10, 1);
    battle.entities.getComponent<components::DeploymentComponent>(10)->area = vdl::utils::StringPool::intern("bridge");
    vdl::test::LogCapture log;
    battle.events.fire(EventData(EventTypeId::StartTurn));
    EXPECT_TRUE(log.contains("No deployments named 'bridge'"));
    EXPECT_EQ(hexOf(10), -1);
}

} // namespace
