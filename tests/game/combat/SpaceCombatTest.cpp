/*
 * Checks ranged fire in the "space" rules and the reroll tables behind it. Constructing
 * SpaceCombat for an attacker, a target and a weapon index gives attacks, rolls, sector and
 * expected losses; resolve rolls the dice and changes hit points. It also reports through
 * reference arguments: the sector struck, whether fire was indirect, whether it missed, and
 * further units hit by a blast. Invalid attacks must leave both the target and the die state as
 * they were. Where dice are involved, the tests replay a copied die or compare long-run averages
 * with the forecast.
 */
#include "CombatFixture.h"

#include "components/BuffComponent.h"
#include "components/MobilityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "support/LogCapture.h"
#include "combat/RerollDistribution.h"
#include "combat/SpaceCombat.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using combat::AttackSector;
using combat::SpaceCombat;

struct SpaceBattle : vdl::test::CombatBattle {
    SpaceBattle() : CombatBattle("space") {}

    // A Space unit with one ranged weapon of skill `skill`.
    state::EntityID shooter(state::EntityID id, int hex, uint32_t hitPoints, const char* weapon, int32_t skill)
    {
        unit(id, hex, 0, hitPoints);
        add<components::SpaceDefenceComponent>(id);
        rangedWeapon(id, weapon, skill);
        return id;
    }
    // Targets belong to side 1 and face west, towards a shooter placed on a lower hex of the same
    // row. For a soft target fr carries the armour save.
    components::SpaceDefenceComponent& soft(state::EntityID id, int hex, uint32_t hitPoints, int32_t toughness, float save)
    {
        unit(id, hex, 1, hitPoints, {-1.0f, 0.0f});
        auto& defence = add<components::SpaceDefenceComponent>(id);
        defence.t = toughness;
        defence.fr = save;
        return defence;
    }
    // Setting a makes the target armoured, and fr, fl and re then hold the front, flank and rear
    // values. The same fr field is a save on a soft target, so the flag decides how it is read.
    components::SpaceDefenceComponent& armoured(state::EntityID id, int hex, uint32_t hitPoints, float front, float flank,
        float rear)
    {
        unit(id, hex, 1, hitPoints, {-1.0f, 0.0f});
        auto& defence = add<components::SpaceDefenceComponent>(id);
        defence.a = true;
        defence.fr = front;
        defence.fl = flank;
        defence.re = rear;
        return defence;
    }
};

TEST(RerollDistribution, FinalFacesAndThresholds)
{
    const auto& none = combat::RerollDistribution::forLowestFaces(0);
    EXPECT_FLOAT_EQ(combat::RerollDistribution::chanceAtLeast(none, 3), 4.0f / 6.0f);
    // Thresholds above six remain possible: 1/18 equals a six followed by 5 or more (1/6 * 2/6),
    // and 1/36 equals two sixes. From 9 upwards nothing succeeds.
    EXPECT_FLOAT_EQ(combat::RerollDistribution::chanceAtLeast(none, 7), 1.0f / 18.0f);
    EXPECT_FLOAT_EQ(combat::RerollDistribution::chanceAtLeast(none, 8), 1.0f / 36.0f);
    EXPECT_FLOAT_EQ(combat::RerollDistribution::chanceAtLeast(none, 9), 0.0f);
    const auto& two = combat::RerollDistribution::forLowestFaces(2);
    // Rerolling ones and twos and keeping the better die: only 1-1 ends as 1, three pairs end as
    // 2, and each higher face gets 6 direct cases plus 2 through the reroll, 8 in all. The counts
    // add up to 36.
    const float expected[] = {1, 3, 8, 8, 8, 8};
    for (int f = 0; f < 6; ++f)
        EXPECT_FLOAT_EQ(two.finalFace[static_cast<std::size_t>(f)], expected[f] / 36.0f) << "face " << f + 1;
    EXPECT_EQ(&two, &combat::RerollDistribution::forLowestFaces(2)); // cached once
}

