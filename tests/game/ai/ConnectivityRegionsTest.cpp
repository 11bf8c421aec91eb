#include "ai/ConnectivityRegions.h"
#include "ai/SharedAICache.h"

#include "FakeMovement.h"
#include "game/logic/BattleFixture.h"
#include "game/logic/GeneratedWorld.h"
#include "game/logic/RulesFixture.h"
#include "gamerules/LongDistancePaths.h"
#include "staticmodel/Area.h"
#include "staticmodel/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

namespace {

using vdl::test::kWater;

// A 6 x 2 map split by a water column (index 2 and 8): west 0,1,6,7 and east 3,4,5,9,10,11.
struct SplitMap : vdl::test::Battle {
    SplitMap() : Battle(6, 2, {{2, kWater}, {8, kWater}}) {}
    vdl::test::FakeLandMovement land;
    vdl::test::FakeLandMovement sea{gamerules::MovementAbilityType::Sea};
    gamerules::LongDistanceHexPathPool pool;
};

TEST(ConnectivityRegionsTest, RegionsFollowTheLand)
{
    SplitMap map;
    ai::ConnectivityRegions regions(map.land, nullptr, nullptr, *map.world, map.pool);
    EXPECT_TRUE(regions.connected(0, 7));
    EXPECT_TRUE(regions.connected(3, 11));
    EXPECT_FALSE(regions.connected(0, 3));
    EXPECT_EQ(regions.regionOf(2), -1);
    EXPECT_NE(regions.regionOf(0), regions.regionOf(4));
    // A start hex in no region reaches every hex that has one, but no water.
    EXPECT_TRUE(regions.connected(2, 0));
    EXPECT_TRUE(regions.connected(2, 5));
    EXPECT_FALSE(regions.connected(2, 8));
    // Off the map: connected to nothing.
    for (const auto& [from, to] : {std::pair{-1, 0}, {0, -1}, {12, 0}, {0, 12}}) {
        EXPECT_FALSE(regions.connected(from, to));
    }
    EXPECT_FALSE(map.pool.inUse());
}

TEST(ConnectivityRegionsTest, AnAvoidedAreaIsNeverEntered)
{
    // A 6 x 1 strip cut by an avoided hex: no fill may start in it and join both sides.
    vdl::test::Battle strip(6, 1);
    vdl::test::FakeLandMovement land;
    gamerules::LongDistanceHexPathPool pool;
    const staticmodel::Area cut({2}, "cut", 0);
    ai::ConnectivityRegions regions(land, nullptr, &cut, *strip.world, pool);
    EXPECT_TRUE(regions.connected(0, 1));
    EXPECT_TRUE(regions.connected(3, 5));
    EXPECT_FALSE(regions.connected(0, 4));
    EXPECT_FALSE(regions.connected(1, 3));
    EXPECT_EQ(regions.regionOf(2), -1);
}

// The regions as the rules word the fill: from the first hex without a region where the mover may
// stand, the pool's search of everything it reaches, whose every hex (an earlier region's too)
// joins the new region. By hex index.
std::vector<int32_t> regionsBySearch(const gamerules::MovementAbility& ability,
                                     const staticmodel::InterpenetrationType* type, const staticmodel::Area* area,
                                     const staticmodel::World& world)
{
    const int32_t n = world.hexCount();
    std::vector<int32_t> regions(static_cast<std::size_t>(n), -1);
    const gamerules::PathSearchSpec spec{&ability, 1.0f, &world, type, area, false};
    gamerules::LongDistanceHexPathPool pool;
    std::unordered_map<int32_t, int64_t> reached;
    int32_t next = 0;
    int32_t scanStart = 0;
    int32_t assigned = 0;
    while (assigned < n && scanStart < n) {
        int32_t j = scanStart;
        while (j < n - 1 && regions[static_cast<std::size_t>(j)] >= 0) {
            ++j;
        }
        if (regions[static_cast<std::size_t>(j)] >= 0) {
            break;
        }
        const gamerules::StepAccess access = ability.checkHex(type, -1, j, world, false, nullptr);
        if (access == gamerules::StepAccess::Forbidden || access == gamerules::StepAccess::CannotStop ||
            (area != nullptr && area->contains(j))) {
            scanStart = j + 1;
            continue;
        }
        regions[static_cast<std::size_t>(j)] = next;
        pool.acquire();
        reached.clear();
        gamerules::searchRegion(reached, world, *world.hexAt(j), spec, pool);
        for (const auto& entry : reached) {
            regions[static_cast<std::size_t>(entry.first)] = next;
        }
        pool.release();
        assigned += static_cast<int32_t>(reached.size());
        ++next;
    }
    return regions;
}

std::string resourceText(const std::string& relativePath)
{
    const char* root = std::getenv("VANDREL_RESOURCE_DIR");
    std::ifstream in(std::string(root != nullptr ? root : ".") + "/" + relativePath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fill floods without pool nodes or costs; its regions (numbers included) are those of the
// search the rules describe, on the sample battle's map, the rules' test map (water, a bridge,
// woods, marsh, a stream, walls), a generated map with every kind of hex side and a map split by
// a river, for movers of each interpenetration type and none, with and without an area kept out of.
TEST(ConnectivityRegionsTest, RegionsAreThoseOfTheRegionSearch)
{
    std::map<int, std::string> river;
    for (int row = 0; row < 6; ++row) {
        river[row * 12 + 6] = kWater;
    }
    const std::pair<const char*, std::string> maps[] = {
        {"split by a river", vdl::test::worldText(12, 6, vdl::test::hexList(12, 6, river))},
        {"sample battle", resourceText("data/data-packs/core/scenarios/standard/quatre-bras/world.json")},
        {"rules map", vdl::test::testDataText("rules-map/world.json")},
        {"generated 40 x 30", vdl::test::generatedWorldText(40, 30, 7)},
    };
    int splits = 0;
    for (const auto& [name, text] : maps) {
        SCOPED_TRACE(name);
        vdl::test::RulesBattle battle(text);
        ASSERT_TRUE(battle.world);
        std::vector<const staticmodel::Area*> areas{nullptr};
        battle.world->areasWithPrefix("", areas);
        gamerules::LongDistanceHexPathPool pool;
        for (const char* type : {"infantry", "cavalry", "artillery", ""}) {
            for (const staticmodel::Area* area : areas) {
                SCOPED_TRACE(testing::Message() << "type \"" << type << "\", area "
                                                << (area != nullptr ? area->name() : "none"));
                const staticmodel::InterpenetrationType* interpenetration = *type != 0 ? battle.type(type) : nullptr;
                const ai::ConnectivityRegions regions(battle.land, interpenetration, area, *battle.world, pool);
                const std::vector<int32_t> expected =
                    regionsBySearch(battle.land, interpenetration, area, *battle.world);
                for (int32_t hex = 0; hex < battle.world->hexCount(); ++hex) {
                    ASSERT_EQ(regions.regionOf(hex), expected[static_cast<std::size_t>(hex)]) << "hex " << hex;
                }
                splits += std::any_of(expected.begin(), expected.end(), [](int32_t r) { return r > 0; }) ? 1 : 0;
                EXPECT_FALSE(pool.inUse());
            }
        }
    }
    EXPECT_GT(splits, 0) << "some mover's map falls into more than one region";
}

TEST(SharedAICacheTest, SameTypeDifferentAbilityGetsItsOwnMap)
{
    SplitMap map;
    ai::SharedAICache shared(map.pool);
    shared.setWorld(*map.world);
    const ai::ConnectivityRegions& byLand = shared.getRegions(map.land, nullptr, nullptr);
    const ai::ConnectivityRegions& bySea = shared.getRegions(map.sea, nullptr, nullptr);
    EXPECT_NE(&byLand, &bySea);
    EXPECT_EQ(&byLand, &shared.getRegions(map.land, nullptr, nullptr));
    EXPECT_FALSE(byLand.connected(0, 3));
    EXPECT_TRUE(bySea.connected(2, 8));
    EXPECT_EQ(bySea.regionOf(0), -1);
    const staticmodel::Area area({1}, "a", 4);
    EXPECT_NE(&byLand, &shared.getRegions(map.land, nullptr, &area));
    shared.clear();
}

} // namespace
