/*
 * Fires projectiles into an 8 by 8 battle and checks what the projectile system makes of them:
 * hits and misses, defence marks, smoke clouds, bridges and the combat rules chosen. A test places
 * a shooter and its targets, adds a projectile that is due to arrive, and runs an update. The
 * outcome is read from the recorded events, from the remnant and bridge entities, or from the log
 * sink given to the system. The looping tests reuse entity ids, so a round has to clear away its
 * units before the next begins.
 */
#include "game/systems/SystemsFixture.h"

#include "art/ModelResources.h"
#include "components/AncientDefenceComponent.h"
#include "components/BlueprintManager.h"
#include "components/BridgeComponent.h"
#include "components/HitPointsComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/MoveComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/ProjectileComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/StaticDrawComponent.h"
#include "components/TankDefenceComponent.h"
#include "core/PlayerRoster.h"
#include "support/LogCapture.h"
#include "gamerules/BattleLogSink.h"
#include "combat/ModernCombat.h"
#include "logic/CombatInfo.h"
#include "logic/MoveInfo.h"
#include "logic/Spawner.h"
#include "staticmodel/WeaponSpec.h"
#include "systems/ProjectileSystem.h"
#include "state/TurnRecords.h"
#include "utils/Geometry.h"
#include "utils/StringPool.h"
#include "support/Sides.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace projectile_system_test {

using components::ComponentType;
using scripting::EventTypeId;

using vdl::test::kBlue;
using vdl::test::kRed;
constexpr int kCols = 8;
constexpr float kStep = 1.0f / 6.0f;

// Hexes are numbered row by row, so column 4 of row 4 is 4 * 8 + 4 = 36. The arguments aren't
// checked: column 8 would name the first hex of the next row.
int hexOf(int col, int row) { return row * kCols + col; }

// Remembers which kind of ranged rules reported an attack.
class RulesSeen final : public gamerules::BattleLogSink {
public:
    void logOrder(const orders::Order&, uint32_t, bool) override {}
    void logRangedAttack(const combat::RangedCombat& result) override
    {
        // The pointer form of dynamic_cast yields null for other kinds of result, so the
        // comparison adds 1 for a ModernCombat and 0 otherwise.
        modern += dynamic_cast<const combat::ModernCombat*>(&result) != nullptr;
    }
    void markOverwatchAttack() override {}
    void logRandomValues(const replay::RandomValuesRecord&) override {}
    bool isExiting() const override { return false; }

    int modern = 0;
};

class ProjectileSystemTest : public ::testing::Test {
protected:
    // The edits go to the battle unchanged. A derived fixture that passes its own list replaces
    // the default one and doesn't add to it.
    explicit ProjectileSystemTest(const std::vector<std::pair<std::string, std::string>>& modEdits = vdl::test::kNoActionPoints)
        : battle(kCols, kCols, {}, "", modEdits)
    {
        battle.side(kBlue);
        battle.side(kRed);
        battle.turnCounter();
        battle.recordEvents();
        beam.name = "beam";
        beam.heavyBeam = true;
        // Copying first keeps the two weapons alike in all but name and the heavyBeam flag, so a
        // difference in the units struck comes from that flag.
        gun = beam;
        gun.name = "gun";
        gun.heavyBeam = false;
        smoke.name = "smoke-mortar";
        bridging.name = "bridging-gun";
        projectiles.scenarioLoaded(*battle.world);
        projectiles.setModels(&modelSpecs, &modelResources);
    }

