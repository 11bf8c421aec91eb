// The hex sets the interface draws: where one weapon or every weapon of a unit can reach, and
// what can be seen from a hex. An 8 x 8 open map with a Blocked hex (29) two hexes east of the
// unit's hex 27.
#include "OrdersFixture.h"

#include "components/FacingComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/ChildLinksComponent.h"
#include "orders/CandidateGenerators.h"
#include "staticmodel/Hex.h"
#include "staticmodel/WeaponSpec.h"
#include "support/Sides.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using namespace orders;

using vdl::test::kBlue;
constexpr int kHome = 27;
constexpr int kBlocked = 29;

struct RangeBattle {
    RangeBattle()
    {
        for (auto* weapon : {&musket, &mortar}) {
            weapon->name = weapon == &musket ? "musket" : "mortar";
            weapon->projectile = "ball";
        }
        musket.minimumRange = 1;
        musket.maximumRange = 2;
        mortar.minimumRange = 3;
        mortar.maximumRange = 3;
        fixture.unit(10, kHome, kBlue);
        auto& weapons = fixture.battle.add<components::RangedWeaponComponent>(10);
        weapons.links.resize(1);
        weapons.links[0].weapon = &musket;
    }
    // The hexes at a distance from the unit's hex within [low, high], Blocked hex left out.
    std::set<int32_t> ring(int low, int high) const
    {
        std::set<int32_t> hexes;
        const staticmodel::Hex& home = *fixture.battle.world->hexAt(kHome);
        for (int32_t i = 0; i < fixture.battle.world->hexCount(); ++i) {
            const int distance = home.distanceTo(*fixture.battle.world->hexAt(i));
            if (distance >= low && distance <= high && i != kBlocked)
                hexes.insert(i);
        }
        return hexes;
    }
    std::set<int32_t> weaponHexes(const staticmodel::RangedWeaponSpec* weapon)
    {
        std::set<int32_t> hexes;
        collectWeaponTargetHexes(10, weapon, fixture.services(), hexes);
        return hexes;
    }
    std::set<int32_t> unitHexes()
    {
        std::set<int32_t> hexes;
        collectRangedTargetHexes(10, fixture.services(), hexes);
        return hexes;
    }
    components::RangedWeaponComponent& weapons() { return *fixture.battle.entities.getComponent<components::RangedWeaponComponent>(10); }

    vdl::test::OrdersBattle fixture{8, 8, {1, 2}, {{kBlocked, R"({"t":4})"}}};
    staticmodel::RangedWeaponSpec musket;
    staticmodel::RangedWeaponSpec mortar;
};

TEST(RangeHexes, AWeaponReachesItsRangeBandExceptBlockedHexes)
{
    RangeBattle battle;
    EXPECT_EQ(battle.weaponHexes(&battle.musket), battle.ring(1, 2));
    EXPECT_EQ(battle.unitHexes(), battle.ring(1, 2));
    // A weapon the unit does not carry reaches nothing; a second weapon adds its own band.
    EXPECT_TRUE(battle.weaponHexes(&battle.mortar).empty());
    EXPECT_TRUE(battle.weaponHexes(nullptr).empty());
    battle.weapons().links.resize(2);
    battle.weapons().links[1].weapon = &battle.mortar;
    // Hex 30 lies behind the blocked hex, out of sight.
    std::set<int32_t> band = battle.ring(3, 3);
    band.erase(30);
    EXPECT_EQ(battle.weaponHexes(&battle.mortar), band);
    std::set<int32_t> both = battle.ring(1, 2);
    both.merge(std::set<int32_t>(band));
    EXPECT_EQ(battle.unitHexes(), both);
}

TEST(RangeHexes, FireOverEverythingReachesUnseenByTheUnitOnlyWhereTheSideSees)
{
    RangeBattle battle;
    battle.weapons().links[0].weapon = &battle.mortar;
    battle.mortar.indirectFire = staticmodel::IndirectFireMode::OverEverything;
    EXPECT_EQ(battle.weaponHexes(&battle.mortar).count(30), 0u);
    battle.fixture.battle.entities.getComponent<components::SideComponent>(kBlue)->hexVisibility[30] = true;
    EXPECT_EQ(battle.weaponHexes(&battle.mortar), battle.ring(3, 3));
    EXPECT_EQ(battle.unitHexes(), battle.ring(3, 3));
}

TEST(RangeHexes, AnArcNarrowerThanACircleLimitsTheHexesToThoseAhead)
{
    RangeBattle battle;
    battle.fixture.battle.add<components::FacingComponent>(10).direction = {1.0f, 0.0f};
    battle.weapons().arc = std::numbers::pi_v<float> / 2.0f;
    // East of hex 27 (row 3): 28 next to it, and 30 and the two hexes beside 29 two hexes out.
    const std::set<int32_t> ahead = battle.weaponHexes(&battle.musket);
    EXPECT_EQ(ahead, battle.unitHexes());
    for (const int32_t hex : ahead) {
        const ax::Vec2 toward = battle.fixture.battle.world->hexAt(hex)->centre() - battle.fixture.battle.world->hexAt(kHome)->centre();
        EXPECT_GT(toward.x, 0.0f) << hex;
        EXPECT_LE(std::abs(toward.y), toward.x) << hex; // within 45 degrees of east
    }
    EXPECT_TRUE(ahead.count(28) == 1 && ahead.count(26) == 0 && ahead.count(kBlocked) == 0);
    EXPECT_LT(ahead.size(), battle.ring(1, 2).size());
    // Without a Facing component the arc is not applied.
    battle.fixture.battle.entities.removeComponent(10, components::ComponentType::Facing);
    EXPECT_EQ(battle.weaponHexes(&battle.musket), battle.ring(1, 2));
}

TEST(RangeHexes, AUnitWithoutASideOrOffTheMapReachesNothing)
{
    RangeBattle battle;
    battle.fixture.battle.entities.removeComponent(kBlue, components::ComponentType::Side);
    EXPECT_TRUE(battle.weaponHexes(&battle.musket).empty());
    EXPECT_TRUE(battle.unitHexes().empty());

    RangeBattle offMap;
    offMap.fixture.battle.entities.getComponent<components::PositionComponent>(10)->position = {-500.0f, -500.0f, 0.0f};
    offMap.fixture.battle.positions.markDirty();
    EXPECT_TRUE(offMap.weaponHexes(&offMap.musket).empty());
    EXPECT_TRUE(offMap.unitHexes().empty());
}

TEST(RangeHexes, FromAHexEverythingWithinTheSightRangeThatIsNotBlocked)
{
    RangeBattle battle;
    battle.fixture.turn().sightRange = 2;
    std::set<int32_t> seen;
    collectVisibleHexesFrom(kHome, battle.fixture.services(), seen);
    std::set<int32_t> expected = battle.ring(0, 2);
    EXPECT_EQ(seen, expected);
    for (const int32_t outside : {-1, 64}) {
        std::set<int32_t> none;
        collectVisibleHexesFrom(outside, battle.fixture.services(), none);
        EXPECT_TRUE(none.empty()) << outside;
    }
}

} // namespace
