/*
 * Pits one gun against one tank and checks the odds a TankCombat computes on construction, then
 * what TankCombat::resolve does with the same entities. TankBattle places both units, and each
 * test builds a TankCombat from the ids, the weapon and the battle's context. Tests that resolve
 * also watch the battle's die, whose state text shows whether random numbers were drawn.
 * Resolution changes the target's hit points in place, so repeated fights must restore them.
 */
#include "CombatFixture.h"

#include "components/MobilityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/TankDefenceComponent.h"
#include "combat/TankCombat.h"

#include <gtest/gtest.h>

namespace {

using combat::TankCombat;

struct TankBattle : vdl::test::CombatBattle {
    TankBattle() : CombatBattle("tanks") {}

    // Side 0 fires. The returned weapon's rate multiplier is set to 0.5, so a gun that has moved
    // gets half its shots, rounded up.
    state::EntityID gun(state::EntityID id, int hex, uint32_t hitPoints, const char* weapon = "gun75")
    {
        unit(id, hex, 0, hitPoints);
        rangedWeapon(id, weapon).moveRateMultiplier = 0.5f;
        return id;
    }
    // Side 1 defends, turned towards lower hex numbers and so towards a gun on hex 14. The
    // returned reference lets a test alter the defence after placement.
    components::TankDefenceComponent& tank(state::EntityID id, int hex, uint32_t hitPoints, float front, float flank)
    {
        unit(id, hex, 1, hitPoints, {-1.0f, 0.0f});
        auto& defence = add<components::TankDefenceComponent>(id);
        defence.a = true;
        defence.fr = front;
        defence.fl = flank;
        return defence;
    }
};

TEST(TankCombat, OddsOfAttackAgainstDefence)
{
    struct Case {
        float armour;
        float chance;
    };
    // Strength 8 at ranges 1 and 2 against armour: attack value 5.3333335.
    for (const Case& c : {Case{4.0f, 0.6166667f}, Case{5.3333335f, 0.5155f}, Case{21.333334f, 0.05f}, Case{0.0f, 2.0166667f}}) {
        TankBattle battle;
        battle.gun(1, 14, 2);
        battle.tank(2, 16, 3, c.armour, c.armour);
        const TankCombat combat(1, 2, battle.weapons.get("gun75"), battle.context);
        EXPECT_FLOAT_EQ(combat.attackValue, 5.3333335f);
        EXPECT_NEAR(combat.chancePerShot, c.chance, 2e-6) << "armour " << c.armour;
        EXPECT_EQ(combat.shots, 2);
        EXPECT_FLOAT_EQ(combat.expectedHits, 2.0f * combat.chancePerShot);
    }
}

TEST(TankCombat, MovedShotsFlankAndCover)
{
    TankBattle battle;
    battle.gun(1, 14, 3);
    battle.add<components::MobilityComponent>(1).moved = components::MovedThisTurn::Normal;
    auto& defence = battle.tank(2, 15, 3, 6.0f, 3.0f);
    defence.tr = true;
    battle.get<components::FacingComponent>(2)->direction = {1.0f, 0.0f}; // back to the gun
    const TankCombat combat(1, 2, battle.weapons.get("gun75"), battle.context);
    EXPECT_EQ(combat.shots, 2); // ceil(0.5 * 3)
    EXPECT_FALSE(combat.guaranteedHit);
    // Turning the tank away makes this a flank shot, so the armour used below is the 3 passed as
    // flank, not the 6 passed as front.
    EXPECT_EQ(combat.flankShot, 1);
    EXPECT_FLOAT_EQ(combat.armour, 3.0f);
}

TEST(TankCombat, ResolutionDrawsOnlyForFractions)
{
    TankBattle battle;
    battle.gun(1, 14, 3);
    battle.tank(2, 16, 10, 4.0f, 4.0f);
    ASSERT_TRUE(battle.die.setStateFromText("5150"));
    const TankCombat combat(1, 2, battle.weapons.get("gun75"), battle.context);
    // A copy of the die repeats the expected draws without advancing the battle's own, so both
    // start from the same state.
    gamerules::Die reference = battle.die;
    int rolled = 0;
    for (int i = 0; i < combat.shots; ++i)
        rolled += combat.chancePerShot > static_cast<float>(reference.uniform()) ? 1 : 0;
    // The result is the average of the expected and the rolled hits. With 1.85 expected and 2
    // rolled, m is 1.925: one hit is certain and a second follows when u is below 0.925.
    const float m = (combat.expectedHits + static_cast<float>(rolled)) * 0.5f;
    const auto u = static_cast<float>(reference.uniform());
    const int hits = static_cast<int>(std::floor(m)) + (u < m - std::floor(m) ? 1 : 0);
    // Both outputs start at values the fight must overwrite, so the checks below fail if resolve
    // leaves them alone.
    int32_t flank = -1;
    bool unobserved = true;
    TankCombat::resolve(1, 2, battle.weapons.get("gun75"), battle.context, battle.services, flank, unobserved);
    // Equal states mean that resolve drew exactly as often as the reference: once for each shot
    // and once for the fraction.
    EXPECT_EQ(battle.die.stateText(), reference.stateText());
    EXPECT_EQ(battle.hitPoints(2), static_cast<uint32_t>(10 - hits));
    EXPECT_EQ(flank, 0);
    EXPECT_FALSE(unobserved);
}

TEST(TankCombat, TargetWithoutHitPointsIsUntouched)
{
    TankBattle battle;
    battle.gun(1, 14, 3);
    battle.tank(2, 16, 10, 4.0f, 4.0f);
    battle.entities.removeComponent(2, components::ComponentType::HitPoints);
    const std::string before = battle.die.stateText();
    int32_t flank = 0;
    bool unobserved = false;
    // The fight must be given up before the first draw, or every later roll of the battle would
    // shift.
    EXPECT_FALSE(TankCombat::resolve(1, 2, battle.weapons.get("gun75"), battle.context, battle.services, flank, unobserved));
    EXPECT_EQ(battle.die.stateText(), before);
}

TEST(TankCombat, EvaluationAgreesWithTheMeanOfResolutions)
{
    for (float armour : {0.0f, 4.0f, 9.0f}) {
        TankBattle battle;
        battle.gun(1, 14, 4);
        battle.tank(2, 17, 100, armour, armour);
        const float expected = TankCombat(1, 2, battle.weapons.get("gun75"), battle.context).expectedHits;
        constexpr int kRounds = 20000;
        long hits = 0;
        for (int i = 0; i < kRounds; ++i) {
            // Restoring 100 hit points each round keeps the target from running out, which would
            // cut hits off the count. The die is not reset, so the rounds differ.
            battle.setHitPoints(2, 100);
            int32_t flank = 0;
            bool unobserved = false;
            TankCombat::resolve(1, 2, battle.weapons.get("gun75"), battle.context, battle.services, flank, unobserved);
            hits += 100 - static_cast<long>(battle.hitPoints(2));
        }
        EXPECT_NEAR(hits / static_cast<double>(kRounds), expected, 0.03) << "armour " << armour;
    }
}

} // namespace

namespace {

TEST(TankCombat, TargetOffTheMapIsNotFought)
{
    TankBattle battle;
    battle.gun(1, 14, 3);
    battle.tank(2, 16, 10, 4.0f, 4.0f);
    battle.get<components::PositionComponent>(2)->position = {-40.0f, 3.0f, 0.0f};
    // The position was written straight into the component, so the battle's positions have to be
    // marked as changed before the next lookup.
    battle.positions.markDirty();
    EXPECT_FLOAT_EQ(TankCombat(1, 2, battle.weapons.get("gun75"), battle.context).expectedHits, 0.0f);
    const std::string before = battle.die.stateText();
    int32_t flank = 0;
    bool unobserved = false;
    EXPECT_FALSE(TankCombat::resolve(1, 2, battle.weapons.get("gun75"), battle.context, battle.services, flank, unobserved));
    EXPECT_EQ(battle.die.stateText(), before);
    EXPECT_EQ(battle.hitPoints(2), 10u);
}

} // namespace
