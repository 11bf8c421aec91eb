/*
 * Runs the computer player's filters over hand-picked candidates (moves named by target hex, a
 * morph, an unload) on small maps and compares the whole score list, one entry per candidate in
 * the order given. A -1 marks a candidate the filter singles out and 0 leaves it unmarked, so a
 * list of zeros means the filter makes no distinction; StayInSamePlace gives large positive scores
 * besides. Entities are numbered, and the unit under test is kUnit. Where a filter needs enemy
 * distances, the enemies are placed first, then the EnemyDistanceCache is built, then the filter
 * over it.
 */
#include "ai/SafetyFilters.h"

#include "ai/PathFinder.h"
#include "ai/SharedAICache.h"

#include "FilterBattle.h"
#include "components/AIComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/CoverComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/TankDefenceComponent.h"
#include "components/VisionComponent.h"
#include "gamerules/EnemyDistanceCache.h"
#include "logic/CombatInfo.h"
#include "staticmodel/TransporterSpec.h"
#include "staticmodel/WeaponSpec.h"
#include "utils/StringPool.h"

#include <gtest/gtest.h>

namespace {

using vdl::test::FilterBattle;
using vdl::test::kBlue;
using vdl::test::kUnit;
using Scores = std::vector<float>;

// ---- AvoidEnteringMinefields ----

struct MinedStrip : FilterBattle {
    // Hexes 2 and 4 are mined, the others clear. Both entities point at the one spec below, so its
    // minefield flag holds for both.
    MinedStrip() : FilterBattle(6)
    {
        mines.minefield = true;
        placeAt(40, 2);
        add<components::CloseWeaponComponent>(40).weapon = &mines;
        placeAt(41, 4);
        add<components::CloseWeaponComponent>(41).weapon = &mines;
    }
    staticmodel::WeaponSpec mines;
};

TEST(AvoidEnteringMinefieldsTest, MovesIntoMinesAreDroppedWhileAnythingElseRemains)
{
    MinedStrip strip;
    strip.unitOn(0);
    ai::AvoidEnteringMinefields filter(strip.entities, strip.positions);
    // Everything but the move into hex 2 gets the mark, including the morph and the stay on hex 0,
    // which enter no mines.
    EXPECT_EQ(strip.scores(filter, {strip.move(2), strip.move(1), strip.morph(), strip.move(0)}),
              (Scores{0, -1, -1, -1}));
    // With both targets mined there is nothing better to offer, so neither move is set apart and
    // the unit is not left without a choice.
    EXPECT_EQ(strip.scores(filter, {strip.move(2), strip.move(4)}), (Scores{0, 0}));
}

TEST(AvoidEnteringMinefieldsTest, UnitOffTheMapScoresNothing)
{
    MinedStrip strip;
    strip.unitOn(0);
    // Far outside the strip, so the unit stands on no hex. Move 1, marked -1 when the unit was on
    // hex 0, then gets 0 like the mined one.
    strip.entities.getComponent<components::PositionComponent>(kUnit)->position = {-40.0f, -40.0f, 0.0f};
    ai::AvoidEnteringMinefields filter(strip.entities, strip.positions);
    EXPECT_EQ(strip.scores(filter, {strip.move(2), strip.move(1)}), (Scores{0, 0}));
}

// ---- AvoidArea ----

struct AreaStrip : FilterBattle {
    // The area "keep" covers hexes 5 and 6 of eight. The unit starts outside it, on hex 0, and
    // refers to it by its interned name.
    AreaStrip() : FilterBattle(8, 1, {}, R"(,"areas":{"keep":[5,6]})")
    {
        unitOn(0);
        add<components::ObstructionComponent>(kUnit);
        add<components::AIComponent>(kUnit).avoidArea = vdl::utils::StringPool::intern("keep");
    }
    // Must be declared before the cache and the finder: members are initialised in order of
    // declaration, and both are constructed from the pool.
    gamerules::LongDistanceHexPathPool pool;
    ai::SharedAICache shared{pool};
    ai::PathFinder finder{pool};
};

TEST(AvoidAreaTest, OutsideOnlyMovesIntoTheAreaPass)
{
    AreaStrip strip;
    ai::AvoidArea filter(strip.entities, strip.positions, strip.shared, strip.finder);
    // Only hex 5 lies in the area. The morph and the stay leave the unit outside, so they are
    // marked just as the move to hex 1 is.
    EXPECT_EQ(strip.scores(filter, {strip.move(1), strip.move(5), strip.morph(), strip.move(0)}),
              (Scores{-1, 0, -1, -1}));
}

TEST(AvoidAreaTest, InsideOrWithoutAnAreaNothingIsScored)
{
    AreaStrip strip;
    ai::AvoidArea filter(strip.entities, strip.positions, strip.shared, strip.finder);
    const staticmodel::Hex* inside = strip.world->hexAt(5);
    // Puts the unit on hex 5, inside the area. Leaving (1), staying (5) and moving within it (6)
    // then score alike: the filter does not drive a unit out.
    strip.entities.getComponent<components::PositionComponent>(kUnit)->position = {inside->centre().x,
                                                                                     inside->centre().y, 0.0f};
    EXPECT_EQ(strip.scores(filter, {strip.move(1), strip.move(5), strip.move(6)}), (Scores{0, 0, 0}));
    // No area of this map has that name, which the filter must take as nothing to avoid rather
    // than as an error.
    strip.entities.getComponent<components::AIComponent>(kUnit)->avoidArea = vdl::utils::StringPool::intern("none");
    EXPECT_EQ(strip.scores(filter, {strip.move(1), strip.move(5)}), (Scores{0, 0}));
}

// ---- StayInTransport ----

// A carrier (50) on hex 0 holding the unit under test; its guns reach 10, the unit's rifles 4, and
// the unit moves 3: it can be reached from 3 + max(10, 3 + 4) = 13 hexes away.
struct Transport : FilterBattle {
    // The carriage is recorded on both sides, as a child link on the carrier and a parent link on
    // the unit; a test that changes one side leaves the other as it was.
    Transport() : FilterBattle(20)
    {
        guns.maximumRange = 10;
        rifles.maximumRange = 4;
        unitAt(50, 0, kBlue);
        auto& links = add<components::ChildLinksComponent>(50);
        links.transporter = &truck;
        links.links.emplace_back();
        links.links.back().entity = kUnit;
        links.links.back().permanent = false;
        add<components::MobilityComponent>(50).ability = &land;
        add<components::RangedWeaponComponent>(50).links.emplace_back().weapon = &guns;
        unitOn(0, 3.0f);
        add<components::ParentLinkComponent>(kUnit).parent = 50;
        add<components::RangedWeaponComponent>(kUnit).links.emplace_back().weapon = &rifles;
        // Another transporter on hex 2.
        placeAt(52, 2);
        add<components::ChildLinksComponent>(52).transporter = &truck;
    }
    // Builds the combat info, the distances and the filter anew on each call, so a test may change
    // components or add enemies between two runs without earlier results carrying over.
    Scores run(const ai::Candidates& candidates)
    {
        logic::CombatInfo combat(entities);
        ai::EnemyDistanceCache distances(entities, *world, kBlue, true);
        ai::StayInTransport filter(entities, positions, combat, distances);
        return scores(filter, candidates);
    }
    // The components hold pointers to these specs, so a change made after construction takes
    // effect, but a copy of the fixture would still point into the original.
    staticmodel::TransporterSpec truck;
    staticmodel::RangedWeaponSpec guns;
    staticmodel::RangedWeaponSpec rifles;
};

TEST(StayInTransportTest, ThreatenedWithinReachGetsOutButNotIntoAnotherTransporter)
{
    struct Case {
        int enemyHex;
        bool canShoot;
        Scores expected; // move 1, move 2 (transporter), morph, stay
    };
    // The first two enemies stand on either side of the limit of 13 hexes. The third is well
    // inside it, yet gives the same scores as the one out of reach. When threatened, move 2 gets
    // no mark because it ends at the other transporter; when not, the morph and the stay are
    // marked as they keep the unit aboard.
    const Case cases[] = {
        {13, false, {-1, 0, 0, 0}},  // threatened: get out
        {14, false, {0, 0, -1, -1}}, // out of reach: stay aboard
        {5, true, {0, 0, -1, -1}},   // the transporter lets its load shoot: never threatened
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enemyHex);
        Transport battle;
        // Set before the run; the carrier's component points at this spec and so sees the new
        // value.
        battle.truck.containedUnitsCanShoot = c.canShoot;
        battle.enemyOn(60, c.enemyHex);
        EXPECT_EQ(battle.run({battle.move(1), battle.move(2), battle.morph(), battle.move(0)}), c.expected);
    }
}

