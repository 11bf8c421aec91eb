/*
 * Drives the ranged and the close weapon systems through whole attacks and checks what they leave
 * behind in the entity store, the fired events and the log. The behaviour-tree system is never
 * ticked: each test puts its requests straight into that system's request lists, and one update of
 * a weapon system then resolves them. Units, components and dice must therefore be ready before
 * the update, and a log capture must already exist when it runs. The fixture's battle, specs and
 * request lists are shared by both weapon systems, and a derived fixture repeats the setup with
 * action points switched on.
 */
#include "game/systems/SystemsFixture.h"

#include "behaviours/BehaviourTreeLibrary.h"
#include "components/BlueprintManager.h"
#include "components/BuffComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ProjectileComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "core/PlayerRoster.h"
#include "support/LogCapture.h"
#include "logic/CombatInfo.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "staticmodel/FormationLayout.h"
#include "staticmodel/WeaponSpec.h"
#include "systems/BehaviourTreeSystem.h"
#include "systems/CloseWeaponSystem.h"
#include "systems/RangedWeaponSystem.h"
#include "state/TurnRecords.h"

#include <gtest/gtest.h>

#include <set>


namespace {

using components::ComponentType;
using scripting::EventTypeId;

// Members are built in the order they are declared, and later ones refer to earlier ones: the
// battle comes first, then the factories and blueprints, then the tree system, and last the weapon
// systems that read its requests. Keep that order when adding a member.
class WeaponSystemsTest : public ::testing::Test {
protected:
    // By default the edits switch action points off; an empty list leaves the sample mod's text
    // unchanged.
    explicit WeaponSystemsTest(const std::vector<std::pair<std::string, std::string>>& modEdits = vdl::test::kNoActionPoints)
        : battle{6, 6, {}, "", modEdits}
    {
        // Entities 1 and 2 are the sides and entity 900, the helper's default id, is the turn
        // counter, so units in the tests must take other ids.
        battle.side(1);
        battle.side(2);
        battle.turnCounter().phasingSide = 1;
        battle.recordEvents();
        shell.name = "gun";
        shell.projectile = "shell";
        shell.displayName = "Gun";
        // A copy that differs in its names only, so that a lost shot can come from nothing but the
        // projectile's blueprint name.
        missing = shell;
        missing.name = "odd-gun";
        missing.projectile = "no-such-projectile";
        // The weapon systems are not added to battle.systems, so no manager tells them of the
        // world and the fixture has to do it.
        ranged.scenarioLoaded(*battle.world);
        close.scenarioLoaded(*battle.world);
    }

    // Puts a side 1 unit with one ranged weapon on the hex. The link keeps a pointer to the spec,
    // so the spec must live as long as the unit, and a later change to it is seen by the unit.
    uint32_t gunner(uint32_t id, int hex, const staticmodel::RangedWeaponSpec& weapon)
    {
        battle.unitAt(id, hex, 1);
        battle.add<components::FacingComponent>(id).direction = ax::Vec2{0.0f, 1.0f};
        components::RangedWeaponLink link;
        link.weapon = &weapon;
        link.muzzles = {0};
        battle.add<components::RangedWeaponComponent>(id).links.push_back(link);
        return id;
    }
    // Queues a shot without resolving it; it takes effect at the next ranged.update. Several calls
    // before one update are handled together.
    void shoot(uint32_t firer, uint32_t target)
    {
        trees.requests().shotRequests.append(behaviours::RangedFireRequest{firer, firer, 0, target, -1, nullptr, 0, 0});
    }
    std::vector<uint32_t> projectiles() { return battle.entities.holdersInIdOrder(ComponentType::Projectile); }

