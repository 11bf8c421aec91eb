#include "ai/PathFinder.h"

#include "FakeMovement.h"
#include "PathMap.h"
#include "game/logic/BattleFixture.h"
#include "game/logic/GeneratedWorld.h"
#include "game/logic/RulesFixture.h"
#include "staticmodel/World.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <tuple>

namespace {

using vdl::test::kWater;
using vdl::test::PathMap;
using Map = PathMap;

TEST(PathFinderTest, StartThatIsTheGoalIsARouteOfNoSteps)
{
    Map map(5, 5);
    vdl::test::LogCapture log;
    map.finder.acquirePool();
    bool noPath = true;
    const int64_t node = map.finder.findPath(12, *map.world, noPath, false, *map.world->hexAt(12), map.spec);
    ASSERT_GE(node, 0);
    EXPECT_FALSE(noPath);
    EXPECT_EQ(map.route(node), (std::vector<int32_t>{12}));
    EXPECT_EQ(map.finder.nodes()[static_cast<std::size_t>(node)].cost, 0.0f);
    map.finder.releasePool();
    EXPECT_FALSE(log.contains("No path found"));
}

TEST(PathFinderTest, NeighbourGoalIsOneStep)
{
    Map map(5, 5);
    map.finder.acquirePool();
    bool noPath = true;
    const int64_t node = map.finder.findPath(13, *map.world, noPath, false, *map.world->hexAt(12), map.spec);
    ASSERT_GE(node, 0);
    EXPECT_FALSE(noPath);
    EXPECT_EQ(map.route(node), (std::vector<int32_t>{12, 13}));
    EXPECT_EQ(map.finder.nodes()[static_cast<std::size_t>(node)].cost, 1.0f);
    map.finder.releasePool();
}

TEST(PathFinderTest, RouteAroundWaterAndMustStopCosts)
{
    // A 7 x 1 strip would give no way round; a 7 x 3 map with a wall of water in column 3 except
    // the top row.
    Map map(7, 3, {{3 + 7, kWater}, {3 + 14, kWater}});
    map.land.mustStop = {4};
    map.finder.acquirePool();
    bool noPath = true;
    const int64_t node = map.finder.findPath(6 + 7, *map.world, noPath, false, *map.world->hexAt(0 + 7), map.spec);
    ASSERT_GE(node, 0);
    const std::vector<int32_t> route = map.route(node);
    EXPECT_EQ(route.front(), 7);
    EXPECT_EQ(route.back(), 13);
    EXPECT_NE(std::find(route.begin(), route.end(), 3), route.end()); // through the gap
    float expected = 0.0f;
    for (std::size_t i = 1; i < route.size(); ++i) {
        expected += route[i] == 4 ? 5.0f : 1.0f;
    }
    EXPECT_EQ(map.finder.nodes()[static_cast<std::size_t>(node)].cost, expected);
    map.finder.releasePool();
}

TEST(PathFinderTest, CutOffGoalExhaustsTheReachableArea)
{
    Map map(5, 1, {{2, kWater}});
    vdl::test::LogCapture log;
    map.finder.acquirePool();
    bool noPath = false;
    EXPECT_EQ(map.finder.findPath(4, *map.world, noPath, false, *map.world->hexAt(0), map.spec), -1);
    EXPECT_TRUE(noPath);
    map.finder.releasePool();
    EXPECT_TRUE(log.contains(" No path found, visited 2 hexes, found 1 paths."));
}

// Water on the six hexes around `hex` of a `cols` x `rows` map, added to `water`.
void ringOfWater(int cols, int rows, int hex, std::map<int, std::string>& water)
{
    Map probe(cols, rows);
    for (int side = 0; side < 6; ++side) {
        water[probe.world->hexAt(hex)->neighbour(side)->index()] = kWater;
    }
}

TEST(PathFinderTest, AGoalWalledInByWater)
{
    struct Case {
        const char* name;
        int cols, rows;
        bool markOnPush;
        bool noPath;
        const char* line;
    };
    const Case cases[] = {
        // Without marking on push the search would queue hexes again and again until its limit;
        // the reachable area (every hex but the goal and its ring) is exhausted instead.
        {"a small map", 20, 20, false, true, " No path found, visited 393 hexes"},
        {"more than 50000 reachable hexes: the search gives up", 260, 200, true, false,
         "PathFinder: Gave up due to trying more than 50000 paths."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int goal = c.rows / 2 * c.cols + c.cols / 2;
        std::map<int, std::string> water;
        ringOfWater(c.cols, c.rows, goal, water);
        Map map(c.cols, c.rows, water);
        vdl::test::LogCapture log;
        map.finder.acquirePool();
        bool noPath = !c.noPath;
        EXPECT_EQ(map.finder.findPath(goal, *map.world, noPath, c.markOnPush, *map.world->hexAt(0), map.spec), -1);
        EXPECT_EQ(noPath, c.noPath);
        map.finder.releasePool();
        EXPECT_TRUE(log.contains(c.line));
        EXPECT_EQ(log.contains("Gave up"), !c.noPath);
    }
}

} // namespace

namespace {

// FNV-1a over the routes found.
struct RouteDigest {
    void add(int64_t value)
    {
        for (int i = 0; i < 8; ++i) {
            hash = (hash ^ static_cast<uint64_t>((value >> (8 * i)) & 0xff)) * 0x100000001b3ull;
        }
    }
    uint64_t hash = 0xcbf29ce484222325ull;
};

// The route the finder chooses among routes of equal cost depends on the order in which its open
// list gives up nodes of equal estimate; a peer that chose differently would play another battle.
// Every route (hexes and cost of each node) from four starts to every fifth hex, including hexes
// in and beyond a river and on a walled-in island, with and without marking on push, is digested
// and compared with the value recorded when the finder was written: searched one by one, and with
// the searches of each start sharing the ability's answers and the flood of the reachable region.
TEST(PathFinderTest, RoutesAreTheRecordedOnes)
{
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "sharing a start" : "one by one");
    const int cols = 30;
    const int rows = 20;
    std::map<int, std::string> water;
    for (int row = 0; row < rows; ++row) {
        if (row != 3 && row != 16) {
            water[row * cols + 15] = kWater; // a river with two fords
        }
    }
    ringOfWater(cols, rows, 10 * cols + 24, water); // an island
    Map map(cols, rows, water);
    for (int hex = 0; hex < cols * rows; ++hex) {
        if ((hex % cols * 7 + hex / cols * 3) % 5 == 0) {
            map.land.mustStop.insert(hex); // many routes of equal cost
        }
    }
    map.spec.endStepCost = 3.0f;
    RouteDigest digest;
    int found = 0;
    for (const bool markOnPush : {false, true}) {
        for (const int start : {0, rows * cols - 1, 10 * cols + 5, 2 * cols + 27}) {
            std::optional<ai::ScopedRoutesFrom> routes;
            if (shared) {
                routes.emplace(map.finder, *map.world->hexAt(start), *map.world, map.spec);
            }
            for (int goal = 0; goal < cols * rows; goal += 5) {
                map.finder.acquirePool();
                bool noPath = false;
                const int64_t node =
                    map.finder.findPath(goal, *map.world, noPath, markOnPush, *map.world->hexAt(start), map.spec);
                digest.add(node >= 0 ? 1 : 0);
                for (int64_t i = node; i >= 0; i = map.finder.nodes()[static_cast<std::size_t>(i)].parent) {
                    const gamerules::HexPathNode& step = map.finder.nodes()[static_cast<std::size_t>(i)];
                    digest.add(step.hex->index());
                    digest.add(static_cast<int64_t>(step.cost * 16.0f));
                }
                found += node >= 0 ? 1 : 0;
                map.finder.releasePool();
            }
        }
    }
    EXPECT_EQ(found, 792);
    EXPECT_EQ(digest.hash, 0xbc4e9e566a727124ull) << std::hex << digest.hash;
  }
}

