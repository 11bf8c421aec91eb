// The sample scenarios' maps as a person reads them: a river drawn along hex sides runs unbroken
// from one edge of the map to another (each corner it reaches is left again along another of its
// sides), and a road that crosses it does so on a bridge.
#include "StaticModelFixtures.h"

#include "staticmodel/Hex.h"
#include "staticmodel/HexMetrics.h"
#include "staticmodel/TerrainTypes.h"
#include "staticmodel/StaticItem.h"
#include "staticmodel/StaticItemSpec.h"
#include "utils/Files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using staticmodel::HexSideTerrainType;

constexpr HexSideTerrainType kRivers[] = {HexSideTerrainType::EdgeRiver, HexSideTerrainType::EdgeStream};
// A farm track may ford a river; these need a bridge.
constexpr HexSideTerrainType kRoads[] = {HexSideTerrainType::Road, HexSideTerrainType::PavedRoad,
    HexSideTerrainType::Motorway, HexSideTerrainType::Railroad};

// The corner at `degrees` of a hex (pointy-topped, outer radius 2/3; side s faces 60 - 60 s degrees
// with y up), to a thousandth of a map unit so that neighbours name their shared corners alike.
using Corner = std::pair<long, long>;
Corner corner(const staticmodel::Hex& hex, float degrees)
{
    const float a = degrees * 3.14159265f / 180.0f;
    const ax::Vec2 c = hex.centre();
    return {std::lround((c.x + staticmodel::kTwoThirds * std::cos(a)) * 1000.0f),
        std::lround((c.y + staticmodel::kTwoThirds * std::sin(a)) * 1000.0f)};
}
std::pair<Corner, Corner> sideEnds(const staticmodel::Hex& hex, int side)
{
    const float facing = 60.0f - 60.0f * static_cast<float>(side);
    return {corner(hex, facing - 30.0f), corner(hex, facing + 30.0f)};
}

std::vector<std::string> sampleWorlds()
{
    const char* root = std::getenv("VANDREL_RESOURCE_DIR");
    std::vector<std::string> worlds;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(root ? root : "") + "data/data-packs"))
        if (entry.path().filename() == "world.json")
            worlds.push_back(entry.path().string());
    return worlds;
}

struct SampleMapsTest : ::testing::Test {
    std::unique_ptr<staticmodel::World> load(const std::string& path)
    {
        return fixture.build(vdl::utils::readTextFile(path), path);
    }
    vdl::test::WorldFixture fixture;
};

} // namespace

TEST_F(SampleMapsTest, EachRiverRunsUnbrokenFromAnEdgeOfTheMapToAnother)
{
    const std::vector<std::string> worlds = sampleWorlds();
    ASSERT_GE(worlds.size(), 3u);
    for (const std::string& path : worlds) {
        SCOPED_TRACE(path);
        const auto world = load(path);
        ASSERT_TRUE(world);
        float low = 1e9f, high = -1e9f, left = 1e9f, right = -1e9f;
        for (int32_t i = 0; i < world->hexCount(); ++i) {
            const ax::Vec2 c = world->hexAt(i)->centre();
            low = std::min(low, c.y), high = std::max(high, c.y), left = std::min(left, c.x), right = std::max(right, c.x);
        }
        for (const HexSideTerrainType river : kRivers) {
            // Each side of the river once, whichever of its two hexes carries it.
            std::set<std::pair<Corner, Corner>> sides;
            for (int32_t i = 0; i < world->hexCount(); ++i)
                for (int side = 0; side < 6; ++side)
                    if (world->hexAt(i)->hasHexSideTerrainEitherSide(river, side)) {
                        auto ends = sideEnds(*world->hexAt(i), side);
                        if (ends.second < ends.first)
                            std::swap(ends.first, ends.second);
                        sides.insert(ends);
                    }
            std::map<Corner, int> reached;
            for (const auto& [a, b] : sides)
                ++reached[a], ++reached[b];
            for (const auto& [at, count] : reached) {
                const float x = static_cast<float>(at.first) / 1000.0f, y = static_cast<float>(at.second) / 1000.0f;
                const bool edge = y < low || y > high || x < left || x > right;
                if (!edge)
                    EXPECT_EQ(count % 2, 0) << "the river stops at (" << x << ", " << y << ") inside the map";
            }
        }
    }
}

TEST_F(SampleMapsTest, EveryRoadCrossesARiverOnABridge)
{
    for (const std::string& path : sampleWorlds()) {
        SCOPED_TRACE(path);
        const auto world = load(path);
        ASSERT_TRUE(world);
        for (int32_t i = 0; i < world->hexCount(); ++i) {
            const staticmodel::Hex& hex = *world->hexAt(i);
            for (int side = 0; side < 6; ++side) {
                bool river = false, road = false;
                for (const HexSideTerrainType type : kRivers)
                    river = river || hex.hasHexSideTerrainEitherSide(type, side);
                for (const HexSideTerrainType type : kRoads)
                    road = road || hex.hasHexSideTerrain(side, type);
                if (!river || !road)
                    continue;
                // The bridge stands where the road meets the river, the middle of the side, and
                // runs along the road: the bridge of axis s % 3 joins sides s and s + 3.
                const auto [a, b] = sideEnds(hex, side);
                const ax::Vec2 middle((a.first + b.first) / 2000.0f, (a.second + b.second) / 2000.0f);
                const std::string bridge = "bridge-" + std::to_string(side % 3);
                bool bridged = false;
                for (size_t k = 0; k < world->staticItemCount(); ++k) {
                    const staticmodel::StaticItem& item = world->staticItemAt(k);
                    bridged = bridged || (item.spec != nullptr && item.spec->name() == bridge &&
                                             ax::Vec2(item.position.x, item.position.y).distance(middle) < 0.01f);
                }
                EXPECT_TRUE(bridged) << "the road of hex " << i << " crosses the river on its side " << side
                                     << " at (" << middle.x << ", " << middle.y << ") without a bridge";
            }
        }
    }
}
