/*
 * Checks that combat rules and era panels are chosen as expected, and how an event report keeps
 * its dice notes. The battle tests put a shooter and targets on a small map, ask CombatFactory for
 * an attack's expected result and compare it with the same rule built directly, so they test the
 * choice of rule and not its arithmetic. Which defence component the target carries decides the
 * rule, and components are added step by step to show which one wins. The era test runs the
 * factory against recording views and counts log warnings.
 */
#include "CombatFixture.h"

#include "components/AncientDefenceComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/TankDefenceComponent.h"
#include "support/LogCapture.h"
#include "combat/CombatFactory.h"
#include "combat/EraFactory.h"
#include "staticmodel/Mod.h"
#include "combat/EventReport.h"
#include "combat/NapoleonicCombat.h"
#include "combat/SpaceCombat.h"
#include "combat/TankCombat.h"

#include <gtest/gtest.h>

namespace {

struct FactoryBattle : vdl::test::CombatBattle {
    explicit FactoryBattle(const char* family) : CombatBattle(family) {}

    // The id is fixed at 1 and the hex at 14, so a battle has one shooter and its targets take ids
    // from 2 upwards.
    state::EntityID shooter(const char* weapon)
    {
        unit(1, 14, 0, 3);
        add<components::SpaceDefenceComponent>(1);
        rangedWeapon(1, weapon, 4);
        return 1;
    }
};

TEST(CombatFactory, TheTargetsDefencePicksTheRule)
{
    FactoryBattle battle("space");
    battle.shooter("bolter");
    const auto* bolter = battle.weapons.get("bolter");
    battle.unit(2, 16, 1, 4);
    auto& space = battle.add<components::SpaceDefenceComponent>(2);
    space.t = 4;
    const combat::CombatFactory factory(battle.context);

    // A chance is never negative, so starting from -1 exposes a call that leaves the output
    // unwritten.
    float chance = -1.0f;
    const combat::SpaceCombat spaceRule(1, 1, 2, 0, battle.context);
    EXPECT_FLOAT_EQ(factory.evaluateRangedAttack(1, 1, 2, bolter, 0, chance), spaceRule.expected);
    EXPECT_FLOAT_EQ(chance, spaceRule.noSuccessChance);

    // Unit 2 keeps its space defence, so it now carries both components and the result depends on
    // the order in which the factory looks for them.
    battle.add<components::TankDefenceComponent>(2).fr = 2.0f; // the tank rule comes first
    chance = -1.0f;
    EXPECT_FLOAT_EQ(factory.evaluateRangedAttack(1, 1, 2, bolter, 0, chance),
        combat::TankCombat(1, 2, bolter, battle.context).expectedResult());
    // The space rule passes on its own noSuccessChance; for the tank rule, and for the Napoleonic
    // rule below, the factory reports a flat 1.
    EXPECT_FLOAT_EQ(chance, 1.0f);

    battle.unit(3, 17, 1, 4);
    battle.add<components::AncientDefenceComponent>(3);
    chance = -1.0f;
    EXPECT_FLOAT_EQ(factory.evaluateRangedAttack(1, 1, 3, bolter, 0, chance),
        combat::NapoleonicCombat(1, 3, bolter, battle.context).expectedResult());
    EXPECT_FLOAT_EQ(chance, 1.0f);
    chance = -1.0f;
    // The shooter still stands on hex 14; hex 15 is passed in as the place to fire from. The
    // directly built rule must get the same hex, with the target's own hex 17 beside it, or the
    // two results would describe different shots.
    EXPECT_FLOAT_EQ(factory.evaluateRangedAttackFrom(1, 1, 3, battle.world->hexAt(15), bolter, 0, 0, nullptr, true,
                        nullptr, chance),
        combat::NapoleonicCombat(1, 3, bolter, battle.context, battle.world->hexAt(15), battle.world->hexAt(17), 0, true)
            .expectedResult());

    battle.unit(4, 18, 1, 4); // no defence: no fire, chance untouched
    // 0.25 is neither the 0 returned nor the 1 other rules write, so an overwritten chance would
    // show.
    chance = 0.25f;
    EXPECT_FLOAT_EQ(factory.evaluateRangedAttack(1, 1, 4, bolter, 0, chance), 0.0f);
    EXPECT_FLOAT_EQ(chance, 0.25f);
}

TEST(CombatFactory, FireTeamCombatPicksTheModernRule)
{
    FactoryBattle battle("modern");
    battle.shooter("rifle");
    battle.unit(2, 16, 1, 4);
    battle.add<components::SpaceDefenceComponent>(2).is = 3;
    const combat::CombatFactory factory(battle.context);
    float chance = -1.0f;
    const float expected = factory.evaluateRangedAttack(1, 1, 2, battle.weapons.get("rifle"), 0, chance);
    EXPECT_GT(expected, 0.0f);
    // A chance strictly between 0 and 1 also rules out the flat 1 that the tank and Napoleonic
    // rules report.
    EXPECT_GT(chance, 0.0f);
    EXPECT_LT(chance, 1.0f);
    // From a hex farther off the odds fall.
    float farther = -1.0f;
    // Hex 12 is four hexes from the target instead of the two from hex 14.
    EXPECT_LT(factory.evaluateRangedAttackFrom(1, 1, 2, battle.world->hexAt(12), battle.weapons.get("rifle"), 0, 0,
                  nullptr, true, nullptr, farther),
        expected + 1e-6f);
}

TEST(EraFactory, EachEraMakesItsPanel)
{
    using Kind = combat::RecordingShootingModifierViews::Kind;
    using staticmodel::Era;
    // A null warning means that the log must stay without warnings.
    struct Case {
        Era era;
        Kind kind;
        const char* warning;
    };
    // Medieval and the value 9, which has no era name, both fall back to the Tank panel with one
    // warning; the eras without a warning reach their panel directly.
    for (const Case& c : {Case{Era::Ancient, Kind::Napoleonic, nullptr},
             Case{Era::Medieval, Kind::Tank, "Unsupported era Medieval"}, Case{Era::Renaissance, Kind::Napoleonic, nullptr},
             Case{Era::Napoleonic, Kind::Napoleonic, nullptr}, Case{Era::QSV, Kind::Napoleonic, nullptr},
             Case{Era::WW2, Kind::Tank, nullptr}, Case{Era::Space, Kind::Tank, nullptr}, Case{Era::Modern, Kind::Tank, nullptr},
             Case{static_cast<Era>(9), Kind::Tank, "Unsupported era [Unknown Era]"}}) {
        combat::RecordingShootingModifierViews views;
        // Capturing starts before the factory is made and afresh for each case, so a warning from
        // either creation step counts and none carries over from the case before.
        vdl::test::LogCapture log;
        const auto factory = combat::createEraFactory(c.era, views);
        const auto* setup = reinterpret_cast<const combat::ShootingModifierViewSetup*>(&views);
        const auto view = factory->createShootingModifierView(*setup);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(static_cast<const combat::RecordingShootingModifierViews::View&>(*view).kind, c.kind) << staticmodel::eraNames.nameOf(c.era);
        EXPECT_EQ(log.warnings(), c.warning ? 1 : 0) << staticmodel::eraNames.nameOf(c.era);
        if (c.warning)
            EXPECT_TRUE(log.contains(c.warning)) << staticmodel::eraNames.nameOf(c.era);
    }
}

TEST(EventReport, AnnotationsBelongToTheLastLineAndReplace)
{
    combat::EventReport report;
    report.annotateLastLine(6, 3, "hit"); // no line yet: nothing
    EXPECT_TRUE(report.dice.empty());
    report.addLine("first");
    report.addLine("second");
    report.annotateLastLine(10, 4, "hit");
    report.annotateLastLine(6, 1, 5, "pass");
    ASSERT_EQ(report.dice.size(), 1u);
    // Notes are keyed by the line's index from 0, so "second" is 1. The later d6 note has replaced
    // the d10 one whole: one roll is left, not two.
    const combat::DiceAnnotation& dice = report.dice.at(1);
    EXPECT_EQ(dice.sides, 6);
    EXPECT_EQ(dice.modifier, 1);
    ASSERT_EQ(dice.rolls.size(), 1u);
    EXPECT_EQ(dice.rolls[0], (std::pair<int32_t, std::string>{5, "pass"}));
}

} // namespace
