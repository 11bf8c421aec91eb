/*
 * Checks close combat in the "space" rules, from the forecast in the constructor to the exchange
 * of blows in resolve. The forecast compares the two skills for the hit roll, then applies the
 * wound roll or armour to get a chance and expected losses. In resolve both sides roll before
 * either loses hit points, and two Hit events report the outcome. The tests compare this with a
 * hand-replayed copy of the die, or with averages over thousands of rounds.
 */
#include "CombatFixture.h"

#include "components/CloseWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "core/PlayerRoster.h"
#include "combat/SpaceCloseCombat.h"

#include <gtest/gtest.h>

namespace {

using combat::SpaceCloseCombat;

struct SpaceMelee : vdl::test::CombatBattle {
    SpaceMelee() : CombatBattle("space") {}

    // Returns the defence component by reference, so that a test can set the values it cares about
    // in the same statement. Everything else on that component keeps its default.
    components::SpaceDefenceComponent& fighter(state::EntityID id, int hex, uint32_t side, uint32_t hitPoints,
        int32_t skill, int32_t attacksPerPoint = 1)
    {
        unit(id, hex, side, hitPoints);
        auto& weapon = add<components::CloseWeaponComponent>(id);
        weapon.weapon = weapons.load("chainsword");
        weapon.skill = skill;
        weapon.attacks = attacksPerPoint;
        return add<components::SpaceDefenceComponent>(id);
    }
};

TEST(SpaceCloseCombat, HitRollsAndAttacks)
{
    struct Case {
        int32_t striker, target, hitRoll;
    };
    // A better striker hits on 3+ and an equal one on 4+. Skill 2 against 5 needs 5+ because the
    // target has more than double the skill; against 4, exactly double, it still needs only 4+.
    for (const Case& c : {Case{4, 3, 3}, Case{4, 4, 4}, Case{2, 5, 5}, Case{2, 4, 4}}) {
        SpaceMelee battle;
        battle.fighter(1, 14, 0, 5, c.striker, 2);
        battle.fighter(2, 15, 1, 5, c.target).t = 8;
        const SpaceCloseCombat charge(1, 2, battle.weapons.load("chainsword"), true, battle.context);
        EXPECT_EQ(charge.attack.hitRoll, c.hitRoll) << c.striker << " vs " << c.target;
        // Five hit points with two attacks each make 10, and charging adds one attack per hit
        // point, giving 15.
        EXPECT_EQ(charge.attack.totalAttacks, 15);
        EXPECT_EQ(charge.attack.woundRoll, 4);
        EXPECT_EQ(SpaceCloseCombat(1, 2, battle.weapons.load("chainsword"), false, battle.context).attack.totalAttacks, 10);
    }
}

TEST(SpaceCloseCombat, ArmourAndCappedExpectedLosses)
{
    SpaceMelee battle;
    battle.fighter(1, 14, 0, 5, 3);
    auto& tank = battle.fighter(2, 15, 1, 2, 3);
    tank.a = true;
    tank.re = 10.9f;
    const SpaceCloseCombat combat(1, 2, battle.weapons.load("chainsword"), false, battle.context);
    // The fraction is dropped and not rounded: 10.9 counts as armour 10.
    EXPECT_EQ(combat.attack.armour, 10);
    const float h = 3.0f / 6.0f;
    // Equal skills hit on 4+, hence 3/6, and 4 + 6 just reaches armour 10, hence another 1/6: 1/12
    // per attack.
    EXPECT_FLOAT_EQ(combat.attack.chance, h / 6.0f); // strength 4: only a six glances
    EXPECT_LE(combat.attack.expectedLosses, 2.0f);
    // Five attacks at 1/12 come to about 0.42, below the two hit points above. With none left, the
    // cap itself sets the result to zero.
    battle.setHitPoints(2, 0);
    EXPECT_FLOAT_EQ(SpaceCloseCombat(1, 2, battle.weapons.load("chainsword"), false, battle.context).attack.expectedLosses, 0.0f);
}

TEST(SpaceCloseCombat, ResolutionRollsBothSidesBeforeLossesAndFiresTwoHits)
{
    SpaceMelee battle;
    battle.fighter(1, 14, 0, 3, 4).t = 4;
    battle.fighter(2, 15, 1, 2, 3).t = 4;
    ASSERT_TRUE(battle.die.setStateFromText("31337"));
    gamerules::Die reference = battle.die;
    // Captures the reference die by reference, so consecutive calls continue one stream. All hit
    // rolls come first, then one wound roll per hit.
    const auto strike = [&](int attacks, int hitRoll, int woundRoll) {
        int hits = 0;
        for (int i = 0; i < attacks; ++i)
            hits += reference.rollD6() >= hitRoll ? 1 : 0;
        int wounds = 0;
        for (int i = 0; i < hits; ++i)
            wounds += reference.rollD6() >= woundRoll ? 1 : 0;
        return wounds;
    };
    // The attacker's rolls must be replayed first. Skill 4 against 3 hits on 3+, and the reply, 3
    // against 4, on 4+.
    const int defenderLosses = std::min(2, strike(3, 3, 2));
    // The defender strikes with both its original hit points, even if the first strike has already
    // destroyed it, because losses are applied only after both rolls.
    const int attackerLosses = std::min(3, strike(2, 4, 2));
    SpaceCloseCombat::resolve(1, 2, battle.weapons.load("chainsword"), false, true, battle.context, battle.services);
    EXPECT_EQ(battle.die.stateText(), reference.stateText());
    EXPECT_EQ(battle.hitPoints(2), static_cast<uint32_t>(2 - defenderLosses));
    EXPECT_EQ(battle.hitPoints(1), static_cast<uint32_t>(3 - attackerLosses));
    const auto hits = battle.firedOf(scripting::EventTypeId::Hit);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].text(), "chainsword");
    EXPECT_EQ(hits[0].unsignedAt(4), 1u);
    // The event carries the change in hit points, so a loss is negative. The second event belongs
    // to the blow struck back and has no weapon name.
    EXPECT_EQ(hits[0].signedAt(10), -defenderLosses);
    EXPECT_EQ(hits[1].text(), "");
    EXPECT_EQ(hits[1].signedAt(10), -attackerLosses);
}

