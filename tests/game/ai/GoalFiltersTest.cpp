/*
 * Runs the goal filters one at a time on small strips of hexes and checks the exact or relative
 * scores they give to hand-built candidates. GoalBattle supplies what the filters are constructed
 * from: the stores and query services of FilterBattle, a blue side that sees every hex, and a path
 * pool shared by the cache and the path finder. A test places units, points or areas first, then
 * builds the filter, then calls scores(), which hands the filter a list filled with 0. In the
 * results -1 marks a candidate as required, a positive score ranks it, and 0 leaves it without a
 * preference.
 */
#include "ai/GoalFilters.h"

#include "FilterBattle.h"
#include "ai/ConnectivityRegions.h"
#include "ai/PathFinder.h"
#include "ai/SharedAICache.h"
#include "components/AIComponent.h"
#include "components/CameraComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/ControlPointComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/VictoryPointsComponent.h"
#include "gamerules/EnemyDistanceCache.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/MoveInfo.h"
#include "logic/VisionInfo.h"
#include "components/BlueprintManager.h"
#include "scripting/EventManager.h"
#include "components/EntityFactory.h"
#include "utils/StringPool.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using vdl::test::FilterBattle;
using vdl::test::kBlue;
using vdl::test::kRed;
using vdl::test::kUnit;
using Scores = std::vector<float>;

using vdl::test::kWater;

// The services the goal filters hold besides the store and the position index.
struct GoalBattle : FilterBattle {
    explicit GoalBattle(int cols, int rows = 1, const std::map<int, std::string>& special = {},
                        const std::string& extra = "")
        : FilterBattle(cols, rows, special, extra)
    {
        // Done in the body because blueSide() sizes the visibility list from the world, which the
        // base constructor has to build first.
        blueSide();
    }
    // `scoring` decides whether the point carries victory points, which is what makes it a goal
    // for OccupyControlPoint. A negative `side` leaves the point without any AllegianceComponent,
    // so a neutral point differs from one held by side 0.
    void controlPointOn(state::EntityID id, int hex, bool scoring, int32_t side = -1)
    {
        placeAt(id, hex);
        add<components::ControlPointComponent>(id);
        if (scoring) {
            add<components::VictoryPointsComponent>(id);
        }
        if (side >= 0) {
            add<components::AllegianceComponent>(id).side = static_cast<uint32_t>(side);
        }
    }
    // Declared ahead of the cache and the finder because both are constructed from it. Members are
    // built in this order and destroyed in reverse, so the pool outlasts them.
    gamerules::LongDistanceHexPathPool pool;
    ai::SharedAICache shared{pool};
    ai::PathFinder finder{pool};
};

// ---- OccupyControlPoint ----

TEST(OccupyControlPointTest, GroundUnitsMarkMovesOntoScoringControlPoints)
{
    GoalBattle battle(6);
    battle.unitOn(0);
    battle.controlPointOn(30, 2, true);
    battle.controlPointOn(31, 3, false); // no victory points: not a goal
    ai::OccupyControlPoint filter(battle.entities, battle.positions);
    EXPECT_EQ(battle.scores(filter, {battle.move(1), battle.move(2), battle.move(3), battle.morph()}),
              (Scores{0, -1, 0, 0}));
    EXPECT_FALSE(ai::isOnControlPoint(kUnit, battle.positions));
    // Only the movement ability changes here: the move to hex 2 that was just marked -1 drops to 0
    // once the unit is an air unit.
    battle.entities.getComponent<components::MobilityComponent>(kUnit)->ability = &battle.air;
    EXPECT_EQ(battle.scores(filter, {battle.move(2)}), (Scores{0}));
    // Brings the point to the unit instead of moving the unit. The position is written straight
    // into the component, so the index has to be marked dirty before it is asked again.
    battle.entities.getComponent<components::PositionComponent>(30)->position =
        battle.entities.getComponent<components::PositionComponent>(kUnit)->position;
    battle.positions.markDirty();
    EXPECT_TRUE(ai::isOnControlPoint(kUnit, battle.positions));
}

// ---- ApproachDropZone ----

// An air transport (the unit under test) carrying a land passenger (20).
struct DropZone : GoalBattle {
    DropZone() : GoalBattle(30, 1, {{3, kWater}})
    {
        // unitOn() always gives the land ability, so it is replaced afterwards. The passenger
        // keeps a land Mobility of its own, and its link is not permanent;
        // OnlyAnAirTransportWithALandPassenger breaks these two conditions in turn.
        unitOn(0, 8.0f).ability = &air;
        auto& links = add<components::ChildLinksComponent>(kUnit);
        links.links.emplace_back();
        links.links.back().entity = 20;
        links.links.back().permanent = false;
        unitAt(20, 0, kBlue);
        add<components::MobilityComponent>(20).ability = &land;
    }
    // Builds the distance cache anew on each call, so a test may add or move an enemy between two
    // runs and the next scores follow the new layout. The filter is given this local cache and
    // goes out of scope with it.
    Scores run(const ai::Candidates& candidates)
    {
        ai::EnemyDistanceCache distances(entities, *world, kBlue, true);
        ai::ApproachDropZone filter(entities, entityInfo, distances);
        return scores(filter, candidates);
    }
};