TEST(StayInTransportTest, NotCarriedOrCarriedBySeaScoresNothing)
{
    Transport battle;
    battle.enemyOn(60, 1);
    // With the enemy one hex away a land carrier would be threatened; a sea carrier takes the
    // filter out of play altogether.
    battle.entities.getComponent<components::MobilityComponent>(50)->ability = &battle.sea;
    EXPECT_EQ(battle.run({battle.move(1), battle.move(0)}), (Scores{0, 0}));
    battle.entities.getComponent<components::ParentLinkComponent>(kUnit)->parent = state::kNoEntity;
    EXPECT_EQ(battle.run({battle.move(1), battle.move(0)}), (Scores{0, 0}));
}

// ---- Unload ----

TEST(UnloadTest, AnAirTransportUnloadsOnlyWithinOneMoveOfAnEnemy)
{
    struct Case {
        int enemyHex; // -1: no enemy
        bool air;
        Scores expected; // unload, move, morph
    };
    // The unit moves 6, so an enemy on hex 6 is just within one move and one on hex 7 is not. With
    // no enemy at all the air transport keeps its load, while the land one has its unload marked
    // even so.
    const Case cases[] = {
        {6, true, {-1, 0, 0}},
        {7, true, {0, 0, 0}},
        {-1, true, {0, 0, 0}},
        {-1, false, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enemyHex << (c.air ? " air" : " land"));
        FilterBattle battle(10);
        battle.unitOn(0, 6.0f).ability = c.air ? &battle.air : &battle.land;
        if (c.enemyHex >= 0) {
            battle.enemyOn(60, c.enemyHex);
        }
        ai::EnemyDistanceCache distances(battle.entities, *battle.world, kBlue, true);
        ai::Unload filter(battle.entities, distances, battle.positions);
        EXPECT_EQ(battle.scores(filter, {battle.unload(), battle.move(1), battle.morph()}), c.expected);
    }
}