    // A unit of `side` with hit points and a space defence on the hex.
    uint32_t unit(uint32_t id, int hex, uint32_t side)
    {
        // Tests that need a unit without a defence, or with another kind, call battle.unitAt
        // directly, because this helper adds the space defence each time.
        battle.unitAt(id, hex, side);
        battle.add<components::HitPointsComponent>(id).c = 4;
        battle.add<components::SpaceDefenceComponent>(id);
        return id;
    }
    uint32_t shooter(uint32_t id, int hex, const staticmodel::RangedWeaponSpec& weapon)
    {
        unit(id, hex, kBlue);
        // The link holds the weapon's address, not a copy, so the spec has to outlive the unit.
        // The callers pass specs that are members of the fixture.
        components::RangedWeaponLink link;
        link.weapon = &weapon;
        battle.add<components::RangedWeaponComponent>(id).links.push_back(link);
        return id;
    }
    // A projectile that arrives in the next step: at its target entity, or falling on its hex
    // with the given flight.
    components::ProjectileComponent& projectile(uint32_t id, uint32_t attacker, uint32_t target, int hex,
        const staticmodel::RangedWeaponSpec& weapon, ax::Vec2 flight = {})
    {
        // A hex of 0 or more puts the projectile over that hex's centre with a z of -1. A negative
        // hex means it is aimed at an entity and starts at that entity's position, so the target
        // must already exist and have one.
        const ax::Vec3 at = hex >= 0 ? ax::Vec3{battle.world->hexAt(hex)->centre().x, battle.world->hexAt(hex)->centre().y, -1.0f}
                                     : battle.entities.getComponent<components::PositionComponent>(target)->position;
        battle.add<components::PositionComponent>(id).position = at;
        battle.add<components::MoveComponent>(id).velocity = ax::Vec3{flight.x, flight.y, 0.0f};
        auto& fields = battle.add<components::ProjectileComponent>(id);
        fields.attacker = attacker;
        fields.ia = attacker;
        fields.target = target;
        fields.targetHex = hex;
        fields.weapon = &weapon;
        // The caller can still change the component before the step, as the smoke shots do to set
        // their flag.
        return fields;
    }
    // The targets of the Hit and Miss events, in order.
    std::vector<uint32_t> struck() const
    {
        // Events are kept in the order they were fired, so comparing the whole list also checks
        // who was struck first and that nobody was struck twice.
        std::vector<uint32_t> targets;
        for (const auto& f : battle.fired)
            if (f.id == EventTypeId::Hit || f.id == EventTypeId::Miss)
                targets.push_back(f.second);
        return targets;
    }
    // The hexes the smoke clouds stand on, with the model of each cloud.
    std::vector<std::pair<int32_t, std::string>> clouds()
    {
        std::vector<std::pair<int32_t, std::string>> found;
        for (uint32_t id : battle.entities.holdersInIdOrder(ComponentType::Remnant)) {
            // A cloud without a draw component or a model is listed with an empty name, so the
            // test fails on the comparison and not on a null pointer.
            const auto* draw = battle.entities.getComponent<components::ModelDrawComponent>(id);
            found.emplace_back(battle.positions.getHexIndex(id), draw != nullptr && draw->model != nullptr ? draw->model->spec().name : "");
        }
        return found;
    }
    void step() { projectiles.update(false, kStep); }
    // A large smoke shell lands on hex (4, 4) with the die seeded; the clouds it leaves.
    std::vector<std::pair<int32_t, std::string>> smokeShot(uint32_t seed)
    {
        // Clouds from the shot before would otherwise be counted with those of this one.
        for (uint32_t id : battle.entities.holdersInIdOrder(ComponentType::Remnant))
            battle.entities.destroyEntity(id, systems::kRemovedByScript);
        // The die is shared by all shots in a test and moves on with each draw, so it is set again
        // here to make the result depend on the seed alone.
        battle.die.setStateFromText(std::to_string(seed));
        smoke.blast = staticmodel::BlastType::Large;
        shooter(10, hexOf(1, 1), smoke);
        // Projectile 100 isn't removed by this helper, which relies on the step using it up before
        // the id is needed again.
        projectile(100, 10, state::kNoEntity, hexOf(4, 4), smoke).smoke = true;
        step();
        battle.entities.destroyEntity(10, systems::kRemovedByScript);
        return clouds();
    }