TEST(ApproachDropZoneTest, FarAwayFliesTowardsTheEnemyNearbySetsDownOnLand)
{
    DropZone battle;
    battle.enemyOn(60, 25);
    // 5 is 20 away: 10000 - 20; 10 is 15 away; 20 is 5 away, land: marked.
    EXPECT_EQ(battle.run({battle.move(5), battle.move(10), battle.move(20), battle.morph()}),
              (Scores{9980, 9985, -1, 0}));
    // With the enemy now on hex 6, hex 4 is 2 away on land and is marked. Hex 3 is also close, but
    // it is water, so it gets 0 and not a distance score such as 10000 - 3.
    battle.entities.getComponent<components::PositionComponent>(60)->position =
        {battle.world->hexAt(6)->centre().x, battle.world->hexAt(6)->centre().y, 0.0f};
    // Over the lake (3 away from the enemy) the passenger cannot be set down.
    EXPECT_EQ(battle.run({battle.move(3), battle.move(4)}), (Scores{0, -1}));
}

TEST(ApproachDropZoneTest, WithNoEnemyAtAllNoMoveCountsAsRequired)
{
    DropZone battle;
    const Scores scores = battle.run({battle.move(5), battle.move(10), battle.move(0)});
    // A negative score would read as a mark and force a pointless flight, so the sign is checked
    // by itself before the exact values.
    for (const float score : scores) {
        EXPECT_GE(score, 0.0f);
    }
    EXPECT_EQ(scores, (Scores{0, 0, 0}));
}

TEST(ApproachDropZoneTest, OnlyAnAirTransportWithALandPassenger)
{
    DropZone battle;
    battle.enemyOn(60, 25);
    // The same move to hex 5 scores 9980 in the first drop zone test, with the enemy on the same
    // hex. The 0 therefore comes from the passenger's ability alone.
    battle.entities.getComponent<components::MobilityComponent>(20)->ability = &battle.air;
    EXPECT_EQ(battle.run({battle.move(5)}), (Scores{0}));
    // Land is restored before the link is made permanent, so that just one condition fails at a
    // time.
    battle.entities.getComponent<components::MobilityComponent>(20)->ability = &battle.land;
    battle.entities.getComponent<components::ChildLinksComponent>(kUnit)->links.back().permanent = true;
    EXPECT_EQ(battle.run({battle.move(5)}), (Scores{0}));
}

// ---- ApproachControlPoint ----

TEST(ApproachControlPointTest, RoutesTowardsReachableEnemyHeldPoints)
{
    // 12 x 1: land 0..8, water 9, land 10..11.
    GoalBattle battle(12, 1, {{9, kWater}});
    battle.unitOn(0, 3.0f);
    battle.add<components::ObstructionComponent>(kUnit);
    // Three scoring points, of which one is a valid goal: 30 is enemy-held and reachable, 31 is
    // enemy-held but cut off, 32 is blue. A move on the route scores 100000 less the cost that
    // remains, so hex 2 with 4 to go gives 99996.
    battle.controlPointOn(30, 6, true, kRed);
    battle.controlPointOn(31, 11, true, kRed); // across the water
    battle.controlPointOn(32, 4, true, kBlue); // already ours
    const ai::ConnectivityRegions regions(battle.land, nullptr, nullptr, *battle.world, battle.pool);
    ai::ApproachControlPoint filter(battle.entities, battle.positions, regions, battle.finder);
    // The route 0 -> 6 costs 6: a move to 2 leaves 4, to 4 leaves 2; 11 is unreachable.
    EXPECT_EQ(battle.scores(filter, {battle.move(2), battle.move(4), battle.move(10), battle.morph()}),
              (Scores{99996, 99998, 0, 0}));
    // Once point 30 is blue, the only enemy-held point left is the one behind the water, so the
    // same moves lose their scores.
    battle.entities.getComponent<components::AllegianceComponent>(30)->side = kBlue;
    EXPECT_EQ(battle.scores(filter, {battle.move(2), battle.move(4)}), (Scores{0, 0}));
    // Whatever the searches took from the pool must have been handed back by the time scoring
    // ends.
    EXPECT_FALSE(battle.pool.inUse());
}

// ---- JoinFriendlyUnit ----

TEST(JoinFriendlyUnitTest, AnAttachedLeaderStays)
{
    GoalBattle battle(8);
    battle.unitOn(3);
    // No entity 77 is ever placed; the link by itself makes the unit count as attached.
    battle.add<components::ParentLinkComponent>(kUnit).parent = 77;
    ai::JoinFriendlyUnit filter(battle.entities, battle.entityInfo, battle.finder);
    // Hex 3 is the unit's own hex. Its -1 beats the 100000 for leaving, because the filter walk
    // drops positive scores as soon as a candidate is marked.
    EXPECT_EQ(battle.scores(filter, {battle.move(2), battle.move(3), battle.morph()}), (Scores{100000, -1, 0}));
}