TEST(PathFinderTest, SearchesSharingAStartAskTheAbilityOncePerStep)
{
    // A river in column 5 with one ford: the hexes beyond are reached only through it.
    std::map<int, std::string> water;
    for (int row = 0; row < 8; ++row) {
        if (row != 6) {
            water[row * 10 + 5] = kWater;
        }
    }
    Map map(10, 8, water);
    const ai::ScopedRoutesFrom routes(map.finder, *map.world->hexAt(0), *map.world, map.spec);
    struct Case {
        int goal;
        bool found;
    };
    const Case cases[] = {{9, true}, {79, true}, {5, false}, {44, true}, {0, true}};
    const auto searchAll = [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.goal);
            map.finder.acquirePool();
            bool noPath = c.found;
            EXPECT_EQ(map.finder.findPath(c.goal, *map.world, noPath, false, *map.world->hexAt(0), map.spec) >= 0,
                      c.found);
            EXPECT_EQ(noPath, !c.found);
            map.finder.releasePool();
        }
    };
    searchAll();
    const int asked = map.land.hexChecks;
    EXPECT_GT(asked, 0);
    searchAll();
    EXPECT_EQ(map.land.hexChecks, asked) << "the second round asks nothing again";

    // A search from elsewhere meanwhile asks on its own, and leaves the shared answers and region
    // as they were: the hexes beyond the river stay reachable from the start.
    map.finder.acquirePool();
    bool noPath = false;
    EXPECT_EQ(map.finder.findPath(5, *map.world, noPath, false, *map.world->hexAt(79), map.spec), -1);
    EXPECT_TRUE(noPath);
    map.finder.releasePool();
    const int afterElsewhere = map.land.hexChecks;
    EXPECT_GT(afterElsewhere, asked);
    searchAll();
    EXPECT_EQ(map.land.hexChecks, afterElsewhere);
}

