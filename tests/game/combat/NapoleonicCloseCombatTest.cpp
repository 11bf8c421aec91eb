/*
 * Checks the Napoleonic close-combat rule: dice numbers, to-hit values, modifiers, evasion and the
 * resolution of a fight. Constructing a NapoleonicCloseCombat computes both sides' odds from troop
 * types, formations, ground, quality and nearby generals; the static resolve then rolls for the
 * attacker and the defender, lowers hit points and fires events. The tests compare the computed
 * fields with worked values, replay one resolution draw by draw on a copied die, and average many
 * resolutions against the expected hits. The last tests cover defensive fire against a charge and
 * the choice of evasion.
 */
#include "CombatFixture.h"

#include "components/CloseWeaponComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "support/LogCapture.h"
#include "combat/CloseAttackKind.h"
#include "combat/NapoleonicCloseCombat.h"

#include <gtest/gtest.h>

namespace {

using components::NapoleonicFormation;
using components::NapoleonicTroopType;
using combat::NapoleonicCloseCombat;

struct NapoleonicBattle : vdl::test::CombatBattle {
    NapoleonicBattle() : CombatBattle("napoleonic") {}

    // Side 0 faces up the row and the other side down it, so a side 0 unit on the lower hex meets
    // its enemy front to front, with no flank attack. Type and formation default to infantry in
    // column, the even pairing the dice tests rely on.
    components::NapoleonicDefenceComponent& troop(state::EntityID id, int hex, uint32_t side, uint32_t hitPoints,
        NapoleonicTroopType type = NapoleonicTroopType::Infantry, NapoleonicFormation formation = NapoleonicFormation::Column)
    {
        unit(id, hex, side, hitPoints, side == 0 ? ax::Vec2{1.0f, 0.0f} : ax::Vec2{-1.0f, 0.0f});
        auto& defence = add<components::NapoleonicDefenceComponent>(id);
        defence.tt = type;
        defence.f = formation;
        return defence;
    }
    // Close combat takes its weapon as an argument, so no unit needs to carry the bayonet.
    const staticmodel::WeaponSpec* bayonet() { return weapons.load("bayonet"); }
};

TEST(NapoleonicCloseCombat, EqualTroopsDiceAndCaps)
{
    struct Case {
        uint32_t attackerHitPoints, defenderHitPoints;
        int32_t attackerDice, defenderDice;
    };
    // The attacker rolls one die per hit point, at least 1 and at most 10. The defender's dice are
    // also held down by a weak attacker: 9 hit points give 6 dice against 4, and 10 give only 3
    // against 1.
    for (const Case& c : {Case{4, 9, 4, 6}, Case{1, 10, 1, 3}, Case{12, 15, 10, 10}, Case{0, 2, 1, 2}}) {
        NapoleonicBattle battle;
        battle.troop(1, 14, 0, c.attackerHitPoints);
        battle.troop(2, 15, 1, c.defenderHitPoints);
        const NapoleonicCloseCombat combat(1, 2, battle.bayonet(), battle.context);
        EXPECT_EQ(combat.attackerToHit, 8);
        EXPECT_EQ(combat.defenderToHit, 8);
        // Hitting on 8 or more with a d12 leaves the five faces 8 to 12.
        EXPECT_FLOAT_EQ(combat.getAttackerHitChance(), 5.0f / 12.0f);
        EXPECT_EQ(combat.attackerDice, c.attackerDice) << c.attackerHitPoints << " vs " << c.defenderHitPoints;
        EXPECT_EQ(combat.defenderDice, c.defenderDice);
    }
}

TEST(NapoleonicCloseCombat, ModifiersOfGroundFormationsQualityAndGenerals)
{
    NapoleonicBattle battle;
    battle.troop(1, 15, 0, 4, NapoleonicTroopType::LightCavalry, NapoleonicFormation::Cavalry);
    battle.troop(2, 16, 1, 4, NapoleonicTroopType::Infantry, NapoleonicFormation::Square); // on the hill
    battle.quality(1, components::TroopQuality::Veteran);
    battle.quality(2, components::TroopQuality::Raw);
    // The general is a bare unit without a Napoleonic defence; the leader flag set with its
    // quality is what makes it count.
    battle.unit(3, 14, 0, 1); // an elite general one hex behind the attacker
    battle.quality(3, components::TroopQuality::Elite, true);
    const NapoleonicCloseCombat combat(1, 2, battle.bayonet(), battle.context);
    EXPECT_EQ(battle.modifierNames(combat.attackerModifiers),
        (std::vector<std::string>{"Veteran", "CavalryVsSquare", "AdjacentGeneralElite"}));
    EXPECT_EQ(battle.modifierNames(combat.defenderModifiers), (std::vector<std::string>{"Raw", "Uphill"}));
    // Veteran 1 - 3 + 2 against Raw -1 + Uphill 1; light cavalry against infantry -1.
    EXPECT_EQ(combat.attackerModifierTotal, 0);
    EXPECT_EQ(combat.defenderModifierTotal, 0);
    EXPECT_EQ(combat.getBaseFactor(), -1);
    // Even odds sit at index 15, where both sides need 8. The totals cancel here, so only the base
    // factor of -1 moves the index: 16 raises the attacker's number to 9, while 14 still gives the
    // defender 8.
    EXPECT_EQ(combat.attackerToHit, 9); // T[15 - (-1)]
    EXPECT_EQ(combat.defenderToHit, 8); // T[15 + (-1)]
}

TEST(NapoleonicCloseCombat, PalisadeAndLeaderStopTheCharge)
{
    NapoleonicBattle battle;
    battle.troop(1, 9, 0, 4);
    battle.troop(2, 8, 1, 4, NapoleonicTroopType::Infantry, NapoleonicFormation::Line);
    // Average quality adds no modifier of its own, and an Average leader counts as
    // AdjacentGeneral, without the Elite variant seen above.
    battle.quality(2, components::TroopQuality::Average, true);
    const NapoleonicCloseCombat combat(1, 2, battle.bayonet(), battle.context);
    // The defender is itself a general, one hex from the hex the attack comes from.
    EXPECT_EQ(battle.modifierNames(combat.defenderModifiers),
        (std::vector<std::string>{"BehindDefensiveHexEdgeTerrain", "AdjacentGeneral"}));
    EXPECT_FALSE(combat.chargeAllowed);
    EXPECT_EQ(combat.evasion, 2);
}

TEST(NapoleonicCloseCombat, WithoutWeaponTheAttackerCannotScore)
{
    NapoleonicBattle battle;
    battle.troop(1, 14, 0, 4);
    battle.troop(2, 15, 1, 4);
    const NapoleonicCloseCombat combat(1, 2, nullptr, battle.context);
    // On a d12 a 13 cannot be rolled, while the defender's 1 succeeds on any roll.
    EXPECT_EQ(combat.attackerToHit, 13);
    EXPECT_EQ(combat.defenderToHit, 1);
}

TEST(NapoleonicCloseCombat, AdvantageBeyondTheTableIsHeldAtItsEnds)
{
    NapoleonicBattle battle;
    battle.troop(1, 14, 0, 4, NapoleonicTroopType::LightCavalry, NapoleonicFormation::Cavalry);
    battle.troop(2, 15, 1, 4, NapoleonicTroopType::Ships);
    vdl::test::LogCapture log;
    const NapoleonicCloseCombat combat(1, 2, battle.bayonet(), battle.context);
    // A pairing marked "n" (10000) is an overwhelming advantage: the table's end.
    EXPECT_EQ(combat.attackerToHit, 1);
    EXPECT_EQ(combat.defenderToHit, 13);
    // The index is 15 less the advantage: 15 - 10000 = -9985 for the attacker and 15 + 10000 =
    // 10015 for the defender. Each is logged and then held at the nearest end of the table.
    EXPECT_TRUE(log.contains("Advantage index out of range: -9985"));
    EXPECT_TRUE(log.contains("Disadvantage index out of range: 10015"));
}

TEST(NapoleonicCloseCombat, MissingFacingStopsAndResolutionDoesNothing)
{
    NapoleonicBattle battle;
    battle.troop(1, 14, 0, 4);
    battle.troop(2, 15, 1, 4);
    // Every unit from troop has a facing, so it has to be taken away to reach this case.
    battle.entities.removeComponent(2, components::ComponentType::Facing);
    vdl::test::LogCapture log;
    const NapoleonicCloseCombat combat(1, 2, battle.bayonet(), battle.context);
    EXPECT_TRUE(log.contains("1 Napoleonic close combat attacking 2: missing attacker or defender facing component."));
    // The constructor stops before counting dice, so the number stays 0 and resolve has nothing to
    // roll.
    EXPECT_EQ(combat.attackerDice, 0);
    const std::string before = battle.die.stateText();
    bool flank = true;
    NapoleonicCloseCombat::resolve(1, 2, battle.bayonet(), battle.context, battle.services, flank);
    EXPECT_EQ(battle.die.stateText(), before);
    EXPECT_TRUE(battle.fired.empty());
}

TEST(NapoleonicCloseCombat, ResolutionDrawsAttackerThenDefenderAndFiresEvents)
{
    for (bool asRolled : {false, true}) {
        NapoleonicBattle battle;
        // The switch has to be set before resolve: it decides whether rolled hits stand or are
        // averaged with the expected ones, which costs one more draw per side.
        battle.turnCounter(asRolled);
        battle.troop(1, 14, 0, 4);
        battle.troop(2, 15, 1, 6, NapoleonicTroopType::Infantry, NapoleonicFormation::Deployed);
        ASSERT_TRUE(battle.die.setStateFromText("777"));
        const NapoleonicCloseCombat combat(1, 2, battle.bayonet(), battle.context);
        // The replay must follow the rule's order: the attacker's dice, the attacker's averaging
        // draw if there is one, then the same for the defender. A draw out of place would shift
        // every later one.
        gamerules::Die reference = battle.die;
        int a = 0;
        for (int i = 0; i < combat.attackerDice; ++i)
            a += reference.rollD12() >= combat.attackerToHit ? 1 : 0;
        // Takes the midpoint of expected and rolled hits and rounds it at random by its fraction,
        // which keeps the mean. Four dice at 5/12 expect 1.67; with 3 rolled the midpoint is 2.33,
        // giving 3 when the draw is below 0.33 and otherwise 2. The draw is made even when the
        // midpoint is whole.
        const auto average = [&](float expected, int rolled) {
            const auto u = static_cast<float>(reference.uniform());
            const float x = (expected + static_cast<float>(rolled)) * 0.5f;
            return static_cast<int>(std::floor(x)) + (x - std::floor(x) > u ? 1 : 0);
        };
        if (!asRolled)
            a = average(combat.expectedAttackerHits, a);
        int d = 0;
        for (int i = 0; i < combat.defenderDice; ++i)
            d += reference.rollD12() >= combat.defenderToHit ? 1 : 0;
        if (!asRolled)
            d = average(combat.expectedDefenderHits, d);
        // Compared only once both sides' hits are final. A deployed defender that loses takes at
        // least 6 hits, its whole strength here.
        if (a > d)
            a = std::max(a, 6); // deployed artillery overrun
        // Starts true so that the false written by this frontal attack can be seen.
        bool flank = true;
        NapoleonicCloseCombat::resolve(1, 2, battle.bayonet(), battle.context, battle.services, flank);
        EXPECT_EQ(battle.die.stateText(), reference.stateText());
        EXPECT_EQ(battle.hitPoints(2), static_cast<uint32_t>(std::max(6 - a, 0)));
        EXPECT_EQ(battle.hitPoints(1), static_cast<uint32_t>(std::max(4 - d, 0)));
        EXPECT_FALSE(flank);
        EXPECT_TRUE(battle.get<components::NapoleonicDefenceComponent>(2)->tc);
        const auto hits = battle.firedOf(scripting::EventTypeId::Hit);
        // One Hit event per side, the attacker's blow first. Slot 3 names the unit struck and slot
        // 10 its loss as a negative number, taken from the hits and not from the clamped hit
        // points.
        ASSERT_EQ(hits.size(), 2u);
        EXPECT_EQ(hits[0].unsignedAt(0), 1u);
        EXPECT_EQ(hits[0].text(), "bayonet");
        EXPECT_EQ(hits[0].signedAt(3), 2);
        EXPECT_EQ(hits[0].signedAt(10), -a);
        EXPECT_EQ(hits[1].signedAt(3), 1);
        EXPECT_EQ(hits[1].signedAt(10), -d);
        const auto close = battle.firedOf(scripting::EventTypeId::CloseCombat);
        ASSERT_EQ(close.size(), 1u);
        // Slot 0 is the defender's hex; slot 3 is the attacker's loss and slot 4 the defender's.
        EXPECT_EQ(close[0].signedAt(0), 15);
        EXPECT_EQ(close[0].signedAt(3), d);
        EXPECT_EQ(close[0].signedAt(4), a);
    }
}

TEST(NapoleonicCloseCombat, EvaluationAgreesWithTheMeanOfResolutions)
{
    NapoleonicBattle battle;
    battle.troop(1, 14, 0, 7);
    battle.troop(2, 15, 1, 5);
    battle.quality(1, components::TroopQuality::Elite);
    const NapoleonicCloseCombat combat(1, 2, battle.bayonet(), battle.context);
    constexpr int kRounds = 20000;
    long attackerHits = 0;
    long defenderHits = 0;
    for (int i = 0; i < kRounds; ++i) {
        // Both sides are restored each round, since lost hit points would change the dice of the
        // next fight.
        battle.setHitPoints(1, 7);
        battle.setHitPoints(2, 5);
        bool flank = false;
        NapoleonicCloseCombat::resolve(1, 2, battle.bayonet(), battle.context, battle.services, flank);
        // The hits of one side are read from the hit points the other side lost.
        attackerHits += 5 - static_cast<long>(battle.hitPoints(2));
        defenderHits += 7 - static_cast<long>(battle.hitPoints(1));
    }
    // Hit points clamp the losses; these fights never take a side below 0.
    EXPECT_NEAR(attackerHits / static_cast<double>(kRounds), combat.expectedAttackerHits, 0.03);
    EXPECT_NEAR(defenderHits / static_cast<double>(kRounds), combat.expectedDefenderHits, 0.03);
}

} // namespace