    // Members are built in the order they are declared and destroyed in reverse. The battle
    // therefore precedes whatever refers to it, and the projectile system comes last because it
    // takes references to most of the others.
    vdl::test::ModelSearchPath searchPath;
    vdl::test::SystemsBattle battle;
    vdl::test::ComponentFactories factories{battle};
    staticmodel::RangedWeaponSpec beam;
    staticmodel::RangedWeaponSpec gun;
    staticmodel::RangedWeaponSpec smoke;
    staticmodel::RangedWeaponSpec bridging;
    core::PlayerRoster players;
    RulesSeen rulesSeen;
    components::BlueprintManager blueprints{battle.entityFactory, vdl::test::systemsData()};
    logic::MoveInfo moves{battle.entities};
    logic::CombatInfo combat{battle.entities};
    state::Spawner spawner{battle.entities, blueprints, battle.events, battle.positions, moves, combat, battle.mod()};
    staticmodel::ModelSpecManager modelSpecs;
    art::ModelResourceManager modelResources;
    state::TurnRecords records;
    systems::ProjectileSystem projectiles{battle.entities, battle.events, battle.mod(), combat, battle.positions, spawner,
        blueprints, players, records, battle.die, &rulesSeen};
};

// Shooter and target stand in row 3, at columns 1 and 6, with three more units between them. The
// beam hits the target and then unit 30, while the gun hits the target alone.
TEST_F(ProjectileSystemTest, AHeavyBeamStrikesEveryFreeDefendedUnitOnItsLineOnce)
{
    struct Case {
        const staticmodel::RangedWeaponSpec* weapon;
        std::vector<uint32_t> struck;
    };
    for (const Case& c : {Case{&beam, {20, 30}}, Case{&gun, {20}}}) {
        SCOPED_TRACE(c.weapon->name);
        // The recorder keeps the events of the first weapon, which would otherwise show up in the
        // second weapon's list.
        battle.fired.clear();
        shooter(10, hexOf(1, 3), *c.weapon);
        unit(20, hexOf(6, 3), kRed);             // the target
        unit(30, hexOf(3, 3), kRed);             // on the line
        unit(31, hexOf(4, 3), kRed);             // on the line, but a member of another unit
        battle.add<components::ParentLinkComponent>(31).parent = 30;
        battle.unitAt(32, hexOf(5, 3), kRed);    // on the line without a defence
        // Hit points alone don't make a unit a target of the beam: this one differs from unit 30
        // in having no defence component.
        battle.add<components::HitPointsComponent>(32).c = 4;
        unit(33, hexOf(3, 6), kRed);             // off the line
        projectile(100, 10, 20, -1, *c.weapon);
        step();

        EXPECT_EQ(struck(), c.struck);
        EXPECT_FALSE(battle.entities.exists(100));
        // The shot may already have destroyed some units, hence the check before removal. All the
        // ids must be free for the next weapon.
        for (uint32_t id : {10u, 20u, 30u, 31u, 32u, 33u, 100u})
            if (battle.entities.exists(id))
                battle.entities.destroyEntity(id, systems::kRemovedByScript);
    }
}