// The search as the rules word it: every node in the pool, the pool's heap as the open list, an
// ordered set of visited hexes and the pool's own step (which asks the ability itself).
int64_t plainSearch(gamerules::LongDistanceHexPathPool& pool, int32_t goalHex, const staticmodel::World& world,
                    bool markOnPush, const staticmodel::Hex& start, const gamerules::PathSearchSpec& spec)
{
    const int64_t root = pool.allocateRoot(start, spec);
    const staticmodel::Hex* goal = world.hexAt(goalHex);
    if (goal == &start) {
        return root;
    }
    std::set<const staticmodel::Hex*> visited;
    gamerules::PathHeap open(pool);
    open.push(root);
    int32_t count = 0;
    const staticmodel::Hex* hex = nullptr;
    for (int64_t e = open.pop(hex); e >= 0; e = open.pop(hex)) {
        visited.insert(hex);
        for (int side = 0; side < 6; ++side) {
            const staticmodel::Hex* next = hex->neighbour(side);
            if (next == nullptr || visited.count(next) != 0) {
                continue;
            }
            if (count > ai::PathFinder::kMaxQueuedPaths) {
                return -1;
            }
            const int64_t r = gamerules::expandPathNode(e, *next, goal->distanceTo(*next), e, pool);
            if (r < 0) {
                continue;
            }
            if (next == goal) {
                return r;
            }
            open.push(r);
            ++count;
            if (markOnPush) {
                visited.insert(next);
            }
        }
    }
    return -1;
}

// The hexes any route from `start` can reach: a plain flood over the steps the ability allows and
// the area does not refuse.
std::set<int32_t> reachableFrom(const staticmodel::Hex& start, const gamerules::PathSearchSpec& spec)
{
    std::set<int32_t> reached{start.index()};
    std::vector<const staticmodel::Hex*> open{&start};
    while (!open.empty()) {
        const staticmodel::Hex& hex = *open.back();
        open.pop_back();
        for (int side = 0; side < 6; ++side) {
            const staticmodel::Hex* next = hex.neighbour(side);
            if (next == nullptr || reached.count(next->index()) != 0 ||
                spec.movementAbility->checkHex(spec.interpenetrationType, hex.index(), next->index(), *spec.world,
                                               spec.traverse, nullptr) == gamerules::StepAccess::Forbidden ||
                (spec.area != nullptr && spec.area->contains(next->index()))) {
                continue;
            }
            reached.insert(next->index());
            open.push_back(next);
        }
    }
    return reached;
}

// A route as its nodes tell it, goal first: hex, cost and estimate of each.
std::vector<std::tuple<int32_t, float, float>> routeOf(const std::vector<gamerules::HexPathNode>& nodes, int64_t node)
{
    std::vector<std::tuple<int32_t, float, float>> route;
    for (int64_t i = node; i >= 0; i = nodes[static_cast<std::size_t>(i)].parent) {
        const gamerules::HexPathNode& step = nodes[static_cast<std::size_t>(i)];
        route.emplace_back(step.hex->index(), step.cost, step.estimate);
    }
    return route;
}