namespace {

TEST(NapoleonicCloseCombat, DefensiveFireAtAChargingAttacker)
{
    NapoleonicBattle battle;
    battle.troop(1, 12, 0, 6, NapoleonicTroopType::LightCavalry, NapoleonicFormation::Cavalry); // charges from hex 12
    battle.troop(2, 15, 1, 6, NapoleonicTroopType::Infantry, NapoleonicFormation::Line);
    battle.rangedWeapon(2, "musket");
    // The last argument is the hex the attack is made from. The unit itself still stands on hex
    // 12, so it has ground to cross, under fire, before contact.
    const NapoleonicCloseCombat combat(1, 2, battle.bayonet(), battle.context, battle.world->hexAt(14));
    // The infantry fires its muskets (3 against chargers) at the cavalry on its way in.
    EXPECT_GT(combat.expectedDefenderHitsWithFire, combat.expectedDefenderHits);
    // Removing only the musket keeps the rest of the fight equal, so any difference between the
    // two expectations comes from the defensive fire.
    battle.entities.removeComponent(2, components::ComponentType::RangedWeapon);
    const NapoleonicCloseCombat unarmed(1, 2, battle.bayonet(), battle.context, battle.world->hexAt(14));
    EXPECT_FLOAT_EQ(unarmed.expectedDefenderHitsWithFire, unarmed.expectedDefenderHits);
}

TEST(CloseAttackKind, TheErasRulePicksTheEvasion)
{
    NapoleonicBattle battle;
    battle.troop(1, 14, 0, 4, NapoleonicTroopType::Infantry, NapoleonicFormation::Line);
    battle.troop(2, 15, 1, 4, NapoleonicTroopType::Infantry, NapoleonicFormation::OpenOrder);
    // The unit that may evade comes first and its attacker second. Infantry in open order on clear
    // ground gets 2.
    EXPECT_EQ(combat::getCloseAttackKind(2, 1, nullptr, battle.context), 2);
    // Only the hex changes; the kind is worked out anew from current positions at each call, so
    // the woods alone turn 2 into 0.
    battle.moveTo(2, 20); // woods: no evasion
    EXPECT_EQ(combat::getCloseAttackKind(2, 1, nullptr, battle.context), 0);
}

} // namespace
