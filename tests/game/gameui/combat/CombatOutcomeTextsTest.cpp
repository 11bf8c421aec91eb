// The probable-outcome texts of Space combats: the lines, the arc and cover marks, the damage
// percentages (rounded to even) and when the defender's lines appear.
#include "combat/SpaceCloseCombat.h"
#include "combat/SpaceCombat.h"
#include "components/BehaviourTreeComponent.h"
#include "components/SelectableComponent.h"
#include "game/combat/CombatFixture.h"
#include "gameui/combat/CombatOutcomeTexts.h"
#include "gameui/panels/PanelText.h"
#include "logic/BehaviourQueries.h"
#include "orders/OrderType.h"
#include "staticmodel/WeaponSpec.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace combat_outcome_texts_test {

// Every unit with a behaviour tree takes charges.
struct ChargingTrees final : logic::BehaviourQueries {
    // Looks at the order type alone and ignores the identity passed in, so a unit's own tree makes
    // no difference to the answer.
    bool treeHandlesOrder(const components::BehaviourTreeIdentity*, orders::OrderType type) const override
    {
        return type == orders::OrderType::Charge;
    }
    bool hasNodeType(const components::BehaviourTreeIdentity*, std::string_view) const override { return false; }
    const components::Blueprint* findMorphTarget(uint32_t) const override { return nullptr; }
    bool hasPendingOrder(uint32_t, orders::OrderType) const override { return false; }
    bool hasFlaggedMoveOrder(uint32_t) const override { return false; }
};

// Two named units of the Space test mod; the evaluations are written by hand.
struct Outcome {
    Outcome() : battle("space")
    {
        named(1, "Raider");
        named(2, "Walker");
        // The body runs once all members exist, so the address of trees, declared after battle, is
        // already good here.
        battle.entityInfo.setBehaviourQueries(&trees);
    }
    void named(state::EntityID id, const char* name)
    {
        battle.add<components::SelectableComponent>(id).name = name;
    }
    // Kept apart from the constructor so that a test can leave a unit without hit points and check
    // the text that results.
    void hitPoints(state::EntityID id, uint32_t c, uint32_t f)
    {
        auto& points = battle.add<components::HitPointsComponent>(id);
        points.c = c;
        points.f = f;
    }
    // The fields are assigned after construction, replacing whatever the constructor worked out,
    // so the text depends on the figures the test passes in. The log capture lasts until the
    // return and so covers the constructor call.
    combat::SpaceCombat shot(float expected, combat::AttackSector sector, int32_t coverSave)
    {
        vdl::test::LogCapture quiet; // the units have no rules components
        combat::SpaceCombat combat(1, 1, 2, 0, battle.context);
        combat.expected = expected;
        combat.sector = sector;
        combat.coverSave = coverSave;
        combat.weaponSpec = &lasgun;
        return combat;
    }
    // Unit 1 strikes unit 2 with the sword. Of the counter-attack only the expected losses are
    // written, which lets a test vary the damage returned without touching the rest.
    combat::SpaceCloseCombat melee(float inflicted, float returned)
    {
        vdl::test::LogCapture quiet;
        combat::SpaceCloseCombat combat(1, 2, nullptr, false, battle.context);
        combat.attack.strikerId = 1;
        combat.attack.targetId = 2;
        combat.attack.weaponSpec = &sword;
        combat.attack.expectedLosses = inflicted;
        combat.counterAttack.expectedLosses = returned;
        return combat;
    }

    // Must stay the first member: members are initialised in declaration order, and the
    // initialisers of both analyses below read from battle.
    vdl::test::CombatBattle battle;
    ChargingTrees trees;
    staticmodel::RangedWeaponSpec lasgun{.name = "lasgun"};
    staticmodel::WeaponSpec sword{.name = "sword"};
    gameui::SpaceRangedAnalysis ranged{battle.entities, battle.entityInfo, battle.combat, battle.positions, battle.mod()};
    gameui::SpaceCloseAnalysis close{battle.entities, battle.entityInfo};
};