std::string resourceText(const std::string& relativePath)
{
    const char* root = std::getenv("VANDREL_RESOURCE_DIR");
    std::ifstream in(std::string(root != nullptr ? root : ".") + "/" + relativePath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The finder keeps its own nodes and open list and copies only the route it returns into the pool:
// on the sample battle's map, the rules' test map (water, a bridge, woods, marsh, a stream, walls)
// and a generated map with every kind of hex side, under the real land movement rule, each route
// from many starts to many goals (hexes, costs and estimates of every node) is the one the plain
// search finds, searched one by one and sharing a start, with and without marking on push, with
// must-stop costs, a large mover and an area kept out of. A goal no route reaches (where the plain
// search would run on to its queue limit) is not reached either.
TEST(PathFinderTest, RoutesAreThoseOfThePlainSearch)
{
    struct MapCase {
        const char* name;
        std::string text;
    };
    const MapCase maps[] = {
        {"sample battle", resourceText("data/data-packs/core/scenarios/standard/quatre-bras/world.json")},
        {"rules map", vdl::test::testDataText("rules-map/world.json")},
        {"generated 40 x 30", vdl::test::generatedWorldText(40, 30, 7)},
    };
    struct SpecCase {
        const char* name;
        const char* type; // interpenetration type, none when empty
        float endStepCost;
        bool traverse;
        bool avoidFirstArea;
    };
    const SpecCase specs[] = {
        {"infantry", "infantry", 4.0f, false, false},
        {"cavalry, a must-stop step costs little", "cavalry", 1.0f, false, false},
        {"artillery, a large mover", "artillery", 6.0f, true, false},
        {"no type, kept out of an area", "", 3.0f, false, true},
    };
    for (const MapCase& m : maps) {
        SCOPED_TRACE(m.name);
        vdl::test::RulesBattle battle(m.text);
        ASSERT_TRUE(battle.world);
        const staticmodel::World& world = *battle.world;
        gamerules::LongDistanceHexPathPool pool;
        gamerules::LongDistanceHexPathPool plainPool;
        ai::PathFinder finder(pool);
        std::mt19937 random(5);
        const auto someHex = [&] { return static_cast<int32_t>(random() % static_cast<uint32_t>(world.hexCount())); };
        int compared = 0;
        for (const SpecCase& c : specs) {
            SCOPED_TRACE(c.name);
            gamerules::PathSearchSpec spec;
            spec.movementAbility = &battle.land;
            spec.world = &world;
            spec.endStepCost = c.endStepCost;
            spec.interpenetrationType = *c.type != 0 ? battle.type(c.type) : nullptr;
            spec.traverse = c.traverse;
            std::vector<const staticmodel::Area*> areas;
            world.areasWithPrefix("", areas);
            if (c.avoidFirstArea && !areas.empty()) {
                spec.area = areas.front();
            }
            for (const bool shared : {false, true}) {
                for (const bool markOnPush : {false, true}) {
                    for (int s = 0; s < 3; ++s) {
                        const staticmodel::Hex& start = *world.hexAt(someHex());
                        const std::set<int32_t> reachable = reachableFrom(start, spec);
                        std::optional<ai::ScopedRoutesFrom> routes;
                        if (shared) {
                            routes.emplace(finder, start, world, spec);
                        }
                        for (int g = 0; g < 15; ++g) {
                            const int32_t goal = g == 0 ? start.index() : someHex();
                            SCOPED_TRACE(testing::Message() << "from " << start.index() << " to " << goal
                                                            << (shared ? ", shared" : "")
                                                            << (markOnPush ? ", marking on push" : ""));
                            finder.acquirePool();
                            bool noPath = false;
                            const int64_t node = finder.findPath(goal, world, noPath, markOnPush, start, spec);
                            if (reachable.count(goal) == 0) {
                                EXPECT_EQ(node, -1);
                                EXPECT_TRUE(noPath) << "the reachable region exhausted";
                            } else {
                                plainPool.acquire();
                                const int64_t expected = plainSearch(plainPool, goal, world, markOnPush, start, spec);
                                ASSERT_GE(expected, 0);
                                ASSERT_GE(node, 0);
                                EXPECT_EQ(routeOf(finder.nodes(), node), routeOf(plainPool.nodes(), expected));
                                ++compared;
                                plainPool.release();
                            }
                            finder.releasePool();
                        }
                    }
                }
            }
        }
        EXPECT_GT(compared, 200) << "most goals are reached";
    }
}

// ---- Routes to the nearest goals ----

TEST(PathFinderTest, RoutesToNearestGoalsOnAStrip)
{
    // Ten hexes in a row: hex i is i steps from hex 0; hex 4 costs its end-step cost (5) where a
    // case makes the unit stop there.
    struct Case {
        const char* name;
        int start;
        std::vector<int32_t> goals;
        std::set<int32_t> mustStop;
        std::vector<int32_t> watched;
        float bound;
        std::vector<float> remaining;
    };
    const Case cases[] = {
        {"towards one goal; the hex behind the start is on no route", 2, {7}, {}, {1, 2, 3, 4}, 100.0f,
         {-1.0f, 5.0f, 4.0f, 3.0f}},
        {"each side towards its own goal", 2, {0, 5}, {}, {1, 3}, 100.0f, {1.0f, 2.0f}},
        {"a goal dearer than the nearest one plus every watched hex is not searched", 2, {0, 8}, {}, {1, 3}, 100.0f,
         {1.0f, -1.0f}},
        {"until every watched hex is reached the bound holds too", 2, {0, 8}, {}, {1, 3, 9}, 5.0f,
         {1.0f, 5.0f, -1.0f}},
        {"a bound short of the far goal", 2, {0, 8}, {}, {1, 3, 9}, 3.0f, {1.0f, -1.0f, -1.0f}},
        {"a stop costs the end-step cost", 2, {6}, {4}, {2, 3, 4, 5}, 100.0f, {8.0f, 7.0f, 2.0f, 1.0f}},
        {"the start is no goal of its own", 2, {2, 5}, {}, {2, 3}, 100.0f, {3.0f, 2.0f}},
        {"no goal: no route", 2, {}, {}, {2, 3}, 100.0f, {-1.0f, -1.0f}},
        {"goals off the map are left out", 2, {-3, 40, 4}, {}, {2, -1, 99}, 100.0f, {2.0f, -1.0f, -1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Map map(10, 1);
        map.land.mustStop = c.mustStop;
        std::vector<float> remaining;
        map.finder.routesToNearest(*map.world->hexAt(c.start), *map.world, map.spec, c.goals, c.watched, c.bound,
                                   remaining);
        EXPECT_EQ(remaining, c.remaining);
    }
}

TEST(PathFinderTest, RoutesToNearestGoalsCostWhatTheCheapestRouteCosts)
{
    // A river in column 5 with one ford in row 6, a stop before it, and goals beyond, on the bank
    // and behind a wall: the cost left from the start is that of the cheapest route the search of
    // each goal finds, and goals that cannot be reached give none.
    std::map<int, std::string> water;
    for (int row = 0; row < 8; ++row) {
        if (row != 6) {
            water[row * 10 + 5] = kWater;
        }
    }
    struct Case {
        int start;
        std::vector<int32_t> goals;
    };
    const Case cases[] = {{0, {9, 79}}, {11, {8, 39, 70}}, {44, {0, 9}}, {79, {2}}, {0, {5, 15}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        Map map(10, 8, water);
        map.land.mustStop = {64};
        float cheapest = -1.0f;
        for (const int32_t goal : c.goals) {
            map.finder.acquirePool();
            bool noPath = false;
            const int64_t node = map.finder.findPath(goal, *map.world, noPath, false, *map.world->hexAt(c.start),
                                                     map.spec);
            if (node >= 0) {
                const float cost = map.finder.nodes()[static_cast<std::size_t>(node)].cost;
                cheapest = cheapest < 0.0f ? cost : std::min(cheapest, cost);
            }
            map.finder.releasePool();
        }
        std::vector<float> remaining;
        map.finder.routesToNearest(*map.world->hexAt(c.start), *map.world, map.spec, c.goals, {c.start}, 0.0f,
                                   remaining);
        EXPECT_EQ(remaining, std::vector<float>{cheapest});
    }
}

TEST(PathFinderTest, RoutesToNearestGoalsAskNoMoreForFarGoals)
{
    // The work follows the nearest goal: goals far beyond it, however many, ask nothing more.
    Map map(40, 30);
    const staticmodel::Hex& start = *map.world->hexAt(15 * 40 + 5);
    const std::vector<int32_t> watched{15 * 40 + 4, 15 * 40 + 5, 15 * 40 + 6, 14 * 40 + 5};
    std::vector<float> near;
    map.finder.routesToNearest(start, *map.world, map.spec, {15 * 40 + 9}, watched, 8.0f, near);
    const int asked = map.land.hexChecks;
    std::vector<int32_t> goals{15 * 40 + 9};
    for (int row = 0; row < 30; ++row) {
        goals.push_back(row * 40 + 39);
        goals.push_back(row * 40 + 38);
    }
    map.land.hexChecks = 0;
    std::vector<float> many;
    map.finder.routesToNearest(start, *map.world, map.spec, goals, watched, 8.0f, many);
    EXPECT_EQ(many, near);
    EXPECT_EQ(map.land.hexChecks, asked);
    EXPECT_LT(asked, 6 * 300) << "a few hundred hexes round the start, not the map's 1,200";
}

} // namespace
