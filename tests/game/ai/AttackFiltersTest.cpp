/*
 * Feeds hand-made candidate orders to the computer player's attack and approach filters and
 * compares the scores, one per candidate in list order. A score of -1 marks a candidate that the
 * filter picks or lets through, and 0 one that it passes over; GetWithinRange instead grades moves
 * with positive numbers. Expected hits are carried by the candidates themselves, so most tests
 * need little on the map. Most tests run a single filter, while one links five into a chain and
 * checks the order finally chosen.
 */
#include "ai/AttackFilters.h"

#include "FilterBattle.h"
#include "ai/AICache.h"
#include "ai/AIRandom.h"
#include "ai/PathFinder.h"
#include "ai/SafetyFilters.h"
#include "ai/SharedAICache.h"
#include "components/CloseWeaponComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "combat/CombatContext.h"
#include "combat/CombatFactory.h"
#include "components/AIComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/InventoryComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "orders/ChargeOrder.h"
#include "orders/MeleeOrder.h"
#include "staticmodel/WeaponSpec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>

namespace {

using vdl::test::FilterBattle;
using vdl::test::kBlue;
using vdl::test::kUnit;
using Scores = std::vector<float>;

// Puts the acting unit on hex 0 and builds close attacks against unit 99. Both builders take the
// expected hits on the defender first and those on the attacker second; swapping them inverts the
// ratio that CloseAttack judges.
struct AttackBattle : FilterBattle {
    AttackBattle() : FilterBattle(6) { unitOn(0); }
    ai::Candidate melee(float onDefender, float onAttacker)
    {
        return std::make_shared<orders::PossibleMelee>(std::make_shared<orders::MeleeOrder>(kUnit, 99), onDefender,
                                                       onAttacker);
    }
    ai::Candidate charge(float onDefender, float onAttacker)
    {
        return std::make_shared<orders::PossibleCharge>(std::make_shared<orders::ChargeOrder>(kUnit, 1, 2, 99),
                                                        onDefender, onAttacker, false);
    }
    // Going through blueSide() also gives blue its Side component, so a test that never calls this
    // runs without one.
    void difficulty(components::AIDifficulty level) { blueSide().aiDifficulty = level; }
    // A fixed seed keeps the coin tosses repeatable from run to run.
    ai::AIRandom random{7};
};

// ---- CloseAttack ----

TEST(CloseAttackTest, NormalPlayTakesTheStrongestAcceptableAttack)
{
    struct Case {
        const char* name;
        uint32_t hitPoints; // 0: no HitPoints (counts as 10)
        Scores expected;
    };
    // The melee deals 2 for 1 and the charge 3 for 2.5. The charge wins although its ratio is 1.2
    // against 2, so strength means hits on the defender. With 2 hit points left the charge's cost
    // of 2.5 rules it out and the melee is taken; the default of 10 allows it again.
    const Case cases[] = {
        {"both acceptable, the larger wins", 10, {0, -1, 0}},
        {"B costs more hit points than the unit has", 2, {-1, 0, 0}},
        {"no hit points count as ten", 0, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new battle for each case, so that no component is left over from the one before.
        AttackBattle battle;
        battle.difficulty(components::AIDifficulty::Hard);
        if (c.hitPoints > 0) {
            battle.add<components::HitPointsComponent>(kUnit).c = c.hitPoints;
        }
        ai::CloseAttack filter(battle.entities, battle.mod(), battle.random);
        EXPECT_EQ(battle.scores(filter, {battle.melee(2, 1), battle.charge(3, 2.5f), battle.move(1)}), c.expected);
    }
}

TEST(CloseAttackTest, RatiosAndStances)
{
    AttackBattle battle;
    battle.difficulty(components::AIDifficulty::Hard);
    ai::CloseAttack filter(battle.entities, battle.mod(), battle.random);
    // Ratio 0.5: too weak by default, good enough for a fanatical unit.
    EXPECT_EQ(battle.scores(filter, {battle.melee(1, 2)}), (Scores{0}));
    battle.add<components::AIComponent>(kUnit).stance = components::AIStance::Fanatical;
    EXPECT_EQ(battle.scores(filter, {battle.melee(1, 2)}), (Scores{-1}));
    // The stance goes before the next component is added, so the second pass can only come from
    // that component.
    battle.entities.removeComponent(kUnit, components::ComponentType::AI);
    battle.add<components::AncientDefenceComponent>(kUnit).fan = 1;
    EXPECT_EQ(battle.scores(filter, {battle.melee(1, 2)}), (Scores{-1}));
    // Nothing in return: a tiny attack is skipped, a real one has a huge ratio.
    EXPECT_EQ(battle.scores(filter, {battle.melee(0.00005f, 0)}), (Scores{0}));
    EXPECT_EQ(battle.scores(filter, {battle.melee(0.2f, 0)}), (Scores{-1}));
}

// With action points (the sample mod) a cheap shot with an expected result above 0.5 takes the
// close attack's place on a coin's toss, but only a shot that promises at least the attack's hits:
// a plainly better melee is never lost to the coin, wherever it stands in the list.
TEST(CloseAttackTest, AGoodShotMayReplaceOnlyACloseAttackItMatches)
{
    struct Case {
        const char* name;
        bool shotFirst;
        float meleeHits; // 0: no melee on offer
        bool shotSometimes, meleeSometimes;
    };
    // The shot promises 1 hit. Against a melee of 2 it must never win, in either list order;
    // against 0.8 the coin decides, so both outcomes have to turn up. The melee costs 0.5, which
    // gives ratios of 4 and 1.6, so it is acceptable in each case that offers it.
    const Case cases[] = {
        {"a melee of 2 hits against a shot of 1, shot listed first", true, 2.0f, false, true},
        {"the same with the melee first", false, 2.0f, false, true},
        {"a melee of 0.8 hits against a shot of 1", true, 0.8f, true, true},
        {"a shot alone wins half the time", true, 0.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool shot = false;
        bool melee = false;
        // One seed shows one toss. Over 40 seeds both sides of a fair coin should appear, and as
        // the seeds are fixed the result does not vary between runs.
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            AttackBattle battle;
            ASSERT_TRUE(battle.mod().usesActionPoints());
            battle.difficulty(components::AIDifficulty::Hard);
            battle.random.setSeed(seed);
            ai::CloseAttack filter(battle.entities, battle.mod(), battle.random);
            ai::Candidates candidates{battle.ranged(1.0f)};
            if (c.meleeHits > 0.0f)
                candidates.insert(c.shotFirst ? candidates.end() : candidates.begin(), battle.melee(c.meleeHits, 0.5f));
            const Scores scores = battle.scores(filter, candidates);
            // The shot sits at index 1 only when a melee was inserted before it. The melee is then
            // at 1 - shotAt, which is read only if there is one, because a lone shot gives a
            // single score.
            const std::size_t shotAt = c.meleeHits > 0.0f && !c.shotFirst ? 1 : 0;
            shot = shot || scores[shotAt] < 0;
            melee = melee || (c.meleeHits > 0.0f && scores[1 - shotAt] < 0);
            // The shot replaces the close attack and is never marked beside it; a lone shot that
            // loses the toss leaves no mark at all.
            EXPECT_LE(std::count(scores.begin(), scores.end(), -1.0f), 1);
        }
        EXPECT_EQ(shot, c.shotSometimes);
        EXPECT_EQ(melee, c.meleeSometimes);
    }
}

TEST(CloseAttackTest, WeakPlayTakesTheWeakestAcceptableAttack)
{
    AttackBattle battle;
    battle.difficulty(components::AIDifficulty::Casual);
    ai::CloseAttack filter(battle.entities, battle.mod(), battle.random);
    // The second melee is lowest both in hits (0.5) and in ratio (0.125). Normal play already
    // refuses a ratio of 0.5, so weak play does not hold attacks to that limit.
    EXPECT_EQ(battle.scores(filter, {battle.melee(3, 1), battle.melee(0.5f, 4), battle.melee(1, 2), battle.move(1)}),
              (Scores{0, -1, 0, 0}));
}

// ---- RangedAttack ----

TEST(RangedAttackTest, BestInNormalPlayWorstInWeakPlay)
{
    struct Case {
        components::AIDifficulty level;
        std::vector<float> results;
        Scores expected;
    };
    // Ties go to the first in the list: of the two shots at 2.0 index 1 is marked, and of the two
    // at 0.25 index 2. When all shots promise nothing, normal play holds fire, while weak play
    // still takes the first, as zero is the worst result on offer.
    const Case cases[] = {
        {components::AIDifficulty::Hard, {0.5f, 2.0f, 2.0f, 1.0f}, {0, -1, 0, 0}},
        {components::AIDifficulty::Hard, {0.0f, 0.0f}, {0, 0}},
        {components::AIDifficulty::Casual, {0.0f, 0.0f}, {-1, 0}},
        {components::AIDifficulty::Casual, {0.5f, 2.0f, 0.25f, 0.25f}, {0, 0, -1, 0}},
    };
    for (const Case& c : cases) {
        AttackBattle battle;
        battle.difficulty(c.level);
        ai::RangedAttack filter(battle.entities, battle.positions, battle.random);
        ai::Candidates candidates;
        for (const float result : c.results) {
            candidates.push_back(battle.ranged(result));
        }
        // A move closes every list, with an expected score of 0, to show that this filter leaves
        // other orders unmarked.
        candidates.push_back(battle.move(1));
        Scores expected = c.expected;
        expected.push_back(0);
        EXPECT_EQ(battle.scores(filter, candidates), expected);
    }
}

TEST(RangedAttackTest, WithoutASideComponentPlaysNormally)
{
    AttackBattle battle;
    ai::RangedAttack filter(battle.entities, battle.positions, battle.random);
    // The better shot is marked; weak play would have taken the one worth 0.
    EXPECT_EQ(battle.scores(filter, {battle.ranged(0), battle.ranged(1)}), (Scores{0, -1}));
}

// ---- AttackHex ----

TEST(AttackHexTest, TheFirstAttackThatIsNotSmoke)
{
    AttackBattle battle;
    ai::AttackHex filter(battle.entities, battle.positions);
    // The flag marks smoke. Hex 3 is skipped for it, hex 4 is the first real attack, and hex 5
    // stays at 0 because one mark is enough.
    EXPECT_EQ(battle.scores(filter, {battle.move(1), battle.attackHex(3, true), battle.attackHex(4, false),
                                     battle.attackHex(5, false)}),
              (Scores{0, 0, -1, 0}));
    // Smoke is not a fallback either: with nothing else on offer, no candidate is marked.
    EXPECT_EQ(battle.scores(filter, {battle.attackHex(3, true)}), (Scores{0}));
}

// ---- ConserveAmmo ----

TEST(ConserveAmmoTest, ScarceAntiArmourRoundsWaitForArmour)
{
    struct Case {
        const char* name;
        int32_t rounds;  // -1: no Inventory
        bool armoured;   // the target's SpaceDefence "a"
        Scores expected; // the attack, a move
    };
    // The launcher holds at most 6 rounds. Three left are kept for armour and four are enough to
    // fire at anything; a missing inventory is treated like a short supply. The move passes in
    // every case, so a withheld shot still leaves the unit something to do.
    const Case cases[] = {
        {"three rounds left, unarmoured target", 3, false, {0, -1}},
        {"four rounds left", 4, false, {-1, -1}},
        {"armoured target", 3, true, {-1, -1}},
        {"no inventory", -1, false, {0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AttackBattle battle;
        staticmodel::RangedWeaponSpec launcher;
        launcher.name = "launcher";
        launcher.maxAmmoLevel = 6;
        staticmodel::RangedAttackProfile profile;
        profile.byRange = {1.0f, 1.0f};
        // Three hits against armour and one otherwise are what make this an anti-armour weapon;
        // with the figures reversed the filter would not hold it back.
        profile.byRangeVsArmoured = {3.0f, 3.0f};
        launcher.profiles.emplace(0, profile);
        battle.placeAt(99, 3);
        battle.add<components::SpaceDefenceComponent>(99).a = c.armoured;
        // Only -1 leaves the component out. The rounds are stored under the same name as the
        // weapon spec carries.
        if (c.rounds >= 0) {
            battle.add<components::InventoryComponent>(kUnit).a["launcher"] = c.rounds;
        }
        ai::ConserveAmmo filter(battle.entities);
        EXPECT_EQ(battle.scores(filter, {battle.ranged(1.0f, 99, &launcher), battle.move(1)}), c.expected);
    }
}

TEST(ConserveAmmoTest, UnlimitedOrNotAntiArmourFireIsKept)
{
    AttackBattle battle;
    staticmodel::RangedWeaponSpec rifle;
    rifle.name = "rifle";
    staticmodel::RangedAttackProfile profile;
    profile.byRange = {2.0f};
    profile.byRangeVsArmoured = {1.0f};
    rifle.profiles.emplace(0, profile);
    battle.placeAt(99, 3);
    battle.add<components::SpaceDefenceComponent>(99);
    ai::ConserveAmmo filter(battle.entities);
    EXPECT_EQ(battle.scores(filter, {battle.ranged(1.0f, 99, &rifle)}), (Scores{-1}));
    rifle.maxAmmoLevel = 4;
    // The rifle now has an ammunition limit and the unit no inventory, which held the launcher
    // back. The shot still passes, because the rifle does less against armour (1) than otherwise
    // (2).
    EXPECT_EQ(battle.scores(filter, {battle.ranged(1.0f, 99, &rifle)}), (Scores{-1}));
}

// ---- GetWithinRange ----

struct RangeBattle : AttackBattle {
    RangeBattle() { blueSide(); }
    ai::GetWithinRange filter()
    {
        return ai::GetWithinRange(mod(), entities, cache, shared, combatFactory, combat, positions, moves,
                                  entityInfo, finder);
    }
    // Members are initialised in the order of declaration, so the context has to stay above the
    // factory, the factory above the cache, and the pool above the shared cache and the finder,
    // each being built from the one before.
    combat::CombatContext context{mod(), entities, positions, combat, world.get()};
    combat::CombatFactory combatFactory{context};
    ai::AICache cache{*world, entities, events, kBlue, combatFactory, positions, combat, entityInfo, mod()};
    gamerules::LongDistanceHexPathPool pool;
    ai::SharedAICache shared{pool};
    ai::PathFinder finder{pool};
};

TEST(GetWithinRangeTest, AUnitThatCannotMoveScoresNothing)
{
    RangeBattle battle;
    battle.enemyOn(60, 5);
    ai::GetWithinRange filter = battle.filter();
    // The one move offered leads to hex 0, where the unit already stands, so no candidate brings
    // it closer.
    EXPECT_EQ(battle.scores(filter, {battle.ranged(1.0f), battle.morph(), battle.move(0)}), (Scores{0, 0, 0}));
    EXPECT_EQ(battle.scores(filter, {battle.ranged(1.0f)}), (Scores{0}));
}

TEST(GetWithinRangeTest, WithoutWeaponsAUnitApproachesTheEnemy)
{
    // No ranged weapon but a close one: the targets are the hexes next to the enemy.
    RangeBattle battle;
    battle.add<components::CloseWeaponComponent>(kUnit);
    battle.enemyOn(60, 5);
    battle.add<components::NapoleonicDefenceComponent>(60);
    ai::GetWithinRange filter = battle.filter();
    const Scores scores = battle.scores(filter, {battle.move(1), battle.move(2), battle.morph(), battle.move(0)});
    // Hex 2 is nearer the enemy on hex 5 than hex 1 is, and the score grows with nearness.
    EXPECT_GT(scores[1], scores[0]);
    EXPECT_GT(scores[0], 0.0f);
    EXPECT_EQ(scores[2], 0.0f);
    // The path search must have handed its pool back by the time scoring ends.
    EXPECT_FALSE(battle.pool.inUse());
}

// A close attack takes the best score any move got on the approach, so that it reaches the
// close-attack filter beside the best moves; declined there, a move is chosen instead of it.
TEST(GetWithinRangeTest, CloseAttacksGoOnBesideTheBestMove)
{
    struct Case {
        const char* name;
        bool canMove;       // without Mobility the approach scores no move
        float onDefender;   // the melee's expected hits on the defender ...
        float onAttacker;   // ... and on the attacker
        bool meleeChosen;   // what a walk on to the close-attack filter and beyond picks
    };
    // The ratios are 3, 0.25 and 3, so CloseAttack accepts the first and third melee and declines
    // the second. In the third case each move scores 0 and so does the melee, which must still get
    // through to be chosen.
    const Case cases[] = {
        {"a melee beside scored moves", true, 3.0f, 1.0f, true},
        {"a declined melee beside scored moves", true, 0.5f, 2.0f, false},
        {"a melee with no scored move", false, 3.0f, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RangeBattle battle;
        battle.difficulty(components::AIDifficulty::Hard);
        battle.add<components::CloseWeaponComponent>(kUnit);
        battle.enemyOn(60, 5);
        battle.add<components::NapoleonicDefenceComponent>(60);
        if (!c.canMove) {
            battle.entities.removeComponent(kUnit, components::ComponentType::Mobility);
        }
        const ai::Candidates candidates{battle.move(1), battle.melee(c.onDefender, c.onAttacker), battle.move(2),
                                        battle.morph(), battle.move(0)};
        ai::GetWithinRange withinRange = battle.filter();
        const Scores scores = battle.scores(withinRange, candidates);
        // Indices 0, 2 and 4 are the moves; 1 is the melee and 3 the morph.
        const float bestMove = std::max({scores[0], scores[2], scores[4]});
        EXPECT_EQ(scores[1], bestMove);
        EXPECT_EQ(bestMove > 0.0f, c.canMove);
        EXPECT_EQ(scores[3], 0.0f) << "other candidates keep their approach score";

        ai::CloseAttack closeAttack(battle.entities, battle.mod(), battle.random);
        ai::ConserveAmmo conserveAmmo(battle.entities);
        ai::RangedAttack rangedAttack(battle.entities, battle.positions, battle.random);
        ai::StayInSamePlace stayPut(battle.entities);
        // The chain is linked through the addresses of these local filters, so they have to stay
        // alive until the visit below is done. The visit starts at withinRange and scores the
        // candidates afresh.
        ai::linkChain({&withinRange, &closeAttack, &conserveAmmo, &rangedAttack, &stayPut});
        const ai::Candidate chosen = ai::visitFilterTree(withinRange, candidates, kUnit, kBlue, *battle.world);
        ASSERT_NE(chosen, nullptr);
        if (c.meleeChosen) {
            // Candidates are shared pointers, so this asks for the very object that was offered,
            // not an equal order.
            EXPECT_EQ(chosen, candidates[1]);
        } else {
            EXPECT_EQ(chosen, candidates[2]) << "the move nearest the enemy";
        }
    }
}

// ---- PositionForBetterAttack ----

TEST(PositionForBetterAttackTest, MarksOnlyMovesClearlyBetterThanTheReference)
{
    struct Case {
        const char* name;
        Scores values; // one per candidate; non-moves 0
        // An own value of -1 means that no candidate stays on the unit's hex. FLT_MAX and 0 are
        // the extremes when no move was weighed.
        float own, min, max;
        Scores expected;
    };
    // Two steps decide. The best value must first reach about one and a half times the reference,
    // or nothing is marked; then each value above a cut between reference and best is marked. So
    // 1.4 against 1.0 fails as the best value, yet is marked when the best is 1.6. In the fifth
    // case 1.0 / 0.6 is 1.67, enough to mark the better move.
    const Case cases[] = {
        {"1.4 against 1.0 at the own hex is not half as good again", {1.0f, 1.4f, 0.0f}, 1.0f, 1.0f, 1.4f, {0, 0, 0}},
        {"1.6 against 1.0: the cut lies just under 1.4", {1.0f, 1.6f, 0.0f}, 1.0f, 1.0f, 1.6f, {0, -1, 0}},
        {"a move just over the cut is marked beside the best", {1.0f, 1.4f, 1.6f}, 1.0f, 1.0f, 1.6f, {0, -1, -1}},
        {"an own hex that can do nothing leaves the worst move as reference", {0.0f, 0.5f, 1.0f}, 0.0f, 0.0f, 1.0f,
            {0, 0, -1}},
        {"no move stays: the worst move is the reference", {0.6f, 1.0f}, -1.0f, 0.6f, 1.0f, {0, -1}},
        {"no move weighed marks nothing", {0.0f, 0.0f}, -1.0f, FLT_MAX, 0.0f, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scores are written in place, so the vector needs one zeroed slot per value
        // beforehand.
        Scores scores(c.values.size(), 0.0f);
        ai::PositionForBetterAttack::markClearlyBetter(c.values, c.own, c.min, c.max, scores);
        EXPECT_EQ(scores, c.expected);
    }
}

TEST(PositionForBetterAttackTest, WithoutTheSideOrAHexNothingIsScored)
{
    AttackBattle battle; // no Side component for blue
    ai::AIRandom random{3};
    // Set up by hand because RangeBattle's constructor would add the very Side component that this
    // test has to do without.
    combat::CombatContext context{battle.mod(), battle.entities, battle.positions, battle.combat, battle.world.get()};
    combat::CombatFactory factory{context};
    ai::AICache cache{*battle.world, battle.entities, battle.events, kBlue, factory, battle.positions, battle.combat,
        battle.entityInfo, battle.mod()};
    ai::PositionForBetterAttack filter(battle.entities, battle.positions, cache, battle.mod(), random);
    EXPECT_EQ(battle.scores(filter, {battle.move(0), battle.move(3)}), (Scores{0, 0}));
}

} // namespace
