/*
 * Checks the modern ranged-attack rule twice over: the odds it computes when a ModernCombat is
 * constructed, and what its static resolve does with dice, hit points, reports and logs. Each test
 * builds a ModernBattle with a firing team on side 0 and targets on side 1, then reads the
 * computed fields or resolves the attack. Exact resolution is checked by replaying the rolls on a
 * copy of the die, while random behaviour is checked by averaging many rounds against the computed
 * expectation. Rounds that share a battle must restore hit points between them, since resolve
 * changes the units.
 */
#include "CombatFixture.h"

#include "components/BuffComponent.h"
#include "components/MobilityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "support/LogCapture.h"
#include "gamerules/BattleLogSink.h"
#include "combat/EventReport.h"
#include "combat/ModernCombat.h"

#include <gtest/gtest.h>

namespace {

using combat::ModernCombat;

// Keeps the dice records and the evaluated attacks it is told about.
struct RecordingLog final : gamerules::BattleLogSink {
    void logOrder(const orders::Order&, uint32_t, bool) override {}
    // Only the number of calls is kept, since the combat passed in belongs to the caller.
    void logRangedAttack(const combat::RangedCombat&) override { ++attacks; }
    void markOverwatchAttack() override {}
    void logRandomValues(const replay::RandomValuesRecord& record) override { records.push_back(record); }
    bool isExiting() const override { return false; }
    int attacks = 0;
    std::vector<replay::RandomValuesRecord> records;
};

// The services point at this battle's own log and the listener captures this, so a battle must
// stay where it was built and must not be copied or moved.
struct ModernBattle : vdl::test::CombatBattle {
    ModernBattle() : CombatBattle("modern")
    {
        services.log = &log;
        events.addCombatEventListener([this](const combat::EventReport& report) { reports.push_back(report); });
    }

    // Always on side 0. The mount's moveRateMultiplier of 0.5 matters only to tests in which the
    // team has moved; there it halves the attacks.
    state::EntityID team(state::EntityID id, int hex, uint32_t hitPoints, const char* weapon, int32_t skill)
    {
        unit(id, hex, 0, hitPoints);
        add<components::SpaceDefenceComponent>(id);
        rangedWeapon(id, weapon, skill).moveRateMultiplier = 0.5f;
        return id;
    }
    // Always on side 1 and facing back along the row towards the team. The defence component is
    // returned so that a test can set its save or armour before the combat is constructed, which
    // is when the values are read.
    components::SpaceDefenceComponent& target(state::EntityID id, int hex, uint32_t hitPoints)
    {
        unit(id, hex, 1, hitPoints, {-1.0f, 0.0f});
        return add<components::SpaceDefenceComponent>(id);
    }