// Each round gives the target a single kind of defence, so the mark can't be found on a component
// other than the one under test.
TEST_F(ProjectileSystemTest, ASurvivingTargetIsMarkedAsFiredAtOnItsDefence)
{
    enum class Defence { Tank, Napoleonic, Space, Ancient };
    // The component is used without a null check, so the loop must have added the matching defence
    // to unit 20 before this is called.
    const auto marked = [&](Defence defence) {
        switch (defence) {
        case Defence::Tank: return battle.entities.getComponent<components::TankDefenceComponent>(20)->tr;
        case Defence::Napoleonic: return battle.entities.getComponent<components::NapoleonicDefenceComponent>(20)->tr;
        case Defence::Space: return battle.entities.getComponent<components::SpaceDefenceComponent>(20)->tr;
        case Defence::Ancient: return battle.entities.getComponent<components::AncientDefenceComponent>(20)->firedAt;
        }
        return false;
    };
    for (Defence defence : {Defence::Tank, Defence::Napoleonic, Defence::Space, Defence::Ancient}) {
        SCOPED_TRACE(static_cast<int>(defence));
        shooter(10, hexOf(1, 3), gun);
        battle.unitAt(20, hexOf(3, 3), kRed);
        // With this many hit points the target outlives the shot. A destroyed unit would have no
        // defence left to look at.
        battle.add<components::HitPointsComponent>(20).c = 1000;
        if (defence == Defence::Tank)
            battle.add<components::TankDefenceComponent>(20);
        if (defence == Defence::Napoleonic)
            battle.add<components::NapoleonicDefenceComponent>(20);
        if (defence == Defence::Space)
            battle.add<components::SpaceDefenceComponent>(20);
        if (defence == Defence::Ancient)
            battle.add<components::AncientDefenceComponent>(20);
        projectile(100, 10, 20, -1, gun);
        step();
        ASSERT_TRUE(battle.entities.exists(20));
        EXPECT_TRUE(marked(defence));
        for (uint32_t id : {10u, 20u})
            battle.entities.destroyEntity(id, systems::kRemovedByScript);
    }
}

// A shot leaves two or three clouds: one on the target hex plus one or two beside it. The sizes
// are gathered over eight seeds, and both have to turn up.
TEST_F(ProjectileSystemTest, SmokeWithALargeBlastSettlesOnTheHexAndOneOrTwoNeighbours)
{
    std::set<size_t> spreads;
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE(seed);
        const auto found = smokeShot(seed);
        ASSERT_GE(found.size(), 2u);
        ASSERT_LE(found.size(), 3u);
        spreads.insert(found.size());
        std::set<int32_t> hexes;
        for (const auto& [hex, model] : found) {
            hexes.insert(hex);
            // The target hex itself is at distance 0 and its neighbours are at 1, so the limit
            // covers both.
            EXPECT_LE(battle.world->hexAt(hex)->distanceTo(*battle.world->hexAt(hexOf(4, 4))), 1);
            EXPECT_TRUE(model == "smoke0" || model == "smoke1" || model == "smoke2") << model;
        }
        // The set drops repeated hexes, so equal sizes mean that each cloud has a hex of its own.
        EXPECT_EQ(hexes.size(), found.size()) << "no hex is smoked twice";
        EXPECT_EQ(hexes.count(hexOf(4, 4)), 1u);
    }
    EXPECT_EQ(spreads, (std::set<size_t>{2, 3})) << "both one and two neighbours occur";
}