TEST(RerollDistribution, RollWithRerollMatchesItsDistribution)
{
    const auto& six = combat::RerollDistribution::forLowestFaces(6);
    gamerules::Die die;
    std::array<int, 6> counts{};
    constexpr int kRolls = 60000;
    // The final face must lie between 1 and 6, as it indexes the counts directly.
    for (int i = 0; i < kRolls; ++i)
        ++counts[static_cast<std::size_t>(combat::rollWithReroll(six, die).final - 1)];
    for (int f = 0; f < 6; ++f)
        EXPECT_NEAR(counts[static_cast<std::size_t>(f)] / static_cast<double>(kRolls), six.finalFace[static_cast<std::size_t>(f)], 0.006);
}

TEST(SpaceCombat, SoftEvaluation)
{
    SpaceBattle battle;
    battle.shooter(1, 14, 3, "bolter", 4);
    battle.soft(2, 16, 5, 8, 3.0f); // two hexes away, on the hill
    const SpaceCombat combat(1, 1, 2, 0, battle.context);
    EXPECT_EQ(combat.range, 2);
    EXPECT_EQ(combat.strength, 4);
    EXPECT_EQ(combat.attacks, 6);
    EXPECT_EQ(combat.woundRoll, 4);
    EXPECT_EQ(combat.saveType, combat::SaveType::Armour);
    EXPECT_EQ(combat.save, 3);
    // Hit on 3+, wound on 4+, and a 3+ save that fails on two faces: 1/9 per attack. Six attacks
    // then expect about 0.67 losses and have a 49 percent chance of none.
    const float kill = 4.0f / 6.0f * 3.0f / 6.0f * 2.0f / 6.0f;
    EXPECT_FLOAT_EQ(combat.killChance, kill);
    EXPECT_FLOAT_EQ(combat.expected, kill * 6.0f);
    EXPECT_NEAR(combat.noSuccessChance, std::pow(1.0f - kill, 6.0f), 1e-6);
}

TEST(SpaceCombat, SaveChoiceAndCoverInWoods)
{
    SpaceBattle battle;
    battle.shooter(1, 14, 1, "bolter", 4);
    auto& target = battle.soft(2, 20, 5, 4, 6.0f); // light woods: partial cover, save 5
    target.is = 6;
    const SpaceCombat combat(1, 1, 2, 0, battle.context);
    EXPECT_EQ(combat.coverSave, 5);
    // Cover wins because its 5 is easier to roll than the armour save of 6; the lowest number is
    // used.
    EXPECT_EQ(combat.saveType, combat::SaveType::Cover);
    EXPECT_EQ(combat.save, 5);
}

TEST(SpaceCombat, ArmouredSectorsAndPenetration)
{
    SpaceBattle battle;
    battle.shooter(1, 14, 1, "lascannon", 4);
    battle.armoured(2, 15, 3, 12.0f, 10.0f, 9.0f).tr = true; // faces the attacker (west)
    EXPECT_EQ(SpaceCombat(1, 1, 2, 0, battle.context).sector, AttackSector::Front);
    // Only the facing changes, not the positions, so the same shot now strikes the rear and meets
    // 9 instead of 12.
    battle.get<components::FacingComponent>(2)->direction = {1.0f, 0.0f}; // back to the attacker
    const SpaceCombat rear(1, 1, 2, 0, battle.context);
    EXPECT_EQ(rear.sector, AttackSector::Rear);
    EXPECT_EQ(rear.armour, 9);
    EXPECT_FLOAT_EQ(rear.penetrationChance, 1.0f); // 9 + 1 >= 9
}

TEST(SpaceCombat, ZeroAttacksLeaveTheTargetCertainlyUntouched)
{
    SpaceBattle battle;
    battle.shooter(1, 14, 0, "bolter", 4); // no hit points left: no attacks
    battle.soft(2, 15, 5, 4, 0.0f);
    const SpaceCombat combat(1, 1, 2, 0, battle.context);
    EXPECT_EQ(combat.attacks, 0);
    EXPECT_GT(combat.killChance, 0.0f);
    // The chance per attack stays positive, but raised to the power of zero attacks the chance of
    // no success is exactly 1.
    EXPECT_FLOAT_EQ(combat.noSuccessChance, 1.0f);
}

