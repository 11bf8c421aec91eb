/*
 * Checks musket fire between two units on a small battle fixture, both as a forecast and as a
 * resolved volley. Constructing NapoleonicCombat gives the odds: range and strength factors,
 * modifiers, number to hit and expected hits. The static resolve then draws from battle.die, takes
 * hit points from the target, and fires leadership events and combat reports. Several tests copy
 * the die, replay its draws by hand and compare state texts, so the order of draws is part of what
 * is tested. The last test plugs in a stub of the behaviour queries to make a target count as
 * charging.
 */
#include "CombatFixture.h"

#include "components/AncientDefenceComponent.h"
#include "components/InventoryComponent.h"
#include "components/MobilityComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SelectableComponent.h"
#include "support/LogCapture.h"
#include "combat/LeadershipTests.h"
#include "combat/NapoleonicCombat.h"
#include "logic/BehaviourQueries.h"
#include "staticmodel/ModifierEntry.h"
#include "staticmodel/SideSpec.h"

#include <gtest/gtest.h>

namespace {

using components::NapoleonicFormation;
using combat::NapoleonicCombat;

struct VolleyBattle : vdl::test::CombatBattle {
    VolleyBattle() : CombatBattle("napoleonic") {}

    // Gives a unit both roles: the musket lets it fire and the defence component lets it be fired
    // at. A target with no defence component is refused by resolve, which is why the refusal test
    // builds its target with unit alone.
    state::EntityID line(state::EntityID id, int hex, uint32_t side, uint32_t hitPoints,
        NapoleonicFormation formation = NapoleonicFormation::Line)
    {
        unit(id, hex, side, hitPoints);
        add<components::NapoleonicDefenceComponent>(id).f = formation;
        rangedWeapon(id, "musket");
        return id;
    }
    const staticmodel::RangedWeaponSpec* musket() { return weapons.get("musket"); }
};

TEST(NapoleonicCombat, DiceToHitAndModifiers)
{
    VolleyBattle battle;
    battle.line(1, 14, 0, 4);
    battle.line(2, 16, 1, 5, NapoleonicFormation::OpenOrder); // two hexes away
    battle.quality(1, components::TroopQuality::Veteran);
    const NapoleonicCombat combat(1, 2, battle.musket(), battle.context);
    EXPECT_EQ(combat.distance, 2);
    EXPECT_FLOAT_EQ(combat.rangeFactor, 2.0f);
    EXPECT_FLOAT_EQ(combat.strengthFactor, 2.5f); // attacksbyhp[3]
    // The dice are the product of the two factors above: 2.0 * 2.5 = 5.
    EXPECT_EQ(combat.dice, 5);
    ASSERT_EQ(combat.easierModifiers.size(), 1u);
    ASSERT_EQ(combat.harderModifiers.size(), 1u);
    // Negative values help the firer and positive ones hinder it, so -1 + 2 leaves the number to
    // hit one higher.
    EXPECT_EQ(combat.modifierTotal, 1); // -Veteran(1) + DefenderOpenOrder(2)
    EXPECT_EQ(combat.toHit, 8);
    // A twelve-sided die reaches 8 on five faces, 8 to 12, so five dice average 25/12, or about
    // 2.08 hits.
    EXPECT_FLOAT_EQ(combat.expectedHits, 5.0f * 5.0f / 12.0f);
    EXPECT_FALSE(combat.guaranteedHit);
}

// The first harder modifier names the cover that applies: type 9 for the palisade between the two
// hexes, type 0 once the target stands in the woods. The combat is constructed again after the
// moves, so that it is worked out from the new positions.
TEST(NapoleonicCombat, CoverAndTheWallFacingTheAttacker)
{
    VolleyBattle battle;
    battle.line(1, 9, 0, 4);
    battle.line(2, 8, 1, 4); // palisade towards the attacker
    EXPECT_EQ(NapoleonicCombat(1, 2, battle.musket(), battle.context).harderModifiers.front()->type, 9);
    battle.moveTo(2, 20); // light woods: partial cover
    battle.moveTo(1, 14);
    EXPECT_EQ(NapoleonicCombat(1, 2, battle.musket(), battle.context).harderModifiers.front()->type, 0);
}

TEST(NapoleonicCombat, AncientLightInfantryCountsAsOpenOrder)
{
    VolleyBattle battle;
    battle.line(1, 14, 0, 4);
    battle.unit(2, 15, 1, 4);
    // This target carries no Napoleonic defence component, so its formation has to be derived from
    // the ancient troop type. It must then draw the same kind of penalty as a real open-order
    // line.
    battle.add<components::AncientDefenceComponent>(2).tt = components::AncientTroopType::LightInfantry;
    EXPECT_EQ(combat::formationOf(battle.context, 2), static_cast<int32_t>(NapoleonicFormation::OpenOrder));
    EXPECT_EQ(NapoleonicCombat(1, 2, battle.musket(), battle.context).harderModifiers.front()->type, 8);
    EXPECT_EQ(combat::formationDisplayName(3), "Open Order");
    // A number with no formation behind it yields an empty name instead of an error.
    EXPECT_EQ(combat::formationDisplayName(11), "");
}

TEST(NapoleonicCombat, LowAmmoAndLeaderTargets)
{
    VolleyBattle battle;
    battle.line(1, 14, 0, 6);
    battle.line(2, 15, 1, 4);
    // The inventory is added with its default contents, and that brings in modifier type 11. A
    // firer with no inventory component at all gets no such modifier, as the first test shows with
    // its single easier entry for Veteran.
    battle.add<components::InventoryComponent>(1);
    const NapoleonicCombat low(1, 2, battle.musket(), battle.context);
    ASSERT_EQ(low.easierModifiers.size(), 1u);
    EXPECT_EQ(low.easierModifiers.front()->type, 11);
    EXPECT_TRUE(low.guaranteedHit);
    // The third argument marks the target as a leader. Expected hits then become a flat 1.0,
    // although the same six-point unit is firing.
    battle.quality(2, components::TroopQuality::Average, true);
    const NapoleonicCombat leader(1, 2, battle.musket(), battle.context);
    EXPECT_FLOAT_EQ(leader.expectedHits, 1.0f);
    EXPECT_EQ(leader.toHit, 7);
}

TEST(NapoleonicCombat, RefusedAttackRollsNothing)
{
    VolleyBattle battle;
    battle.line(1, 14, 0, 4);
    battle.unit(2, 15, 1, 4); // no defence component
    vdl::test::LogCapture log;
    // The text captures the whole die state, so comparing it afterwards shows that a refused
    // attack consumed no roll. A stray draw would shift every later result of a seeded game.
    const std::string before = battle.die.stateText();
    // Starts as true so that the check at the end proves resolve cleared it even though it refused
    // the attack.
    bool unobserved = true;
    EXPECT_FALSE(NapoleonicCombat::resolve(1, 2, battle.musket(), battle.context, battle.services, unobserved));
    EXPECT_TRUE(log.contains("Entity 2 lacks necessary components for defence"));
    EXPECT_EQ(battle.die.stateText(), before);
    EXPECT_EQ(battle.hitPoints(2), 4u);
    EXPECT_FALSE(unobserved);
}

TEST(NapoleonicCombat, ResolutionDiceAveragingAndLeadershipTest)
{
    VolleyBattle battle;
    battle.line(1, 14, 0, 4);
    // The expected remainder below is a plain 9 - hits with no lower bound, so the target needs
    // more hit points than the volley can take.
    battle.line(2, 15, 1, 9);
    battle.quality(2, components::TroopQuality::Veteran);
    ASSERT_TRUE(battle.die.setStateFromText("2024"));
    const NapoleonicCombat combat(1, 2, battle.musket(), battle.context);
    // Copied after seeding, so both dice produce the same stream. The replay below must draw in
    // the order resolve does: the D12 volley, one uniform number, then two D6 if anything hit.
    gamerules::Die reference = battle.die;
    int rolled = 0;
    for (int i = 0; i < combat.dice; ++i)
        rolled += reference.rollD12() >= combat.toHit ? 1 : 0;
    // Loss smoothing averages forecast and roll, then rounds at random by the fraction. With 2.5
    // expected and 3 rolled, m is 2.75: two hits for certain, and a third when u is below 0.75.
    const float m = (combat.expectedHits + static_cast<float>(rolled)) * 0.5f;
    const auto u = static_cast<float>(reference.uniform());
    // The uniform number is drawn even when m is whole, because skipping it would put the die
    // states out of step.
    const int hits = static_cast<int>(std::floor(m)) + (m - std::floor(m) > u ? 1 : 0);
    bool failed = false;
    if (hits > 0) {
        const int a = reference.rollD6();
        const int b = reference.rollD6();
        const int modifiers = -hits - hits; // CurrentStrengthPointLoss -1 and HitFromShooting -1 per hit
        // Double one fails and double six passes whatever the modifiers. Otherwise a Veteran needs
        // a modified 3: two hits give -4, so the two dice must total at least 7.
        failed = (a == 1 && b == 1) || (!(a == 6 && b == 6) && a + b + modifiers <= 5 - 3);
    }
    bool unobserved = true;
    NapoleonicCombat::resolve(1, 2, battle.musket(), battle.context, battle.services, unobserved);
    EXPECT_EQ(battle.die.stateText(), reference.stateText());
    EXPECT_EQ(battle.hitPoints(2), static_cast<uint32_t>(9 - hits));
    const auto tests = battle.firedOf(scripting::EventTypeId::LeadershipTest);
    // A volley without hits causes no leadership test, and so no event and no D6 draws.
    ASSERT_EQ(tests.size(), hits > 0 ? 1u : 0u);
    if (hits > 0) {
        EXPECT_EQ(tests[0].unsignedAt(0), 2u);
        EXPECT_EQ(tests[0].signedAt(1), failed ? 1 : 0);
        EXPECT_EQ(tests[0].signedAt(2), 0);
    }
}

TEST(NapoleonicCombat, TheReportSaysWhoseEachUnitIs)
{
    // Two units of one kind: without their sides the line cannot tell the attacker from the target.
    VolleyBattle battle;
    battle.line(1, 14, 0, 4);
    battle.line(2, 15, 1, 9);
    // The allegiance components keep only pointers to these specs, so both must stay alive until
    // resolve has written the report.
    staticmodel::SideSpec french;
    french.displayName = "French";
    staticmodel::SideSpec british;
    british.displayName = "British";
    battle.get<components::AllegianceComponent>(1)->sideSpec = &french;
    battle.get<components::AllegianceComponent>(2)->sideSpec = &british;
    for (const state::EntityID id : {1u, 2u})
        battle.add<components::SelectableComponent>(id).name = "Line Infantry";
    std::vector<combat::EventReport> reports;
    battle.events.addCombatEventListener([&reports](const combat::EventReport& report) { reports.push_back(report); });
    bool unobserved = true;
    NapoleonicCombat::resolve(1, 2, battle.musket(), battle.context, battle.services, unobserved);
    ASSERT_EQ(reports.size(), 1u);
    // rfind with start position 0 can match only at the beginning, which makes this a prefix test.
    // The text after "with " is left open.
    EXPECT_EQ(reports[0].lines.front().rfind("French Line Infantry attacks British Line Infantry with ", 0), 0u)
        << reports[0].lines.front();
}

// Whenever the hits differ from the dice that hit, the log says in words what decided them (here
// loss smoothing's average); hits as rolled need no word.
TEST(NapoleonicCombat, TheReportSaysInWordsWhyTheHitsDifferFromTheDice)
{
    struct Case {
        const char* what;
        bool hitsAsRolled;
        uint32_t strength;
        // Null means that no explanation may appear at all in this case.
        const char* reason;
    };
    const Case cases[] = {
        {"loss smoothing", false, 4, "loss smoothing gives their average"},
        {"hits as rolled", true, 4, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VolleyBattle battle;
        // The flag switches loss smoothing off, so the second case takes the dice at face value.
        battle.turnCounter(c.hitsAsRolled);
        battle.line(1, 14, 0, c.strength);
        battle.line(2, 15, 1, 40);
        std::vector<combat::EventReport> reports;
        battle.events.addCombatEventListener([&reports](const combat::EventReport& report) { reports.push_back(report); });
        for (int i = 0; i < 300; ++i) {
            // Restoring the target before each volley keeps losses from building up over the three
            // hundred rounds.
            battle.setHitPoints(2, 40);
            bool unobserved = false;
            NapoleonicCombat::resolve(1, 2, battle.musket(), battle.context, battle.services, unobserved);
        }
        int withReason = 0;
        for (const combat::EventReport& report : reports) {
            ASSERT_EQ(report.dice.size(), 1u);
            int rolled = 0;
            for (const auto& [roll, label] : report.dice.begin()->second.rolls)
                rolled += label == "hit" ? 1 : 0;
            // The last line starts with the final number of hits; stoi reads those digits and
            // stops at the first character that is not one.
            const int hits = std::stoi(report.lines.back());
            // A report grows from three lines to four when it carries an explanation, which then
            // sits at index 2, just before the result.
            const bool said = report.lines.size() == 4;
            EXPECT_EQ(said, hits != rolled) << report.lines.back();
            if (!said)
                continue;
            const std::string& why = report.lines[2];
            EXPECT_EQ(why.rfind(std::to_string(rolled) + " rolled, ", 0), 0u) << why;
            ASSERT_NE(c.reason, nullptr) << why;
            withReason += why.find(c.reason) != std::string::npos ? 1 : 0;
            if (why.find(c.reason) == std::string::npos)
                EXPECT_NE(why.find("loss smoothing gives their average"), std::string::npos) << why;
        }
        // Without this check the case would also pass if no volley ever produced an explanation.
        if (c.reason != nullptr)
            EXPECT_GT(withReason, 0) << "three hundred volleys give hits other than the dice's for this reason";
    }
}

// Smoothing must not change the long-run average. The mean of (expected + rolled) / 2 is the
// expected value itself, and rounding up with a chance equal to the fraction preserves it. Fifty
// hit points, restored each round, keep losses from being cut short.
TEST(NapoleonicCombat, EvaluationAgreesWithTheMeanOfResolutions)
{
    VolleyBattle battle;
    battle.line(1, 14, 0, 5);
    battle.line(2, 16, 1, 50);
    const NapoleonicCombat combat(1, 2, battle.musket(), battle.context);
    constexpr int kRounds = 20000;
    long hits = 0;
    for (int i = 0; i < kRounds; ++i) {
        battle.setHitPoints(2, 50);
        bool unobserved = false;
        NapoleonicCombat::resolve(1, 2, battle.musket(), battle.context, battle.services, unobserved);
        hits += 50 - static_cast<long>(battle.hitPoints(2));
    }
    EXPECT_NEAR(hits / static_cast<double>(kRounds), combat.expectedHits, 0.03);
}

TEST(LeadershipTests, ChancesAreHeldAndGeneralsCount)
{
    VolleyBattle battle;
    battle.line(1, 14, 0, 4);
    battle.line(2, 15, 1, 4);
    const combat::FireSummary summary{1, 2, 0, 0, false};
    // Average quality: base 4; no modifiers: P(2d6 >= 4) = 33/36.
    EXPECT_NEAR(combat::leadershipChanceAfterFire(battle.morale, summary, battle.context), 33.0f / 36.0f, 1e-5);
    // A needed total of 16 is beyond two dice, yet the chance is held at about 1/36, the share of
    // double six.
    const combat::FireSummary heavy{1, 2, 6, 6, false}; // base 4 + 12: above 12
    EXPECT_NEAR(combat::leadershipChanceAfterFire(battle.morale, heavy, battle.context), 0.028f, 1e-5);
    // Charged by lancers while trying to form square from four hexes: -2 -2 -1, needs 9.
    battle.get<components::NapoleonicDefenceComponent>(1)->tt = components::NapoleonicTroopType::Lancers;
    EXPECT_NEAR(combat::leadershipChanceWhenCharged(battle.morale, 2, 1, 4, true, battle.context), 10.0f / 36.0f, 1e-5);
    // The general stands in the same hex as unit 2, which is how its bonus reaches that unit.
    battle.unit(3, 15, 1, 1);
    battle.quality(3, components::TroopQuality::Elite, true); // with an elite general: +3
    battle.quality(2, components::TroopQuality::Elite);       // base 2
    // Base 2 less the bonus of 3 would always pass, but the chance is held at about 35/36, since
    // double one still fails.
    EXPECT_NEAR(combat::leadershipChanceAfterFire(battle.morale, summary, battle.context), 0.972f, 1e-5);
}

} // namespace

namespace {

// Trees that answer only which unit is charging.
struct ChargingUnits final : logic::BehaviourQueries {
    explicit ChargingUnits(uint32_t charging) : charging(charging) {}
    bool treeHandlesOrder(const components::BehaviourTreeIdentity*, logic::OrderType) const override { return false; }
    bool hasNodeType(const components::BehaviourTreeIdentity*, std::string_view) const override { return false; }
    const components::Blueprint* findMorphTarget(uint32_t) const override { return nullptr; }
    // Both the unit and the order type must match, so the firer itself is never reported as
    // charging.
    bool hasPendingOrder(uint32_t entity, logic::OrderType orderType) const override
    {
        return entity == charging && orderType == logic::OrderType::Charge;
    }
    bool hasFlaggedMoveOrder(uint32_t) const override { return false; }
    uint32_t charging;
};

TEST(NapoleonicCombat, ClosingFireIsCappedByTheFirersStrength)
{
    // The two strengths lie on either side of the step in the cap: five hit points allow one loss
    // per volley, six allow two.
    for (uint32_t strength : {5u, 6u}) {
        VolleyBattle battle;
        battle.line(1, 14, 0, strength);
        battle.line(2, 15, 1, 30);
        const ChargingUnits trees(2);
        // The context stores a pointer, so trees has to live as long as the combats of this round
        // use it.
        battle.context.behaviours = &trees;
        const NapoleonicCombat combat(1, 2, battle.musket(), battle.context);
        EXPECT_TRUE(combat.closingFire);
        EXPECT_FLOAT_EQ(combat.rangeFactor, 3.0f); // "vscharging"
        EXPECT_FALSE(combat.guaranteedHit);
        for (int i = 0; i < 200; ++i) {
            battle.setHitPoints(2, 30);
            bool unobserved = false;
            NapoleonicCombat::resolve(1, 2, battle.musket(), battle.context, battle.services, unobserved);
            EXPECT_LE(30u - battle.hitPoints(2), strength > 5 ? 2u : 1u);
        }
        // Events have gathered over all 200 volleys, so at least one leadership test is expected
        // before the first is inspected.
        const auto tests = battle.firedOf(scripting::EventTypeId::LeadershipTest);
        ASSERT_FALSE(tests.empty());
        EXPECT_EQ(tests[0].signedAt(2), 1); // the cause is the closing-fire flag
    }
}

} // namespace