// Seed 11 is used twice, and the first two runs must agree in hexes and models. Entity ids aren't
// part of the comparison, so it doesn't matter if the second run's clouds get new ones.
TEST_F(ProjectileSystemTest, TheSameSeedGivesTheSameCloudsAndEachVariantIsUsed)
{
    std::vector<std::vector<std::pair<int32_t, std::string>>> runs;
    std::set<std::string> models;
    for (uint32_t seed : {11u, 11u, 12u, 13u, 14u, 15u, 16u}) {
        runs.push_back(smokeShot(seed));
        for (const auto& cloud : runs.back())
            models.insert(cloud.second);
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(models, (std::set<std::string>{"smoke0", "smoke1", "smoke2"}));
}

TEST_F(ProjectileSystemTest, ABridgeIsLaidAcrossTheShellsFlight)
{
    for (int facing = 0; facing < 6; ++facing) {
        SCOPED_TRACE(facing);
        shooter(10, hexOf(1, 1), bridging);
        projectile(100, 10, state::kNoEntity, hexOf(4, 4), bridging, vdl::utils::vectorFromFacing(facing));
        step();

        const std::vector<uint32_t> bridges = battle.entities.holdersInIdOrder(ComponentType::Bridge);
        ASSERT_EQ(bridges.size(), 1u);
        // Facings that point opposite ways lie along the same line and share an axis. Facings 1
        // and 4 both give axis 1, and with it bridge-1.png and rail-1.png.
        const uint32_t axis = static_cast<uint32_t>(facing % 3);
        EXPECT_EQ(battle.entities.getComponent<components::BridgeComponent>(bridges[0])->axis, axis);
        const auto* draw = battle.entities.getComponent<components::StaticDrawComponent>(bridges[0]);
        const std::string digit = std::to_string(axis);
        EXPECT_STREQ(vdl::utils::StringPool::c_str(draw->bottomImage), ("bridge-" + digit + ".png").c_str());
        EXPECT_STREQ(vdl::utils::StringPool::c_str(draw->middleImage), ("rail-" + digit + ".png").c_str());
        EXPECT_STREQ(vdl::utils::StringPool::c_str(draw->topImage), "top-0.png") << "only the lower two images turn";
        EXPECT_EQ(battle.positions.getHexIndex(bridges[0]), hexOf(4, 4));
        // The next facing expects to find exactly one bridge, so this one has to go first.
        battle.entities.destroyEntity(bridges[0], systems::kRemovedByScript);
        battle.entities.destroyEntity(10, systems::kRemovedByScript);
    }
}

// When no cloud can be made, the shot is handled as an attack on the hex. The first shot finds a
// unit there and strikes it; the second lands on an empty hex and leaves just a log message.
TEST_F(ProjectileSystemTest, ASmokeShotWithoutACloudBlueprintAttacksTheHexInstead)
{
    // The directory doesn't exist, so this manager has no blueprint for a cloud to be made from.
    components::BlueprintManager none{battle.entityFactory, "/nonexistent/"};
    systems::ProjectileSystem bare{battle.entities, battle.events, battle.mod(), combat, battle.positions, spawner, none,
        players, records, battle.die};
    // This second system has had none of the fixture's setup, so it must be told of the world
    // before its first update.
    bare.scenarioLoaded(*battle.world);
    shooter(10, hexOf(1, 1), smoke);
    unit(20, hexOf(4, 4), kRed);
    projectile(100, 10, state::kNoEntity, hexOf(4, 4), smoke).smoke = true;
    vdl::test::LogCapture log;
    bare.update(false, kStep);
    EXPECT_EQ(struck(), std::vector<uint32_t>{20}) << "the unit in the hex takes the shot";
    EXPECT_TRUE(clouds().empty());

    projectile(101, 10, state::kNoEntity, hexOf(6, 6), smoke).smoke = true;
    bare.update(false, kStep);
    EXPECT_TRUE(log.contains("ProjectileSystem: Attack-hex not yet implemented for this era."));
}

class ModernProjectileTest : public ProjectileSystemTest {
protected:
    // This list stands in for the default one, so its replacement text has to turn action points
    // off as well as turning fire team combat on.
    ModernProjectileTest()
        : ProjectileSystemTest({{"\"actionPoints\": true", "\"actionPoints\": false, \"fireTeamCombat\": true"}})
    {
    }
};

TEST_F(ModernProjectileTest, FireTeamRulesResolveAShotAtASpaceDefence)
{
    // Confirms that the edit reached the mod. Had its text matched nothing, the shot would be
    // resolved by other rules and the count below would mislead.
    ASSERT_TRUE(battle.mod().usesFireTeamCombat());
    shooter(10, hexOf(1, 3), gun);
    unit(20, hexOf(3, 3), kRed);
    projectile(100, 10, 20, -1, gun);
    step();
    EXPECT_EQ(rulesSeen.modern, 1);
    EXPECT_EQ(struck(), std::vector<uint32_t>{20});
}

// Repeats the shot of the fire team test with the default edits: the target is struck just the
// same, but no ModernCombat result reaches the sink.
TEST_F(ProjectileSystemTest, WithoutFireTeamsTheSpaceRulesResolveIt)
{
    shooter(10, hexOf(1, 3), gun);
    unit(20, hexOf(3, 3), kRed);
    projectile(100, 10, 20, -1, gun);
    step();
    EXPECT_EQ(rulesSeen.modern, 0);
    EXPECT_EQ(struck(), std::vector<uint32_t>{20});
}

} // namespace projectile_system_test