TEST(SpaceCloseCombat, ComputerSidesBelowHardGiveTheStrikerABonus)
{
    for (int32_t difficulty : {1, 2}) {
        SpaceMelee battle;
        battle.fighter(1, 14, 0, 6, 2).t = 4;
        battle.fighter(2, 15, 1, 6, 5).t = 4; // hits on 5+ without the bonus
        battle.entities.addComponent(std::make_unique<components::SideComponent>(), 1);
        battle.get<components::SideComponent>(1)->aiDifficulty = static_cast<components::AIDifficulty>(difficulty);
        core::PlayerRoster roster;
        roster.setPlayers({{1u, difficulty}}, {}, "");
        // The services hold only a pointer, so the roster must outlive every resolve call in this
        // round.
        battle.services.players = &roster;
        constexpr int kRounds = 3000;
        long lost = 0;
        for (int i = 0; i < kRounds; ++i) {
            battle.setHitPoints(2, 6);
            // The attacker is restored too, because the defender strikes back and a weakened
            // attacker would have fewer than six attacks.
            battle.setHitPoints(1, 6);
            SpaceCloseCombat::resolve(1, 2, battle.weapons.load("chainsword"), false, false, battle.context, battle.services);
            lost += 6 - static_cast<long>(battle.hitPoints(2));
        }
        // Difficulty 2 hits on 5+, difficulty 1 on 4+, and both wound on 2+. Six attacks then
        // average about 1.67 or 2.5 losses, far enough apart for a tolerance of 0.1. Six attacks
        // can never exceed the six hit points, so no loss is cut off.
        const float perAttack = (difficulty == 2 ? 2.0f : 3.0f) / 6.0f * 5.0f / 6.0f;
        EXPECT_NEAR(lost / static_cast<double>(kRounds), 6.0 * perAttack, 0.1) << "difficulty " << difficulty;
    }
}

} // namespace

namespace {

TEST(SpaceCloseCombat, ASideWithoutHitPointsIsLeftUntouched)
{
    SpaceMelee battle;
    battle.fighter(1, 14, 0, 3, 4).t = 4;
    battle.fighter(2, 15, 1, 2, 3).t = 4;
    battle.entities.removeComponent(2, components::ComponentType::HitPoints);
    SpaceCloseCombat::resolve(1, 2, battle.weapons.load("chainsword"), true, false, battle.context, battle.services);
    EXPECT_EQ(battle.hitPoints(1), 3u); // the defender without hit points does not strike back
    // Both events are still fired, even though neither side lost anything.
    EXPECT_EQ(battle.firedOf(scripting::EventTypeId::Hit).size(), 2u);
}

} // namespace