// ---- HoldDefensivePosition, EnterDefensivePosition, isInDefensivePosition ----

struct CoverStrip : FilterBattle {
    // Hexes 4 and 5 have cover from their terrain, the light and the dense woods of the cases
    // below; elsewhere cover comes only from entities placed with coverOn.
    CoverStrip() : FilterBattle(6, 1, {{4, R"({"t2":1})"}, {5, R"({"t2":2})"}}) {}
    void coverOn(state::EntityID id, int hex, staticmodel::TerrainCover soft, staticmodel::TerrainCover hard)
    {
        placeAt(id, hex);
        auto& cover = add<components::CoverComponent>(id);
        cover.s = soft;
        cover.h = hard;
    }
};

TEST(HoldDefensivePositionTest, AUnitInCoverKeepsToMovesWithAsMuchCover)
{
    using staticmodel::TerrainCover;
    CoverStrip strip;
    strip.unitOn(0);
    strip.add<components::NapoleonicDefenceComponent>(kUnit);
    // Built before any cover is placed and used throughout the test: the changed scores below show
    // that it reads the components when it scores, not when it is constructed.
    ai::HoldDefensivePosition filter(strip.positions, strip.entities);
    // In the open: nothing to hold.
    EXPECT_EQ(strip.scores(filter, {strip.move(1), strip.move(0)}), (Scores{0, 0}));
    EXPECT_FALSE(ai::isInDefensivePosition(kUnit, strip.positions, strip.entities, *strip.world));
    strip.coverOn(30, 0, TerrainCover::Partial, TerrainCover::None);
    strip.coverOn(31, 1, TerrainCover::Full, TerrainCover::None);
    strip.coverOn(32, 3, TerrainCover::None, TerrainCover::Full);
    EXPECT_TRUE(ai::isInDefensivePosition(kUnit, strip.positions, strip.entities, *strip.world));
    // The unit holds Partial soft cover on hex 0. Hex 1 offers Full and is marked, as is the stay;
    // hex 2 offers none. Hex 3 has Full hard cover but no soft cover, which does not count for
    // this unit.
    EXPECT_EQ(strip.scores(filter, {strip.move(1), strip.move(2), strip.move(3), strip.morph(), strip.move(0)}),
              (Scores{-1, 0, 0, 0, -1}));
    // A unit without a defence component holds nothing.
    strip.entities.removeComponent(kUnit, components::ComponentType::NapoleonicDefence);
    // The cover on hexes 0 and 1 is still there; only the missing defence component turns both
    // marks into 0.
    EXPECT_EQ(strip.scores(filter, {strip.move(1), strip.move(0)}), (Scores{0, 0}));
    EXPECT_FALSE(ai::isInDefensivePosition(kUnit, strip.positions, strip.entities, *strip.world));
}

