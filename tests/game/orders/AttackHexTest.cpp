// Attack-hex candidates: spawning weapons (a pontoon bridge over water, an obstacle on open
// ground, an air bomb anywhere seen) and smoke. The spawnable blueprints come from
// tests/data/orders-spawn: "pontoon" has a Bridge, "abatis" has not, "sapper" is missing.
//
// The unit stands on hex 27 of an 8 x 8 map. Water: 28 (east of it, open ground beyond), 19 (north
// of it, water beyond at 12), 34 (next to it, unseen) and 45 (far away).
#include "OrdersFixture.h"

#include "components/BridgeComponentFactory.h"
#include "components/InventoryComponent.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "support/LogCapture.h"
#include "orders/AttackHexOrder.h"
#include "orders/CandidateGenerators.h"
#include "staticmodel/WeaponSpec.h"
#include "support/Sides.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace orders;

using vdl::test::kBlue;
using vdl::test::kRed;

// The variable's value is joined to the folder name as it stands, so it has to end with a slash.
// Without the variable the path is relative to the working directory.
std::string spawnRoot()
{
    const char* data = std::getenv("VANDREL_TEST_DATA");
    return std::string(data ? data : "tests/data/") + "orders-spawn/";
}

struct HexAttack {
    HexAttack()
    {
        fixture.actionPoints(kBlue, 2);
        auto& seen = fixture.battle.entities.getComponent<components::SideComponent>(kBlue)->hexVisibility;
        // Everything is made visible first, so that hex 34 is hidden from blue on its own and
        // visibility decides nothing for the other hexes.
        seen.assign(seen.size(), true);
        seen[34] = false;
        fixture.unit(10, 27, kBlue);
        // One entry without a weapon; each test puts in the weapon it is about through entry().
        fixture.battle.add<components::RangedWeaponComponent>(10).links.resize(1);
        for (auto* weapon : {&pontoon, &abatis, &sapper, &bomb, &mortar})
            weapon->projectile = "shell";
        pontoon.name = "pontoon";
        abatis.name = "abatis";
        sapper.name = "sapper";
        // The bomb shares the name of the abatis and so the same blueprint without a Bridge. What
        // differs between the two is the airbomb flag, which makes their results comparable.
        bomb.name = "abatis";
        bomb.airbomb = true;
        mortar.name = "mortar";
        // Minimum and maximum are equal, so a hex nearer than 3 in the smoke result shows that
        // smoke disregards the minimum.
        mortar.minimumRange = 3;
        mortar.maximumRange = 3;
        // The mortar is left out, so it contributes smoke but no spawning candidates.
        for (auto* weapon : {&pontoon, &abatis, &sapper, &bomb})
            weapon->spawning = true;
    }
    // The unit's first weapon entry.
    components::RangedWeaponLink& entry(size_t index = 0)
    {
        auto& links = fixture.battle.entities.getComponent<components::RangedWeaponComponent>(10)->links;
        // Growing the list may move its entries, so a reference from an earlier call must not be
        // used after asking for a higher index.
        if (links.size() <= index)
            links.resize(index + 1);
        return links[index];
    }
    std::set<int32_t> hexes(bool smoke)
    {
        const orders::OrderServices usual = fixture.services();
        // The fixture's services with one exchange: the last member is the blueprint manager that
        // reads the spawn folder, so weapon names are looked up there.
        const orders::OrderServices services{usual.entities, usual.mod, usual.world, usual.combat, usual.entityInfo,
            usual.positions, usual.moves, usual.vision, usual.behaviours, usual.records, spawnBlueprints};
        PossibleOrderList out;
        addPossibleAttackHexOrders(10, services, out);
        std::set<int32_t> result;
        for (const auto& candidate : out) {
            // The cast is unchecked and relies on the list having been filled by the attack-hex
            // generator alone.
            const auto& order = static_cast<const AttackHexOrder&>(*candidate->order);
            // One run of the generator yields spawning and smoke orders mixed; callers get the
            // kind they asked for, each hex once and in ascending order.
            if (order.isSmoke() == smoke)
                result.insert(order.getHex());
        }
        return result;
    }

    vdl::test::OrdersBattle fixture{8, 8, {1, 2},
        {{28, R"({"t":2})"}, {19, R"({"t":2})"}, {12, R"({"t":2})"}, {34, R"({"t":2})"}, {45, R"({"t":2})"}}};
    components::BridgeComponentFactory bridges;
    // Members are built in the order they are declared, so the Bridge factory is registered before
    // the blueprint manager below is created with the same component factory. Keep these three in
    // this order.
    const components::ComponentType bridgeType = fixture.factory.registerFactory(bridges);
    components::BlueprintManager spawnBlueprints{fixture.factory, spawnRoot()};
    staticmodel::RangedWeaponSpec pontoon, abatis, sapper, bomb, mortar;
};

TEST(AttackHex, ABridgeIsLaidOnlyOnSeenWaterNextToTheUnitWithOpenGroundOnBothBanks)
{
    HexAttack battle;
    battle.entry().weapon = &battle.pontoon;
    // Every other water hex fails a condition: 19 has water on its far bank, 34 is unseen, and 12
    // and 45 are not next to the unit.
    EXPECT_EQ(battle.hexes(false), std::set<int32_t>{28});
    EXPECT_TRUE(battle.hexes(true).empty());
}