    RecordingLog log;
    std::vector<combat::EventReport> reports;
};

TEST(ModernCombat, HitAbilityAndRangeModifiers)
{
    struct Case {
        int targetHex;
        int32_t range; // the "Range" amount, 0 for none
    };
    // Rifle: maximum range 10. Hexes in row 2: distance from 12 is the column.
    for (const Case& c : {Case{13, 1}, Case{14, 1}, Case{15, 0}, Case{17, -1}}) {
        ModernBattle battle;
        battle.team(1, 12, 1, "rifle", 4);
        battle.target(2, c.targetHex, 3);
        const ModernCombat combat(1, 1, 2, 0, battle.context);
        int32_t range = 0;
        // Amounts are summed, so a missing Range modifier counts as 0, which is what hex 15
        // expects.
        for (const auto& [modifier, amount] : combat.appliedModifiers)
            range += modifier == static_cast<int32_t>(combat::ModernRangedModifier::Range) ? amount : 0;
        EXPECT_EQ(range, c.range) << "hex " << c.targetHex;
        EXPECT_EQ(combat.hitAbility, 4 + c.range);
        // The hit roll is a d10, so ability over 10 is the chance: skill 4 with Range +1 gives
        // 0.5, and with Range -1 gives 0.3.
        EXPECT_FLOAT_EQ(combat.hitChance, static_cast<float>(4 + c.range) / 10.0f);
    }
}

TEST(ModernCombat, SoftSaveInCoverAndMovedAttacks)
{
    ModernBattle battle;
    battle.team(1, 14, 5, "rifle", 4);
    battle.add<components::MobilityComponent>(1).moved = components::MovedThisTurn::Normal;
    battle.target(2, 20, 5).is = 5; // light woods: partial cover lifts the save to 6
    vdl::test::LogCapture log;
    const ModernCombat combat(1, 1, 2, 0, battle.context);
    // Cover would lift the save from 5 to 6, but it is held at 5 and the log mentions it.
    EXPECT_EQ(combat.armourOrSave, 5);
    EXPECT_TRUE(log.contains("Defender effectively"));
    EXPECT_EQ(combat.attacks, 3);      // moving rate 1 x 5 hit points, halved and rounded up
    // Standing still gives 1 x 5 = 5 attacks; moving gives 2.5, rounded up to 3, so 2 are lost.
    EXPECT_EQ(combat.fewerAttacks, 2);
}

TEST(ModernCombat, ArmouredChancesAndExpectedLossOverFewHitPoints)
{
    ModernBattle battle;
    battle.team(1, 14, 2, "atgm", 6);
    auto& tank = battle.target(2, 15, 1);
    tank.a = true;
    tank.fr = 4.0f;
    const ModernCombat combat(1, 1, 2, 0, battle.context);
    EXPECT_EQ(combat.strength, 8);
    // Strength 8 less armour 4 leaves 4 of the 6 faces of a die.
    EXPECT_FLOAT_EQ(combat.penetrationChance, 4.0f / 6.0f);
    const float h = combat.hitChance;
    const float d = 0.5f * h * 4.0f / 6.0f;
    EXPECT_FLOAT_EQ(combat.destroyChance, d);
    // Two attacks against one hit point: P(1) + P(2), each capped at 1.
    EXPECT_NEAR(combat.expectedLoss, 1.0f - (1.0f - d) * (1.0f - d), 1e-6);
}

TEST(ModernCombat, WeaponIndexBeyondTheListIsNoAttack)
{
    ModernBattle battle;
    battle.team(1, 14, 2, "rifle", 4);
    battle.target(2, 16, 3);
    vdl::test::LogCapture log;
    // The team has one mount, at index 0, so index 3 finds no weapon.
    const ModernCombat combat(1, 1, 2, 3, battle.context);
    EXPECT_TRUE(log.contains("Entity 1/1 lacks ranged weapon spec at index 3"));
    EXPECT_EQ(combat.attacks, 0);
    // The die's state changes with each draw, so an equal state afterwards proves that nothing was
    // rolled.
    const std::string before = battle.die.stateText();
    ModernCombat::Outcome outcome;
    EXPECT_FALSE(ModernCombat::resolve(1, 1, 2, 3, battle.context, battle.services, {}, 0, false, outcome));
    EXPECT_EQ(battle.die.stateText(), before);
    EXPECT_EQ(battle.hitPoints(2), 3u);
}

TEST(ModernCombat, SoftResolutionReportAndDiceRecords)
{
    ModernBattle battle;
    battle.team(1, 14, 2, "rifle", 5);
    battle.target(2, 16, 20).is = 3;
    ASSERT_TRUE(battle.die.setStateFromText("8675309"));
    // Built before resolve, which lowers the target's hit points, and in Resolution mode so that
    // its attacks and hit number are the ones resolve uses.
    const ModernCombat combat(1, 1, 2, 0, battle.context, nullptr, ModernCombat::Mode::Resolution);
    // The copy starts from the same state and advances on its own. The loops below must draw in
    // the rule's order: all d10 hit rolls, then a d6 save for each hit, then a d6 for each unsaved
    // hit. Interleaving them would give other results.
    gamerules::Die reference = battle.die;
    int hits = 0;
    for (int i = 0; i < combat.attacks; ++i)
        hits += reference.rollD10() <= combat.hitNumber() ? 1 : 0;
    int saves = 0;
    for (int i = 0; i < hits; ++i)
        saves += reference.rollD6() <= 3 ? 1 : 0;
    int losses = 0;
    for (int i = 0; i < hits - saves; ++i)
        losses += reference.rollD6() <= 4 ? 1 : 0;
    ModernCombat::Outcome outcome;
    ModernCombat::resolve(1, 1, 2, 0, battle.context, battle.services, {}, 0, false, outcome);
    // Equal states show that resolve drew exactly as many values as the replay.
    EXPECT_EQ(battle.die.stateText(), reference.stateText());
    EXPECT_EQ(battle.hitPoints(2), static_cast<uint32_t>(20 - losses));
    EXPECT_FLOAT_EQ(outcome.loss, static_cast<float>(losses));
    EXPECT_EQ(outcome.noHits, hits == 0);
    EXPECT_EQ(battle.log.attacks, 1);
    ASSERT_FALSE(battle.log.records.empty());
    EXPECT_EQ(battle.log.records[0].purpose, replay::RandomValuePurpose::RollToHit);
    EXPECT_EQ(battle.log.records[0].randomValues.size(), static_cast<std::size_t>(combat.attacks));
    ASSERT_EQ(battle.reports.size(), 1u);
    const auto& lines = battle.reports[0].lines;
    EXPECT_EQ(lines.front(), "1 attacks 2 with Rifle");
    // Two hexes of ten: in close range; on the hill: uphill.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Hit modifiers: Range +1, DefenderUphillOrCover -1"), lines.end());
    // Skill 5, +1 for range and -1 for the hill gives 5; two hit points with one shot each give a
    // rate of 2.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Hit ability=5; hit on 5 or less; rate of fire=2"), lines.end());
    // rfind from position 0 returns 0 only if the line starts with this text.
    EXPECT_EQ(lines.back().rfind("Chance to destroy ", 0), 0u);
}

TEST(ModernCombat, AlreadySuppressedTargetLosesOneHitPointOnce)
{
    // Armour equal to the strength: every penetration roll glances on a 6 at most; with
    // armour-piercing 3, a glance suppresses on 3 or less.
    ModernBattle battle;
    battle.team(1, 14, 1, "atgm", 9);
    auto& tank = battle.target(2, 15, 5);
    tank.a = true;
    tank.fr = 8.0f;
    battle.get<components::HitPointsComponent>(2)->zoc = true;
    battle.add<components::BuffComponent>(2).addBuff(staticmodel::BuffType::Suppressed, 0);
    int oneLoss = 0;
    for (int i = 0; i < 300; ++i) {
        // Starting each round from 5 makes a remaining 4 mean exactly one loss, and clearing the
        // reports makes index 0 this round's report.
        battle.setHitPoints(2, 5);
        battle.reports.clear();
        ModernCombat::Outcome outcome;
        ModernCombat::resolve(1, 1, 2, 0, battle.context, battle.services, {}, 0, false, outcome);
        const auto& lines = battle.reports.at(0).lines;
        const bool suffered = std::find(lines.begin(), lines.end(),
                                  "Suffering 1 strength loss: suppressed when already suppressed.") != lines.end();
        if (suffered) {
            EXPECT_EQ(battle.hitPoints(2), 4u);
            ++oneLoss;
        }
    }
    // Without this, 300 rounds in which the suppression line never appeared would pass with
    // nothing checked.
    EXPECT_GT(oneLoss, 0);
}

TEST(ModernCombat, EvaluationAgreesWithTheMeanOfResolutions)
{
    struct Case {
        const char* weapon;
        bool armoured;
    };
    for (const Case& c : {Case{"rifle", false}, Case{"atgm", true}}) {
        ModernBattle battle;
        // Resolve must also work without a log; here it avoids keeping dice records for thousands
        // of rounds.
        battle.services.log = nullptr;
        battle.team(1, 14, 3, c.weapon, 5);
        // With 100 hit points the losses are not cut off at zero, which would pull the mean down.
        auto& target = battle.target(2, 16, 100);
        target.is = 2;
        if (c.armoured) {
            target.a = true;
            target.fr = 5.0f;
        }
        const float expected = ModernCombat(1, 1, 2, 0, battle.context, nullptr, ModernCombat::Mode::Resolution).expectedLoss;
        constexpr int kRounds = 20000;
        long lost = 0;
        for (int i = 0; i < kRounds; ++i) {
            battle.setHitPoints(2, 100);
            ModernCombat::Outcome outcome;
            ModernCombat::resolve(1, 1, 2, 0, battle.context, battle.services, {}, 0, false, outcome);
            lost += 100 - static_cast<long>(battle.hitPoints(2));
            // A suppression left over from one round would cost the target an extra hit point in
            // the next, so the rounds would no longer be independent.
            battle.entities.removeComponent(2, components::ComponentType::Buff);
        }
        // If losses vary by about 1 per round, the mean over 20000 rounds is off by about 1/141 =
        // 0.007, so 0.03 leaves room for chance but not for a wrong formula.
        EXPECT_NEAR(lost / static_cast<double>(kRounds), expected, 0.03) << c.weapon;
    }
}

TEST(ModernCombat, BlastStrikesEnemiesAroundTheTarget)
{
    ModernBattle battle;
    battle.team(1, 12, 1, "howitzer", 9);
    battle.target(2, 15, 5);
    battle.target(3, 16, 5);  // next to the target
    // The map is 6 hexes wide, so 15 - 6 = 9 is the hex in the same column one row up, also next
    // to the target.
    battle.target(4, 15 - 6, 5);
    battle.get<components::AllegianceComponent>(4)->side = 0; // a friend: never considered
    int struck = 0;
    for (int i = 0; i < 400; ++i) {
        for (state::EntityID id : {2u, 3u, 4u})
            battle.setHitPoints(id, 5);
        ModernCombat::Outcome outcome;
        ModernCombat::resolve(1, 1, 2, 0, battle.context, battle.services, {}, 0, false, outcome);
        // The struck list holds bystanders only: the target itself, unit 2, must not appear in it.
        for (uint32_t id : outcome.struck) {
            EXPECT_EQ(id, 3u);
            ++struck;
        }
        EXPECT_EQ(battle.hitPoints(4), 5u);
    }
    // At a chance of one half, the share over 400 rounds has a standard deviation of 0.025, so
    // 0.08 is a little over three of them.
    EXPECT_NEAR(struck / 400.0, 0.5, 0.08);
}

} // namespace

namespace {

TEST(ModernCombat, TargetThatLostItsHitPointsIsUntouched)
{
    ModernBattle battle;
    battle.team(1, 14, 2, "rifle", 5);
    battle.target(2, 16, 3);
    // The unit stays on the map with its defence, so only the absent hit points can stop the
    // attack; it must stop before any roll or report.
    battle.entities.removeComponent(2, components::ComponentType::HitPoints);
    const std::string before = battle.die.stateText();
    ModernCombat::Outcome outcome;
    EXPECT_FALSE(ModernCombat::resolve(1, 1, 2, 0, battle.context, battle.services, {}, 0, false, outcome));
    EXPECT_EQ(battle.die.stateText(), before);
    EXPECT_TRUE(battle.reports.empty());
}

} // namespace