TEST(SpaceCombat, WeaponIndexBeyondTheListIsNoAttack)
{
    SpaceBattle battle;
    battle.shooter(1, 14, 3, "bolter", 4);
    battle.soft(2, 15, 5, 4, 0.0f);
    vdl::test::LogCapture log;
    // The shooter has one weapon, so index 0 is the only valid one. The constructor logs the
    // problem and leaves an evaluation with no attacks instead of reading past the list.
    const SpaceCombat combat(1, 1, 2, 7, battle.context);
    EXPECT_TRUE(log.contains("Entity 1/1 lacks ranged weapon spec at index 7"));
    EXPECT_EQ(combat.attacks, 0);
    EXPECT_FLOAT_EQ(combat.expected, 0.0f);

    const std::string before = battle.die.stateText();
    AttackSector sector = AttackSector::Rear;
    bool indirect = true;
    bool missed = false;
    std::vector<uint32_t> further;
    // resolve has to refuse the same index by itself, returning false before any roll or loss.
    EXPECT_FALSE(SpaceCombat::resolve(1, 1, 2, 7, battle.context, battle.services, {}, sector, indirect, missed, false, further));
    EXPECT_EQ(battle.hitPoints(2), 5u);
    EXPECT_EQ(battle.die.stateText(), before);
}

TEST(SpaceCombat, TargetThatLostItsHitPointsOrStandsOffTheMapIsUntouched)
{
    SpaceBattle battle;
    battle.shooter(1, 14, 3, "bolter", 4);
    battle.soft(2, 15, 5, 4, 0.0f);
    // The missing component stands for a target removed between choosing the attack and carrying
    // it out.
    battle.entities.removeComponent(2, components::ComponentType::HitPoints);
    const std::string before = battle.die.stateText();
    AttackSector sector{};
    bool indirect = false;
    bool missed = false;
    std::vector<uint32_t> further;
    EXPECT_FALSE(SpaceCombat::resolve(1, 1, 2, 0, battle.context, battle.services, {}, sector, indirect, missed, false, further));
    EXPECT_EQ(battle.die.stateText(), before);

    battle.soft(3, 15, 5, 4, 0.0f);
    battle.get<components::PositionComponent>(3)->position = {-50.0f, -50.0f, 0.0f};
    // The position was written straight into the component, so the lookup has to be marked dirty
    // before the next combat uses it.
    battle.positions.markDirty();
    EXPECT_FLOAT_EQ(SpaceCombat(1, 1, 3, 0, battle.context).expected, 0.0f);
    EXPECT_FALSE(SpaceCombat::resolve(1, 1, 3, 0, battle.context, battle.services, {}, sector, indirect, missed, false, further));
    EXPECT_EQ(battle.hitPoints(3), 5u);
}

TEST(SpaceCombat, SoftResolutionDrawsHitsThenWoundsThenSaves)
{
    SpaceBattle battle;
    battle.shooter(1, 14, 3, "bolter", 4); // 6 attacks hitting on 3+
    battle.soft(2, 16, 20, 8, 3.0f);     // wounds on 4+, saves on 3+
    ASSERT_TRUE(battle.die.setStateFromText("424242"));
    // Taken after seeding, so that it yields the very rolls resolve will see. All hits are rolled
    // first, then a wound roll for each hit, then a save for each wound; mixing the stages would
    // assign the same numbers differently.
    gamerules::Die reference = battle.die;
    int hits = 0;
    for (int i = 0; i < 6; ++i)
        hits += reference.rollD6() >= 3 ? 1 : 0;
    int wounds = 0;
    for (int i = 0; i < hits; ++i)
        wounds += reference.rollD6() >= 4 ? 1 : 0;
    int saved = 0;
    for (int i = 0; i < wounds; ++i)
        saved += reference.rollD6() >= 3 ? 1 : 0;

    // The outputs start with the opposite of the expected values, so the checks below prove that
    // resolve wrote them.
    AttackSector sector = AttackSector::Rear;
    bool indirect = true;
    bool missed = false;
    std::vector<uint32_t> further;
    SpaceCombat::resolve(1, 1, 2, 0, battle.context, battle.services, {}, sector, indirect, missed, false, further);
    // Six attacks cannot use up 20 hit points, so the subtraction needs no lower bound.
    EXPECT_EQ(battle.hitPoints(2), static_cast<uint32_t>(20 - (wounds - saved)));
    EXPECT_EQ(battle.die.stateText(), reference.stateText());
    // A volley counts as missed only when no attack hit; hits that fail to wound or are saved do
    // not make it a miss.
    EXPECT_EQ(missed, hits == 0);
    EXPECT_FALSE(indirect);
    EXPECT_EQ(sector, AttackSector::Front);
}