TEST(EnterDefensivePositionTest, TanksMarkMovesIntoCoverOfTheirKind)
{
    using staticmodel::TerrainCover;
    struct Case {
        bool armoured;
        Scores expected; // open, light woods, dense woods, covered hex 3, stay in the covered own hex
    };
    // Light woods and hex 3, which has soft cover only, attract the unarmoured unit but not the
    // armoured one; dense woods attract both. The stay gets 0 in either case although hex 0 has
    // Full cover of both kinds, since the filter marks entering cover, not keeping it.
    for (const Case& c : {Case{false, {0, -1, -1, -1, 0}}, Case{true, {0, 0, -1, 0, 0}}}) {
        SCOPED_TRACE(c.armoured);
        CoverStrip strip;
        strip.unitOn(0);
        strip.add<components::TankDefenceComponent>(kUnit).a = c.armoured;
        strip.coverOn(32, 3, TerrainCover::Partial, TerrainCover::None);
        strip.coverOn(33, 0, TerrainCover::Full, TerrainCover::Full);
        ai::EnterDefensivePosition filter(strip.entities, strip.positions);
        EXPECT_EQ(strip.scores(filter, {strip.move(1), strip.move(4), strip.move(5), strip.move(3), strip.move(0)}),
                  c.expected);
    }
    CoverStrip strip;
    strip.unitOn(0);
    ai::EnterDefensivePosition withoutTank(strip.entities, strip.positions);
    // Light woods were marked for the unarmoured tank case; without a TankDefenceComponent the
    // same move gets 0.
    EXPECT_EQ(strip.scores(withoutTank, {strip.move(4)}), (Scores{0}));
}

// ---- ObserveEnemies ----

TEST(ObserveEnemiesTest, AirObserversMoveWithinSightOfAnEnemy)
{
    for (const bool airborne : {false, true}) {
        SCOPED_TRACE(airborne);
        FilterBattle battle(12);
        battle.unitOn(2, 8.0f).ability = &battle.air;
        if (airborne) {
            // Height alone tells the two rounds apart: the hex and the air ability are the same in
            // both.
            battle.entities.getComponent<components::PositionComponent>(kUnit)->position.z += 5.0f;
        }
        battle.add<components::VisionComponent>(kUnit).r = 3;
        battle.enemyOn(60, 8);
        ai::EnemyDistanceCache distances(battle.entities, *battle.world, kBlue, true);
        ai::ObserveEnemies filter(battle.entities, battle.positions, distances);
        // The enemy is on hex 8, so hex 5 is 3 away and just near enough, while hex 4 is 4 away
        // and not.
        EXPECT_EQ(battle.scores(filter, {battle.move(5), battle.move(4), battle.morph()}), (Scores{-1, 0, 0}));
        EXPECT_EQ(battle.scores(filter, {battle.move(2)}), (Scores{0})); // far from the enemy anyway
        battle.enemyOn(61, 4);
        // A new cache and filter, built once the second enemy is in place. That enemy on hex 4 is
        // 2 hexes from the unit on hex 2, so distance no longer rules out the stay and only being
        // airborne decides.
        ai::EnemyDistanceCache nearer(battle.entities, *battle.world, kBlue, true);
        ai::ObserveEnemies second(battle.entities, battle.positions, nearer);
        // A landed aircraft's stay is never observation; in the air it is.
        EXPECT_EQ(battle.scores(second, {battle.move(2)}), (Scores{airborne ? -1.0f : 0.0f}));
    }
}

// ---- StayInSamePlace ----

TEST(StayInSamePlaceTest, TheStayWinsElseTheShortestMove)
{
    FilterBattle battle(8);
    battle.unitOn(2);
    ai::StayInSamePlace filter(battle.entities);
    // A move scores 100000 less its distance: hex 3 is 1 step from hex 2 and gets 99999, hex 5 is
    // 3 steps away and gets 99997. The morph goes nowhere and gets 0, not the mark of a stay.
    EXPECT_EQ(battle.scores(filter, {battle.move(3), battle.move(5), battle.morph()}), (Scores{99999, 99997, 0}));
    // A move to the unit's own hex is the stay and gets -1 instead of 100000; the score of the
    // other move does not change because of it.
    EXPECT_EQ(battle.scores(filter, {battle.move(3), battle.move(2)}), (Scores{99999, -1}));
}

} // namespace
