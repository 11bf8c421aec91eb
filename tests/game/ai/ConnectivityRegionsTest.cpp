#include "ai/ConnectivityRegions.h"
#include "ai/SharedAICache.h"

#include "FakeMovement.h"
#include "game/logic/BattleFixture.h"
#include "gamerules/LongDistancePaths.h"

#include <gtest/gtest.h>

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