TEST(AttackHex, OtherSpawnersTakeFreeOpenGroundNextToTheUnitOrAnywhereSeenFromTheAir)
{
    HexAttack battle;
    battle.entry().weapon = &battle.abatis;
    battle.fixture.unit(20, 26, kRed);
    // The Obstruction is what takes hex 26. Of the six hexes around 27, three are water (19, 28,
    // 34) and one is now occupied, which leaves 18 and 35.
    battle.fixture.battle.add<components::ObstructionComponent>(20);
    EXPECT_EQ(battle.hexes(false), (std::set<int32_t>{18, 35}));

    battle.entry().weapon = &battle.bomb;
    const std::set<int32_t> bombed = battle.hexes(false);
    // Hexes 0 and 63 are opposite corners of the map, so the bomb is not bound to the unit's
    // surroundings. It still avoids the occupied hex 26, the water at 28 and 45, and the unseen
    // 34.
    EXPECT_EQ(bombed.count(0), 1u);
    EXPECT_EQ(bombed.count(63), 1u);
    for (const int32_t never : {26, 28, 34, 45})
        EXPECT_EQ(bombed.count(never), 0u) << never;
}

TEST(AttackHex, AMissingSpawnableIsWarnedAboutAndTreatedAsNoBridge)
{
    HexAttack battle;
    battle.entry().weapon = &battle.sapper;
    vdl::test::LogCapture log;
    // The same three open hexes an abatis would get with nothing standing on 26.
    EXPECT_EQ(battle.hexes(false), (std::set<int32_t>{18, 26, 35}));
    EXPECT_TRUE(log.contains("warning: Missing spawnable 'sapper'"));
}

TEST(AttackHex, NoSpawningOnceTheHoldersFirstWeaponHasFiredOrWithoutPoints)
{
    struct Case {
        const char* what;
        void (*change)(HexAttack&);
    };
    // The spawning weapon is the second entry here. In the first case that entry has not fired,
    // yet the shot of the mortar before it is enough to end spawning.
    const Case cases[] = {
        {"first entry fired", [](HexAttack& b) { b.entry(0).fired = true; }},
        {"moved without fire on the move",
            [](HexAttack& b) {
                b.entry(1).moveRateMultiplier = 0.0f;
                b.fixture.battle.add<components::MobilityComponent>(10).moved = components::MovedThisTurn::Normal;
            }},
        {"moved strategically",
            [](HexAttack& b) { b.fixture.battle.add<components::MobilityComponent>(10).moved = components::MovedThisTurn::Strategic; }},
        {"no action points", [](HexAttack& b) { b.fixture.battle.entities.getSideActionPoints(kBlue)->points = 0; }},
        {"tree refuses", [](HexAttack& b) { b.fixture.behaviours.kinds = {OrderType::Move}; }},
        {"finished", [](HexAttack& b) { b.fixture.battle.entities.getComponent<components::BehaviourTreeComponent>(10)->orderInProgress = true; }},
    };
    for (const Case& c : cases) {
        HexAttack battle;
        battle.entry(0).weapon = &battle.mortar;
        battle.entry(1).weapon = &battle.abatis;
        // Shows that candidates exist before the change, so their absence afterwards is due to the
        // change.
        ASSERT_FALSE(battle.hexes(false).empty());
        c.change(battle);
        EXPECT_TRUE(battle.hexes(false).empty()) << c.what;
    }
}

TEST(AttackHex, SmokeReachesEverySeenHexUpToTheMaximumRangeWhenTheSmokeIsCarried)
{
    HexAttack battle;
    battle.entry().weapon = &battle.mortar;
    EXPECT_TRUE(battle.hexes(true).empty());
    auto& inventory = battle.fixture.battle.add<components::InventoryComponent>(10);
    // Smoke is carried under the weapon's name with "__s" added; five of the plain "mortar" allow
    // none, a single "mortar__s" is enough.
    inventory.a["mortar"] = 5; // shells, not smoke
    EXPECT_TRUE(battle.hexes(true).empty());
    inventory.a["mortar__s"] = 1;
    const std::set<int32_t> smoke = battle.hexes(true);
    const staticmodel::Hex& home = *battle.fixture.battle.world->hexAt(27);
    std::set<int32_t> expected;
    // The terrain is not consulted, so seen water within three hexes is expected as well.
    for (int32_t i = 0; i < 64; ++i)
        if (home.distanceTo(*battle.fixture.battle.world->hexAt(i)) <= 3 && i != 34)
            expected.insert(i);
    // Below the minimum range too, the unit's own hex included; not the unseen hex.
    EXPECT_EQ(smoke, expected);
    EXPECT_TRUE(battle.hexes(false).empty());

    // The smoke is still carried, but an entry that has fired offers none.
    battle.entry().fired = true;
    EXPECT_TRUE(battle.hexes(true).empty());
}

} // namespace