TEST(SpaceCombat, EvaluationAgreesWithTheMeanOfResolutions)
{
    struct Case {
        const char* weapon;
        bool armoured;
        int32_t rerolls;
    };
    // Against a super-heavy target with armour-piercing 3 no penetration effect costs hit points,
    // so every loss is one the evaluation counts.
    for (const Case& c : {Case{"bolter", false, 0}, Case{"bolter", false, 2}, Case{"meltagun", true, 0},
             Case{"meltagun", true, 6}}) {
        SpaceBattle battle;
        battle.shooter(1, 14, 2, c.weapon, 3);
        battle.get<components::RangedWeaponComponent>(1)->links[0].rf = c.rerolls;
        if (c.armoured)
            battle.armoured(2, 16, 1000, 11.0f, 11.0f, 11.0f).sh = true;
        else
            battle.soft(2, 16, 1000, 5, 4.0f);
        // The forecast is made once, from the same untouched state that each round below restores.
        const float expected = SpaceCombat(1, 1, 2, 0, battle.context).expected;
        constexpr int kRounds = 20000;
        long lost = 0;
        for (int i = 0; i < kRounds; ++i) {
            battle.setHitPoints(2, 1000);
            AttackSector sector{};
            bool indirect = false;
            bool missed = false;
            std::vector<uint32_t> further;
            SpaceCombat::resolve(1, 1, 2, 0, battle.context, battle.services, {}, sector, indirect, missed, false, further);
            lost += 1000 - static_cast<long>(battle.hitPoints(2));
            // A Buff left behind by one volley would alter the next, and the rounds would no
            // longer match the state the forecast was made for.
            battle.entities.removeComponent(2, components::ComponentType::Buff);
        }
        EXPECT_NEAR(lost / static_cast<double>(kRounds), expected, 0.03) << c.weapon << " rerolls " << c.rerolls;
    }
}

TEST(SpaceCombat, ApocalypticBlastStrikesEnemiesInReachOnly)
{
    SpaceBattle battle;
    battle.shooter(1, 12, 1, "battlecannon", 5);
    battle.soft(2, 14, 5, 3, 0.0f);
    battle.soft(3, 16, 5, 3, 0.0f);               // enemy two hexes from the target
    battle.unit(4, 15, 0, 5);                     // friend next to the target: never considered
    battle.add<components::SpaceDefenceComponent>(4);
    battle.soft(5, 29, 5, 3, 0.0f);               // enemy out of reach
    AttackSector sector{};
    bool indirect = false;
    bool missed = false;
    std::vector<uint32_t> further;
    int struck = 0;
    for (int i = 0; i < 200; ++i) {
        // Emptied each time, so that struck counts only the units reported by this volley.
        further.clear();
        // The friend, unit 4, is deliberately not restored: its check after each volley would then
        // reveal a loss from any earlier one as well.
        for (state::EntityID id : {2u, 3u, 5u})
            battle.setHitPoints(id, 5);
        SpaceCombat::resolve(1, 1, 2, 0, battle.context, battle.services, {}, sector, indirect, missed, false, further);
        for (uint32_t id : further) {
            // Unit 3 is the only other enemy within reach. The main target is not listed among the
            // further units, nor are the friend and the distant enemy.
            EXPECT_EQ(id, 3u);
            ++struck;
        }
        EXPECT_EQ(battle.hitPoints(4), 5u);
    }
    // Unit 3 is struck in about two volleys out of three. Over 200 volleys the standard error is
    // about 0.033, so the tolerance is three times that.
    EXPECT_NEAR(struck / 200.0, 0.66, 0.1);
}

} // namespace