    vdl::test::SystemsBattle battle;
    // Registers the component factories with the battle's entity factory, without which the
    // blueprint files could not be read into entities.
    vdl::test::ComponentFactories factories{battle};
    staticmodel::RangedWeaponSpec shell;
    staticmodel::RangedWeaponSpec missing;
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory methods{queries};
    scripting::CommandManager commands{methods};
    components::BlueprintManager blueprints{battle.entityFactory, vdl::test::systemsData()};
    vdl::test::TreeSystemServices treeServices{battle, blueprints};
    systems::BehaviourTreeSystem trees = treeServices.system(commands);
    core::PlayerRoster players;
    state::TurnRecords records;
    logic::CombatInfo combat{battle.entities};
    systems::RangedWeaponSystem ranged{battle.entities, blueprints, battle.mod(), trees, battle.events};
    systems::CloseWeaponSystem close{battle.entities, trees, battle.events, battle.mod(), combat, battle.positions, players,
        records, battle.die};
};

TEST_F(WeaponSystemsTest, AMissingProjectileBlueprintLosesOnlyItsOwnShot)
{
    gunner(10, 1, shell);
    gunner(11, 2, missing);
    // The sound shot is queued after the one without a blueprint, so it is lost too if the system
    // gives up at the first failure.
    gunner(12, 3, shell);
    battle.unitAt(20, 33, 2);
    shoot(10, 20);
    shoot(11, 20);
    shoot(12, 20);
    vdl::test::LogCapture log;
    ranged.update(false, 1.0f / 6.0f);

    EXPECT_TRUE(log.contains("RangedWeaponSystem: No blueprint 'no-such-projectile'"));
    const auto made = projectiles();
    ASSERT_EQ(made.size(), 2u) << "the third unit's shot still flies";
    EXPECT_EQ(battle.entities.getComponent<components::ProjectileComponent>(made[1])->attacker, 12u);
    // The failed request is taken off the list like the other two, so it is not tried again at the
    // next update.
    EXPECT_EQ(trees.requests().shotRequests.count, 0u);
    // Entity 900 is the turn counter made by the fixture. Both projectiles must be among its
    // pending entities, so the two counts add up to 2.
    const auto& busy = battle.entities.getComponent<components::TurnCounterComponent>(900)->pendingEntities;
    EXPECT_EQ(busy.count(made[0]) + busy.count(made[1]), 2u) << "a first projectile holds back ActionCompleted";
    EXPECT_TRUE(battle.entities.getComponent<components::RangedWeaponComponent>(10)->links[0].fired);
}

TEST_F(WeaponSystemsTest, ATargetBeyondRangeIsShotAtTheFallbackAngleWithAWarning)
{
    // Slow enough that the target cannot be reached from hex 0 to hex 35, the first and last of
    // the 6 by 6 map. The unit still gets its projectile, after a warning that gives the display
    // name 'Gun' and not the name 'gun'.
    shell.projectileSpeed = 0.01f;
    gunner(10, 0, shell);
    battle.unitAt(20, 35, 2);
    shoot(10, 20);
    vdl::test::LogCapture log;
    ranged.update(false, 1.0f / 6.0f);
    EXPECT_TRUE(log.contains("Tried to fire the weapon 'Gun' at a target"));
    ASSERT_EQ(projectiles().size(), 1u);
}

TEST_F(WeaponSystemsTest, FireIsAnnouncedByTheShootingFiguresElseByTheUnitItself)
{
    // Slot 0 stands back, slot 1 shoots: only shooting figures announce; a unit with none (a
    // counter, or figures that do not shoot) announces for itself, as its shot leaves from it.
    staticmodel::FormationLayout layout;
    layout.figures = {staticmodel::FormationSlot({}, false, true, 0.0f), staticmodel::FormationSlot({}, true, false, 0.0f)};
    struct Case {
        const char* name;
        // Pairs of a figure's entity id and its slot index in the layout above.
        std::vector<std::pair<uint32_t, int32_t>> figures;
        std::vector<uint32_t> announcers;
    };
    // In the last case figures 11 and 12 are in slot 1 and figure 13 is in slot 0, so two Fire
    // events are expected, from 11 and then 12, and none from 13 or from unit 10.
    const std::vector<Case> cases = {
        {"a counter without figures", {}, {10}},
        {"figures that do not shoot", {{11, 0}}, {10}},
        {"two shooting figures", {{11, 1}, {12, 1}, {13, 0}}, {11, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh battle for each case, because the cases reuse the same entity ids and recorded
        // events would otherwise add up.
        vdl::test::SystemsBattle field{6, 6};
        field.recordEvents();
        // Entities and events belong to this case's battle, while the blueprints and the request
        // list are the fixture's. That is why the shot below is appended to the shared trees.
        systems::RangedWeaponSystem system{field.entities, blueprints, field.mod(), trees, field.events};
        system.scenarioLoaded(*field.world);
        field.unitAt(10, 1, 1);
        components::RangedWeaponLink weapon;
        weapon.weapon = &shell;
        weapon.muzzles = {0};
        field.add<components::RangedWeaponComponent>(10).links.push_back(weapon);
        // Given only so that its loss can be checked after the shot.
        field.add<components::BuffComponent>(10).addBuff(staticmodel::BuffType::Cautious, 1);
        // Without figures the component is left out altogether, so the first case also covers a
        // unit that has no child links at all.
        if (!c.figures.empty()) {
            auto& links = field.add<components::ChildLinksComponent>(10);
            links.formation = &layout;
            for (const auto& [figure, slot] : c.figures) {
                field.placeAt(figure, 1);
                components::ChildLink link;
                link.entity = figure;
                link.a = slot;
                links.links.push_back(link);
            }
        }
        field.unitAt(20, 33, 2);
        trees.requests().shotRequests.append(behaviours::RangedFireRequest{10, 10, 0, 20, -1, nullptr, 0, 0});
        system.update(false, 1.0f / 6.0f);

        std::vector<vdl::test::SystemsBattle::Fired> expected;
        // A recorded Fire event holds the announcer first and the target second, and the
        // comparison also fixes the order of the announcers.
        for (uint32_t announcer : c.announcers)
            expected.push_back({EventTypeId::Fire, announcer, 20});
        EXPECT_EQ(field.firedOf(EventTypeId::Fire), expected);
        EXPECT_FALSE(field.entities.getComponent<components::BuffComponent>(10)->hasBuff(staticmodel::BuffType::Cautious))
            << "shooting ends the unit's caution";
    }
}

TEST_F(WeaponSystemsTest, AnEnemyMinefieldRollsOneDiePerStrengthAndIsRevealed)
{
    staticmodel::WeaponSpec mines;
    mines.name = "mines";
    mines.minefield = true;
    battle.unitAt(40, 7, 2);
    battle.add<components::CloseWeaponComponent>(40).weapon = &mines;
    battle.unitAt(10, 7, 1);
    battle.add<components::HitPointsComponent>(10).c = 4;

    battle.die.setStateFromText("777");
    // A second die set to the same state gives the same rolls, so the expected result can be
    // worked out without touching the battle's die. Each 5 or 6 costs one strength: rolls of 2, 5,
    // 6 and 1 would make 2 losses.
    gamerules::Die copy;
    copy.setStateFromText("777");
    uint32_t expectedLosses = 0;
    for (int i = 0; i < 4; ++i)
        expectedLosses += copy.rollD6() >= 5 ? 1u : 0u;

    vdl::test::LogCapture log;
    // Minefield and target stand on the same hex, on opposite sides. The target's strength of 4
    // gives the four attacks named in the log.
    trees.requests().closeAttackRequests.append(behaviours::CloseAttackRequest{40, 10, &mines});
    close.update(false, 1.0f / 6.0f);
    EXPECT_TRUE(log.contains("Minefield 40 causing a strength loss of " + std::to_string(expectedLosses) + " to 10 (4 attacks)"));
    // Being revealed means that the minefield loses its allegiance component.
    EXPECT_EQ(battle.entities.getComponent<components::AllegianceComponent>(40), nullptr) << "revealed to every side";
    EXPECT_EQ(battle.firedOf(EventTypeId::Hit).size(), 1u);

    battle.add<components::SpaceDefenceComponent>(10).uhp = true;
    // The first attack removed this component, so it is added again, now with the target's own
    // side.
    battle.add<components::AllegianceComponent>(40).side = 1;
    // Strength goes back to 4 so that a single roll can only come from the unit-hit-points flag
    // and not from earlier losses. The log capture still holds the first attack, but that one
    // reported 4 attacks and cannot match the text below.
    battle.entities.getComponent<components::HitPointsComponent>(10)->c = 4;
    trees.requests().closeAttackRequests.append(behaviours::CloseAttackRequest{40, 10, &mines});
    close.update(false, 1.0f / 6.0f);
    EXPECT_TRUE(log.contains("(1 attacks)")) << "a unit-hit-points target rolls once";
    EXPECT_NE(battle.entities.getComponent<components::AllegianceComponent>(40), nullptr) << "a friendly minefield stays hidden";
}

TEST_F(WeaponSystemsTest, AMeleeAgainstATargetOfNoFamilyStillEndsTheAttackersCaution)
{
    staticmodel::WeaponSpec sword;
    sword.name = "sword";
    battle.unitAt(10, 7, 1);
    battle.add<components::CloseWeaponComponent>(10).weapon = &sword;
    battle.add<components::BuffComponent>(10).addBuff(staticmodel::BuffType::Cautious, 1);
    battle.unitAt(20, 8, 2);
    // The target has strength but no defence component, so no family of combat rules applies to it
    // and its strength must stay at 3. The attacker's caution has to end all the same.
    battle.add<components::HitPointsComponent>(20).c = 3;
    trees.requests().closeAttackRequests.append(behaviours::CloseAttackRequest{10, 20, &sword});
    close.update(false, 1.0f / 6.0f);
    EXPECT_FALSE(battle.entities.getComponent<components::BuffComponent>(10)->hasBuff(staticmodel::BuffType::Cautious));
    EXPECT_EQ(battle.entities.getComponent<components::HitPointsComponent>(20)->c, 3u);
}

TEST_F(WeaponSystemsTest, TheCloseWeaponSystemForgetsTheWorldWhenTheScenarioCloses)
{
    staticmodel::WeaponSpec mines;
    mines.minefield = true;
    battle.unitAt(10, 0, 1);
    battle.add<components::HitPointsComponent>(10).c = 2;
    // With a defence component the request gets past the choice of a rule family and reaches the
    // rules that would ask for the world.
    battle.add<components::NapoleonicDefenceComponent>(10);
    battle.unitAt(20, 0, 2);
    battle.add<components::CloseWeaponComponent>(20);
    close.scenarioClosed();
    // The world the system was given is destroyed by the session after the close; a request
    // resolved afterwards must not reach it. The rules stop with their neutral result.
    battle.entities.detachWorld();
    // The entity store is detached first, so that it does not keep hold of a world that no longer
    // exists.
    battle.world.reset();
    trees.requests().closeAttackRequests.append(behaviours::CloseAttackRequest{20, 10, nullptr});
    close.update(false, 1.0f / 6.0f);
    EXPECT_EQ(trees.requests().closeAttackRequests.count, 0u);
}

// The sample mod as it is, with action points: a melee is decided by the close-combat rules and
// its losers judged by their morale and their strength.
class ActionPointMeleeTest : public WeaponSystemsTest {
protected:
    // No edits, so the mod keeps "actionPoints": true.
    ActionPointMeleeTest() : WeaponSystemsTest({}) {}

    // Builds one complete melee unit. Side 1 faces along positive x and side 2 along negative x,
    // so the two lines look towards each other. Morale is the same for every unit, which leaves
    // strength and dice as the only things that vary between the melees.
    void infantry(uint32_t id, int hex, uint32_t side, uint32_t strength)
    {
        battle.unitAt(id, hex, side);
        battle.add<components::FacingComponent>(id).direction = ax::Vec2{side == 1 ? 1.0f : -1.0f, 0.0f};
        auto& points = battle.add<components::HitPointsComponent>(id);
        points.c = strength;
        points.f = strength;
        auto& morale = battle.add<components::MoralePointsComponent>(id);
        morale.c = 3;
        morale.f = 3;
        battle.add<components::NapoleonicDefenceComponent>(id).f = components::NapoleonicFormation::Column;
        battle.add<components::CloseWeaponComponent>(id).weapon = &bayonet;
    }

    // A member and not a local, because the units' weapon components and the requests point to it.
    staticmodel::WeaponSpec bayonet = [] {
        staticmodel::WeaponSpec spec;
        spec.name = "bayonet";
        return spec;
    }();
};

// A unit the melee leaves without strength is gone from the battle, whichever side it fought on
// and however much morale it kept: left standing it could still be chosen and act, and the winner
// advancing into its hex would share it. One with strength left stays.
TEST_F(ActionPointMeleeTest, AUnitLeftWithoutStrengthIsGoneAndOneWithStrengthStays)
{
    struct Case {
        uint32_t attacker, defender;
    };
    // Collects the outcomes met, as pairs of attacker stands and defender stands, for the check at
    // the end.
    std::set<std::pair<bool, bool>> seen;
    std::vector<scripting::EventData> reports;
    // Keeps the whole event, since the battle's own recorder stores only the first two unsigned
    // values and the hits are signed values 3 and 4.
    battle.events.addGlobalListener([&](const scripting::EventData& e) {
        if (e.id() == EventTypeId::CloseCombat)
            reports.push_back(e);
    });
    // Five pairings of strength with six dice states each make 30 melees. Varied dice are needed
    // to reach different outcomes with the same strengths.
    for (const Case c : {Case{1, 1}, Case{1, 2}, Case{2, 1}, Case{2, 2}, Case{4, 1}}) {
        for (const char* dice : {"1", "77", "305", "4242", "90001", "123456"}) {
            // Survivors of the previous melee are cleared away so that ids 10 and 20 can be used
            // again. A unit that was lost is already gone, hence the test for existence.
            for (const uint32_t id : {10u, 20u})
                if (battle.entities.exists(id))
                    battle.entities.destroyEntity(id, 0);
            infantry(10, 7, 1, c.attacker);
            infantry(20, 8, 2, c.defender);
            ASSERT_TRUE(battle.die.setStateFromText(dice));
            // Emptied before each melee, so that exactly one report must come from this one.
            reports.clear();
            trees.requests().closeAttackRequests.append(behaviours::CloseAttackRequest{10, 20, &bayonet});
            close.update(false, 1.0f / 6.0f);
            ASSERT_EQ(reports.size(), 1u) << "the melee was fought";
            const int32_t onAttacker = reports[0].signedAt(3);
            const int32_t onDefender = reports[0].signedAt(4);
            // A unit stands only if its strength is greater than the hits it took: strength 2
            // survives 1 hit but not 2. The strength is cast to signed to match the type of the
            // hits.
            const bool attackerStands = static_cast<int32_t>(c.attacker) > onAttacker;
            const bool defenderStands = static_cast<int32_t>(c.defender) > onDefender;
            EXPECT_EQ(battle.entities.exists(10), attackerStands)
                << c.attacker << " against " << c.defender << ", dice " << dice << ": " << onAttacker << " hits taken";
            EXPECT_EQ(battle.entities.exists(20), defenderStands)
                << c.attacker << " against " << c.defender << ", dice " << dice << ": " << onDefender << " hits taken";
            seen.insert({attackerStands, defenderStands});
        }
    }
    // Keeps the loop from passing on one kind of result alone: at least one melee must lose only
    // the defender and at least one must leave both units standing. A lost attacker is checked
    // when it occurs but is not required.
    EXPECT_TRUE(seen.count({true, false}) == 1 && seen.count({true, true}) == 1)
        << "the cases include a defender lost and one that stands";
}

} // namespace
