// The path searches end whatever their costs: the hill costs and road caps a search is given come
// from files, and a step of negative (or NaN) cost would let a route round a loop grow cheaper each
// time round, so a search that kept the cheaper route would never end. A route may also be long;
// freeing it must not take a stack frame per step.
#include "gamerules/HexPaths.h"
#include "gamerules/LongDistancePaths.h"

#include "components/MobilityComponent.h"
#include "game/logic/GeneratedWorld.h"
#include "game/logic/RulesFixture.h"
#include "game/staticmodel/StaticModelFixtures.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexSideTerrainList.h"
#include "staticmodel/World.h"
#include "support/Sides.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using vdl::test::kBlue;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

std::array<const staticmodel::HexSideTerrain*, 14> sideTerrains(vdl::test::RulesBattle& battle)
{
    std::array<const staticmodel::HexSideTerrain*, 14> records{};
    for (int t = 0; t < 14; ++t)
        records[static_cast<size_t>(t)] = battle.mod().hexSideTerrains().get(static_cast<staticmodel::HexSideTerrainType>(t));
    return records;
}

std::unique_ptr<gamerules::HexPathRequest> request(vdl::test::RulesBattle& battle,
    const components::MobilityComponent& mobility, float uphill, float downhill, float limit)
{
    auto made = std::make_unique<gamerules::HexPathRequest>(&battle.land, battle.world.get(),
        battle.entities.getComponent<components::SideComponent>(kBlue), &mobility, battle.type("infantry"), nullptr,
        kBlue, uphill, downhill, 0, nullptr, 0, 4, nullptr, nullptr, true, sideTerrains(battle), nullptr);
    made->limit = limit;
    return made;
}

// Every node a search kept costs no less than nothing and no less than the node it came from.
void expectNoCheaperSteps(const gamerules::StandardHexPath& node)
{
    EXPECT_FALSE(std::isnan(node.cost())) << node.hex();
    EXPECT_GE(node.cost(), 0.0f) << node.hex();
    if (node.parent())
        EXPECT_GE(node.cost(), node.parent()->cost()) << node.hex();
}

struct Costs {
    const char* name;
    float uphill;
    float downhill;
    float road; // the mover's cap on the cost of a road step ("rc" and "prc")
};

const Costs kCostTables[] = {
    {"hills take back movement", -2.0f, -2.0f, 0.99f},
    {"roads give movement", 1.0f, 0.0f, -1.0f},
    {"everything free", 0.0f, 0.0f, 0.0f},
    {"not numbers", kNaN, kNaN, kNaN},
    {"infinitely negative", -kInfinity, -kInfinity, -kInfinity},
    {"hugely negative", -3.0e38f, -3.0e38f, -3.0e38f},
    {"infinitely dear", kInfinity, kInfinity, kInfinity},
};

TEST(HexSearchCostsTest, SearchesEndForAnyCostTable)
{
    for (const std::string& map : {vdl::test::generatedWorldText(30, 20, 7), vdl::test::testDataText("rules-map/world.json")}) {
        vdl::test::RulesBattle battle(map);
        ASSERT_TRUE(battle.world);
        battle.makeSides({kBlue});
        const int32_t hexes = battle.world->hexCount();
        for (const Costs& costs : kCostTables) {
            SCOPED_TRACE(costs.name);
            components::MobilityComponent mobility;
            mobility.rc = costs.road;
            mobility.prc = costs.road;
            for (const float limit : {-1.0f, 0.0f, 6.0f, 1.0e9f}) {
                for (const int32_t start : {0, hexes / 2, hexes - 1}) {
                    auto search = request(battle, mobility, costs.uphill, costs.downhill, limit);
                    const auto reached =
                        gamerules::HexSearch::shortestPaths(gamerules::StandardHexPath::create(start, search.get()), *battle.world);
                    EXPECT_LT(reached.size(), static_cast<size_t>(hexes));
                    for (const auto& [hex, node] : reached)
                        expectNoCheaperSteps(*node);
                    // A goal the search never reaches: it runs over every hex it can.
                    search->goalHexes = {-5};
                    EXPECT_EQ(gamerules::HexSearch::firstGoal(gamerules::StandardHexPath::create(start, search.get()),
                                  *battle.world),
                        nullptr);
                }
            }
        }
    }
}

// The long-distance searches take a forced stop's cost from the unit (its movement allowance):
// one below nothing (or not a number) costs nothing instead.
TEST(HexSearchCostsTest, RegionSearchesEndForAnyForcedStopCost)
{
    vdl::test::RulesBattle battle(vdl::test::generatedWorldText(30, 20, 7));
    ASSERT_TRUE(battle.world);
    gamerules::LongDistanceHexPathPool pool;
    for (const float endStep : {-1.0f, -3.0e38f, -kInfinity, kNaN, 0.0f, 4.0f}) {
        gamerules::PathSearchSpec spec;
        spec.movementAbility = &battle.land;
        spec.endStepCost = endStep;
        spec.world = battle.world.get();
        spec.interpenetrationType = battle.type("cavalry");
        EXPECT_GE(spec.mustStopStepCost(), 0.0f) << endStep;
        pool.acquire();
        std::unordered_map<int32_t, int64_t> reached;
        gamerules::searchRegion(reached, *battle.world, *battle.world->hexAt(0), spec, pool);
        EXPECT_FALSE(reached.empty()) << endStep;
        for (const auto& [hex, node] : reached) {
            const float cost = pool.nodes()[static_cast<size_t>(node)].cost;
            EXPECT_TRUE(cost >= 0.0f) << endStep << " at " << hex;
        }
        pool.release();
    }
}

// A route of a few hundred thousand steps (a unit going back and forth between two hexes) is freed
// node by node: a node freeing its parent from its own destructor would overflow the stack.
TEST(HexSearchCostsTest, ALongRouteIsFreedWithoutRecursion)
{
    vdl::test::RulesBattle battle(vdl::test::worldText(4, 4)); // open and flat
    ASSERT_TRUE(battle.world);
    battle.makeSides({kBlue});
    components::MobilityComponent mobility;
    auto search = request(battle, mobility, 0.0f, 0.0f, 1.0e30f);
    const staticmodel::Hex& first = *battle.world->hexAt(5);
    int32_t there = -1;
    for (int side = 0; side < 6 && there < 0; ++side) {
        auto probe = gamerules::StandardHexPath::create(first.index(), search.get());
        if (first.neighbour(side) != nullptr && gamerules::StandardHexPath::expand(probe, first.neighbour(side)->index()))
            there = first.neighbour(side)->index();
    }
    ASSERT_GE(there, 0) << "a neighbour the unit can step into and back from";
    constexpr int32_t kSteps = 300000;
    auto node = gamerules::StandardHexPath::create(first.index(), search.get());
    for (int32_t step = 0; step < kSteps && node; ++step)
        node = gamerules::StandardHexPath::expand(node, step % 2 == 0 ? there : first.index());
    ASSERT_TRUE(node);
    EXPECT_EQ(node->stepCount(), kSteps + 1);
    node.reset();
}

} // namespace
