/*
 * Sets up small battles under the "ancient" rules and checks AncientCloseCombat in its two uses.
 * Constructing one works out dice, to-hit numbers, modifiers, evasion and expected hits for a
 * pairing; the static resolve rolls the battle's die and takes hit points away. The last two tests
 * tie these together, once by replaying the rolls on a copy of the die and once by averaging many
 * resolutions.
 */
#include "CombatFixture.h"

#include "components/AncientDefenceComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/MobilityComponent.h"
#include "support/LogCapture.h"
#include "combat/AncientCloseCombat.h"

#include <gtest/gtest.h>

namespace {

using components::AncientTroopType;
using components::ArmourType;
using combat::AncientCloseCombat;

struct AncientBattle : vdl::test::CombatBattle {
    AncientBattle() : CombatBattle("ancient") {}

    // Places a unit and gives it the defence component this combat needs. Side 0 faces along +x
    // and any other side along -x, so opponents set on either side of a shared edge can look at
    // each other. The component is returned so a test can add armour or a phalanx before it builds
    // the combat.
    components::AncientDefenceComponent& troop(state::EntityID id, int hex, uint32_t side, uint32_t hitPoints,
        AncientTroopType type)
    {
        unit(id, hex, side, hitPoints, side == 0 ? ax::Vec2{1.0f, 0.0f} : ax::Vec2{-1.0f, 0.0f});
        auto& defence = add<components::AncientDefenceComponent>(id);
        defence.tt = type;
        return defence;
    }
};

// 12 hit points give 12 dice and 15 give 14, both above ten.
TEST(AncientCloseCombat, DiceHaveNoCapOfTen)
{
    AncientBattle battle;
    battle.troop(1, 14, 0, 12, AncientTroopType::MediumInfantry);
    battle.troop(2, 15, 1, 15, AncientTroopType::MediumInfantry);
    const AncientCloseCombat combat(1, 2, battle.weapons.load("spear"), battle.context, battle.world->hexAt(14), false);
    EXPECT_EQ(combat.attackerDice, 12);
    EXPECT_EQ(combat.defenderDice, 14);
    EXPECT_EQ(combat.attackerToHit, 8);
    // The to-hit number is in the class's own field, while the base getter still answers 0. Code
    // that holds only the base type can't read it there.
    EXPECT_EQ(combat.getAttackerToHit(), 0); // not published through the base slot
}

// The same charge twice, first in the open and then with the defender in woods. Heavy armour
// counts as Armour2 against the monster in both, while the pike phalanx adds its modifier only in
// the open.
TEST(AncientCloseCombat, MonsterArmourChargeAndPhalanx)
{
    AncientBattle battle;
    battle.troop(1, 14, 0, 4, AncientTroopType::Monster);
    auto& defender = battle.troop(2, 15, 1, 4, AncientTroopType::HeavyInfantry);
    defender.a = ArmourType::Heavy;
    defender.p = components::PhalanxType::Pike;
    const AncientCloseCombat charge(1, 2, battle.weapons.load("lance"), battle.context, battle.world->hexAt(14), true);
    EXPECT_EQ(battle.modifierNames(charge.defenderModifiers), (std::vector<std::string>{"Armour2", "PhalanxPikeImpact"}));
    EXPECT_TRUE(charge.attackerModifiers.empty());

    battle.moveTo(2, 20); // in light woods: no phalanx
    battle.moveTo(1, 14);
    // The modifiers belong to the combat object, so a new one is built after the move.
    const AncientCloseCombat rough(1, 2, battle.weapons.load("lance"), battle.context, battle.world->hexAt(14), true);
    EXPECT_EQ(battle.modifierNames(rough.defenderModifiers), (std::vector<std::string>{"Armour2"}));
}

TEST(AncientCloseCombat, MonsterDefenderGivesNormalArmourOnlyArmour1)
{
    AncientBattle battle;
    battle.troop(1, 14, 0, 4, AncientTroopType::MediumInfantry).a = ArmourType::Normal;
    battle.troop(2, 15, 1, 4, AncientTroopType::Monster);
    const AncientCloseCombat combat(1, 2, nullptr, battle.context, battle.world->hexAt(14), false);
    EXPECT_EQ(battle.modifierNames(combat.attackerModifiers), (std::vector<std::string>{"Armour1"}));
}

// Compares the evasion value stored in a combat with the one evasionOf gives for the same pair.
// They part in two rows: a leader behind a palisade gets 0 in the combat but 2 alone, and a unit
// already evading gets 0 in the combat but 1 alone. One can't stand in for the other.
TEST(AncientCloseCombat, EvasionTable)
{
    struct Case {
        const char* what;
        AncientTroopType defender;
        int hex;
        bool leader;
        bool evading;
        int32_t inCombat;
        int32_t alone;
    };
    // Heavy infantry attacks from hex 9; hex 8 has a palisade facing it.
    for (const Case& c : {Case{"light foot in the open", AncientTroopType::LightInfantry, 10, false, false, 1, 1},
             Case{"light foot behind a palisade", AncientTroopType::LightInfantry, 8, false, false, 0, 0},
             Case{"leader behind a palisade", AncientTroopType::LightInfantry, 8, true, false, 0, 2},
             Case{"leader in the open", AncientTroopType::LightInfantry, 10, true, false, 2, 2},
             Case{"already evading", AncientTroopType::LightInfantry, 10, false, true, 0, 1},
             Case{"cavalry with no retreat", AncientTroopType::HeavyCavalry, 10, false, false, 0, 0}}) {
        AncientBattle battle;
        battle.troop(1, 9, 0, 4, AncientTroopType::HeavyInfantry);
        battle.troop(2, c.hex, 1, 4, c.defender);
        if (c.leader)
            battle.quality(2, components::TroopQuality::Average, true);
        if (c.evading)
            battle.add<components::MobilityComponent>(2).routedOrEvaded = components::RoutedOrEvaded::InProgress;
        const AncientCloseCombat combat(1, 2, nullptr, battle.context, battle.world->hexAt(9), false);
        EXPECT_EQ(combat.evasion, c.inCombat) << c.what;
        // The evading unit comes first here and its attacker second, the reverse of the
        // constructor's order.
        EXPECT_EQ(AncientCloseCombat::evasionOf(2, 1, battle.world->hexAt(9), battle.context), c.alone) << c.what;
    }
}

// Hits need a D12 roll at or above the to-hit number, so 13 can't be reached and 1 can't be
// missed. A pairing outside the advantage table gets these two extremes, a log message and no
// leave to charge, not an exception.
TEST(AncientCloseCombat, UnfightablePairingAndBaggage)
{
    AncientBattle battle;
    battle.troop(1, 14, 0, 4, AncientTroopType::HeavyInfantry);
    battle.troop(2, 15, 1, 4, AncientTroopType::Baggage);
    vdl::test::LogCapture log;
    const AncientCloseCombat combat(1, 2, nullptr, battle.context, battle.world->hexAt(14), true);
    EXPECT_EQ(combat.attackerToHit, 13);
    EXPECT_EQ(combat.defenderToHit, 1);
    EXPECT_FALSE(combat.chargeAllowed);
    EXPECT_TRUE(log.contains("Advantage index out of range"));

    battle.troop(3, 16, 1, 4, AncientTroopType::Baggage);
    battle.troop(4, 17, 0, 4, AncientTroopType::MediumInfantry);
    // Against medium infantry it is the baggage that gets 13, so it can't hit back.
    EXPECT_EQ(AncientCloseCombat(4, 3, nullptr, battle.context, battle.world->hexAt(17), false).defenderToHit, 13);
}

// Takes one needed component away from one of the two units. The constructor logs which role,
// which entity and which component, then leaves the dice at 0; a missing position is worded as
// being off-map. resolve has to back out as well, before it rolls or writes anything.
TEST(AncientCloseCombat, MissingComponentsAreNamed)
{
    struct Case {
        components::ComponentType removed;
        state::EntityID from;
        const char* message;
    };
    for (const Case& c : {Case{components::ComponentType::AncientDefence, 1, "Close combat attacker 1 lacks AncientDefence"},
             Case{components::ComponentType::Facing, 2, "Close combat defender 2 lacks Facing"},
             Case{components::ComponentType::HitPoints, 1, "Close combat attacker 1 lacks HitPoints"},
             Case{components::ComponentType::Position, 2, "Close combat defender 2 is off-map"}}) {
        AncientBattle battle;
        battle.troop(1, 14, 0, 4, AncientTroopType::MediumInfantry);
        battle.troop(2, 15, 1, 4, AncientTroopType::MediumInfantry);
        battle.entities.removeComponent(c.from, c.removed);
        vdl::test::LogCapture log;
        const AncientCloseCombat combat(1, 2, nullptr, battle.context, battle.world->hexAt(14), false);
        EXPECT_TRUE(log.contains(c.message)) << c.message;
        EXPECT_EQ(combat.attackerDice, 0);
        const std::string before = battle.die.stateText();
        // Starts as true because a completed resolution can set it to false, as the next test
        // shows; still true means it wasn't written.
        bool flank = true;
        AncientCloseCombat::resolve(1, 2, nullptr, battle.context, battle.services, false, flank);
        // Equal state text shows that no roll was made, so a refused combat doesn't shift later
        // rolls.
        EXPECT_EQ(battle.die.stateText(), before) << c.message;
        EXPECT_TRUE(flank);
    }
}

// Predicts one resolution roll by roll. The copy of the die is taken after the combat is built and
// before resolve, and it has to end in the same state as the battle's die, which also fixes the
// number of rolls.
TEST(AncientCloseCombat, ResolutionKeepsHitPointsAtZeroAndSetsTheCloseFlag)
{
    AncientBattle battle;
    battle.turnCounter(true);
    battle.troop(1, 14, 0, 10, AncientTroopType::HeavyInfantry);
    battle.troop(2, 15, 1, 1, AncientTroopType::LightInfantry);
    bool flank = true;
    ASSERT_TRUE(battle.die.setStateFromText("99"));
    const AncientCloseCombat combat(1, 2, nullptr, battle.context, battle.world->hexAt(14), false);
    gamerules::Die reference = battle.die;
    int a = 0;
    // The attacker's dice come first and the defender's after them. Both draw from one stream, so
    // swapping the loops would give each side other numbers.
    for (int i = 0; i < combat.attackerDice; ++i)
        a += reference.rollD12() >= combat.attackerToHit ? 1 : 0;
    int d = 0;
    // These dice were counted before any loss, so a defender brought to zero still strikes back
    // with all of them.
    for (int i = 0; i < combat.defenderDice; ++i)
        d += reference.rollD12() >= combat.defenderToHit ? 1 : 0;
    AncientCloseCombat::resolve(1, 2, nullptr, battle.context, battle.services, false, flank);
    EXPECT_EQ(battle.die.stateText(), reference.stateText());
    // The defender has a single hit point, so two hits would give -1, which as an unsigned value
    // would become huge. The floor at zero prevents that.
    EXPECT_EQ(battle.hitPoints(2), static_cast<uint32_t>(std::max(1 - a, 0)));
    EXPECT_EQ(battle.hitPoints(1), static_cast<uint32_t>(10 - d));
    EXPECT_TRUE(battle.get<components::AncientDefenceComponent>(2)->closeFacing);
    EXPECT_FALSE(flank);
}

// Plays the same charge 20000 times and compares the mean loss on each side with the expected
// hits. Losses can't exceed the 5 and 6 hit points present, so the expected values have to allow
// for that cap as well.
TEST(AncientCloseCombat, EvaluationAgreesWithTheMeanOfResolutions)
{
    AncientBattle battle;
    battle.troop(1, 14, 0, 6, AncientTroopType::HeavyCavalry);
    battle.troop(2, 15, 1, 5, AncientTroopType::MediumInfantry).a = ArmourType::Leather;
    const AncientCloseCombat combat(1, 2, battle.weapons.load("lance"), battle.context, battle.world->hexAt(14), true);
    constexpr int kRounds = 20000;
    long attackerHits = 0;
    long defenderHits = 0;
    for (int i = 0; i < kRounds; ++i) {
        // Each resolution takes hit points away, so both units are restored or later rounds would
        // fight with fewer.
        battle.setHitPoints(1, 6);
        battle.setHitPoints(2, 5);
        bool flank = false;
        AncientCloseCombat::resolve(1, 2, battle.weapons.load("lance"), battle.context, battle.services, true, flank);
        attackerHits += 5 - static_cast<long>(battle.hitPoints(2));
        defenderHits += 6 - static_cast<long>(battle.hitPoints(1));
    }
    // For six dice the hits in a round have a standard deviation of at most about 1.22, so the
    // mean of 20000 rounds strays by about 0.009. A tolerance of 0.03 is over three times that.
    EXPECT_NEAR(attackerHits / static_cast<double>(kRounds), combat.expectedAttackerHits, 0.03);
    EXPECT_NEAR(defenderHits / static_cast<double>(kRounds), combat.expectedDefenderHits, 0.03);
}

} // namespace