TEST(JoinFriendlyUnitTest, AJoiningMoveDecides)
{
    GoalBattle battle(8);
    battle.unitOn(3);
    ai::JoinFriendlyUnit filter(battle.entities, battle.entityInfo, battle.finder);
    // What makes a move a joining move is the step action it carries, not its hex. The candidate
    // stores it as a plain integer, hence the cast.
    const int32_t join = static_cast<int32_t>(gamerules::StepAction::JoinAsLeader);
    EXPECT_EQ(battle.scores(filter, {battle.move(2), battle.move(4, orders::Allowance::Within, join), battle.morph()}),
              (Scores{100000, -1, 0}));
}

TEST(JoinFriendlyUnitTest, RoutesTowardsTheThreeNearestFriends)
{
    // The side's camera entity parked next to the unit is no friend: it changes nothing.
    for (const bool camera : {false, true}) {
        SCOPED_TRACE(camera ? "with the side's camera one hex away" : "no camera");
        GoalBattle battle(20);
        battle.unitOn(10);
        battle.unitAt(31, 14, kBlue); // 4 away
        battle.unitAt(32, 19, kBlue); // 9 away
        battle.unitAt(33, 8, kBlue);  // 2 away
        battle.unitAt(34, 0, kBlue);  // 10 away: the fourth, left out
        if (camera) {
            // The camera on hex 11 would be the nearest blue entity. If it counted as a friend it
            // would take one of the three places, push out unit 32 on hex 19 and cost the move to
            // 17 its score.
            battle.placeAt(35, 11);
            battle.add<components::AllegianceComponent>(35).side = kBlue;
            battle.add<components::CameraComponent>(35);
        }
        ai::JoinFriendlyUnit filter(battle.entities, battle.entityInfo, battle.finder);
        // Each score is 100000 less the distance left to the friend that way: 9 is 1 short of hex
        // 8, 12 is 2 short of 14, 17 is 2 short of 19. Hex 3 lies only on the way to the fourth
        // friend on hex 0, so it gets 0.
        EXPECT_EQ(battle.scores(filter, {battle.move(9), battle.move(12), battle.move(17), battle.move(3)}),
                  (Scores{99999, 99998, 99998, 0}));
    }
}

// ---- MoveToArea ----

TEST(MoveToAreaTest, InsideItsAreaAUnitStaysInside)
{
    GoalBattle battle(8, 1, {}, R"(,"areas":{"goal":[2,3,4]})");
    battle.unitOn(3);
    battle.add<components::ObstructionComponent>(kUnit);
    battle.add<components::AIComponent>(kUnit).destinationArea = vdl::utils::StringPool::intern("goal");
    ai::MoveToArea filter(battle.entities, battle.positions, battle.shared, battle.finder, battle.entityInfo,
                          battle.moves, battle.mod());
    // Everything that keeps the unit inside hexes 2 to 4 is marked, including the morph, which
    // does not move it. Only the move to 5 leaves the area and gets 0.
    EXPECT_EQ(battle.scores(filter, {battle.move(2), battle.move(5), battle.morph(), battle.move(3)}),
              (Scores{-1, 0, -1, -1}));
}

TEST(MoveToAreaTest, OutsideMovesAlongRoutesIntoTheArea)
{
    // A near area (two hexes at distance 3): the standard search runs; a far one (distance 12):
    // the path finder runs once per hex. Either way a move on the route scores by what remains.
    for (const char* areas : {R"(,"areas":{"goal":[5,6]})", R"(,"areas":{"goal":[14,15]})"}) {
        SCOPED_TRACE(areas);
        GoalBattle battle(20, 1, {}, areas);
        battle.unitOn(2, 3.0f);
        battle.add<components::ObstructionComponent>(kUnit);
        battle.add<components::AIComponent>(kUnit).destinationArea = vdl::utils::StringPool::intern("goal");
        ai::MoveToArea filter(battle.entities, battle.positions, battle.shared, battle.finder, battle.entityInfo,
                              battle.moves, battle.mod());
        const Scores scores = battle.scores(filter, {battle.move(3), battle.move(1), battle.morph(), battle.move(2)});
        // The checks are loose because the remaining cost differs between the two areas. What must
        // hold for both is that a step to 3 beats staying on 2 and that a step away to 1 earns
        // nothing.
        EXPECT_GT(scores[0], scores[3]);
        EXPECT_GT(scores[0], 99000.0f);
        EXPECT_EQ(scores[1], 0.0f);
        EXPECT_EQ(scores[2], 0.0f);
        EXPECT_FALSE(battle.pool.inUse());
    }
}

} // namespace