TEST(SpaceRangedAnalysis, LinesArcCoverAndProbableOutcome)
{
    Outcome o;
    o.hitPoints(2, 8, 10);
    struct Case {
        float damage;
        combat::AttackSector sector;
        int32_t cover;
        const char* target;
        const char* outcome;
    };
    // Unit 2 was given 8 and 10 hit points. Percentages are taken of 10, so 3.5 gives 35%, yet
    // damage of 8 already counts as destroyed rather than 80%. 1.25 is a tie at 12.5% and goes to
    // 12, while 1.26 gives 12.6% and goes to 13. A cover value of 7 adds no mark; 6 and 5 do.
    const Case cases[] = {
        {3.5f, combat::AttackSector::Front, 7, "Walker (FA)", "Target 35% Damaged"},
        {8.0f, combat::AttackSector::Flank, 6, "Walker (SA, Cover)", "Target Destroyed"},
        {1.25f, combat::AttackSector::Rear, 5, "Walker (RA, Cover)", "Target 12% Damaged"},
        {1.26f, combat::AttackSector::Rear, 7, "Walker (RA)", "Target 13% Damaged"},
    };
    // One set of units serves all rows, so describing a shot must not apply its damage: the rows
    // after the destroyed target still expect percentages.
    for (const Case& c : cases)
        EXPECT_EQ(o.ranged.describe(o.shot(c.damage, c.sector, c.cover), *o.battle.world),
            std::string("Raider\nShooting with lasgun\nvs.\n") + c.target + "\nProbable Outcome:\n" + c.outcome);
}

TEST(SpaceRangedAnalysis, NoOutcomeWithoutHitPointsAndNothingForUnnamedUnits)
{
    Outcome o;
    EXPECT_EQ(o.ranged.describe(o.shot(2.0f, combat::AttackSector::Front, 7), *o.battle.world),
        "Raider\nShooting with lasgun\nvs.\nWalker (FA)");
    // Only the target loses its name here. One unnamed side is enough to turn the whole text
    // empty, though the attacker is still called Raider.
    o.battle.entities.removeComponent(2, components::ComponentType::Selectable);
    EXPECT_EQ(o.ranged.describe(o.shot(2.0f, combat::AttackSector::Front, 7), *o.battle.world), "");
}

TEST(SpaceCloseAnalysis, TheDefendersLinesFollowItsChargesAndItsDamage)
{
    struct Case {
        bool chargingTree;
        float returned;
        const char* lines;
    };
    // The attacker has 4 hit points and the defender 8, so 2 inflicted is 25%, 0.5 returned is
    // 12.5% shown as 12, and 5 returned destroys the attacker. The attacker's outcome line appears
    // when damage is returned or when the defender takes charges, which is why the third row shows
    // 0% and the first shows no such line.
    const Case cases[] = {
        {false, 0.0f, "Probable Outcome:\nDefender 25% Damaged"},
        {false, 0.5f, "Probable Outcome:\nDefender 25% Damaged\nAttacker 12% Damaged"},
        {true, 0.0f, "Fighting back with close combat weapon\nProbable Outcome:\nDefender 25% Damaged\nAttacker 0% Damaged"},
        {true, 5.0f, "Fighting back with close combat weapon\nProbable Outcome:\nDefender 25% Damaged\nAttacker Destroyed"},
    };
    for (const Case& c : cases) {
        // Built anew for each row, so a behaviour tree added for one case cannot carry over into
        // the next.
        Outcome o;
        o.hitPoints(1, 4, 4);
        o.hitPoints(2, 8, 8);
        // Only the defender gets a tree, as it is the defender's ability to charge that brings in
        // the line about fighting back.
        if (c.chargingTree)
            o.battle.add<components::BehaviourTreeComponent>(2);
        EXPECT_EQ(o.close.describe(o.melee(2.0f, c.returned)),
            std::string("Raider\nAttacking with sword\nvs.\nWalker\n") + c.lines);
    }
}

TEST(CombatOutcomeTexts, PercentagesRoundToEvenAsFmtAndPrintfDo)
{
    EXPECT_EQ(gameui::damagePercent(1.25f, 10, 10), 12) << "12.5";
    EXPECT_EQ(gameui::damagePercent(0.29f, 2, 1), 14) << "14.5";
    // 3.5 of 10 is 35; measured against 8 it would be 43.75 and round to 44. With the larger value
    // in the other place, 1 of 8 is 12.5 and becomes 12, where 1 of 4 would give 25.
    EXPECT_EQ(gameui::damagePercent(3.5f, 8, 10), 35);
    EXPECT_EQ(gameui::damagePercent(1.0f, 8, 4), 12) << "of the larger of current and full";
    // These values are exact in binary, so they are true ties, with the even neighbour sometimes
    // below and sometimes above: 0, 2, 2, 12 and 14. Rounding halves up would fail on 0.5, 2.5 and
    // 12.5, and truncating would fail on 1.5 and 13.5.
    for (const float tie : {0.5f, 1.5f, 2.5f, 12.5f, 13.5f}) {
        const std::string rounded = std::to_string(gameui::nearestInt(tie));
        EXPECT_EQ(rounded, fmt::format("{:.0f}", tie)) << tie;
        EXPECT_EQ(rounded, gameui::formatPrintf("%.0f", static_cast<double>(tie))) << tie;
    }
}

} // namespace combat_outcome_texts_test
