// One long-distance route search of the computer player across a 60 x 40 map with the land
// movement rule: corner to corner around a river with two fords, and a goal on an island that
// the search can only exhaust the map to give up on.
#include "support/SampleMod.h"
#include "support/WorldText.h"

#include "ai/PathFinder.h"
#include "components/BlueprintManager.h"
#include "gamerules/LandMovementAbility.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/MoveInfo.h"
#include "logic/PositionInfo.h"
#include "logic/VisionInfo.h"
#include "scripting/EventManager.h"
#include "components/EntityFactory.h"
#include "state/EntityManager.h"
#include "staticmodel/StaticItemSpecManager.h"
#include "staticmodel/World.h"
#include "staticmodel/WorldBuilder.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kCols = 60;
constexpr int kRows = 40;

// A river down column 30 with fords at rows 5 and 34, and a lake of one hex ringed by water at
// (45, 20).
std::string mapText()
{
    return benchsupport::worldText(kCols, kRows, [](int col, int row) {
        const bool river = col == 30 && row != 5 && row != 34;
        const bool ring = (row != 20 || col != 45) && std::abs(row - 20) <= 1 && std::abs(col - 45) <= 1;
        return std::string(river || ring ? "\"t\":2" : "");
    });
}

struct Battle {
    Battle()
        : text(mapText())
        , world(staticmodel::WorldBuilder(sample.mod, staticItems).build(text, "map.json"))
        , land(entities, sample.mod.secondaryHexTerrains(), sample.mod.hexSideTerrains(), moves, positions,
               entityInfo, combat, sample.mod)
        , finder(pool)
    {
        entities.setPositionInfo(positions);
        entities.attachWorld(*world);
        spec.movementAbility = &land;
        spec.world = world.get();
        spec.endStepCost = 4.0f;
    }
    benchsupport::SampleMod sample;
    staticmodel::StaticItemSpecManager staticItems;
    std::string text;
    std::unique_ptr<staticmodel::World> world;
    state::EntityManager entities;
    logic::PositionInfo positions{entities};
    state::EntityFactory factory;
    components::BlueprintManager blueprints{factory};
    scripting::EventManager events;
    logic::CombatInfo combat{entities};
    logic::VisionInfo vision{entities, positions, sample.mod, events};
    logic::EntityInfo entityInfo{entities, nullptr, combat, positions, sample.mod, blueprints, events, vision};
    logic::MoveInfo moves{entities};
    gamerules::LandMovementAbility land;
    gamerules::LongDistanceHexPathPool pool;
    ai::PathFinder finder;
    gamerules::PathSearchSpec spec;
};

Battle& battle()
{
    static Battle instance;
    return instance;
}

void search(benchmark::State& state, int32_t start, int32_t goal)
{
    Battle& b = battle();
    int64_t found = -1;
    for (auto _ : state) {
        b.finder.acquirePool();
        bool noPath = false;
        found = b.finder.findPath(goal, *b.world, noPath, false, *b.world->hexAt(start), b.spec);
        benchmark::DoNotOptimize(found);
        b.finder.releasePool();
    }
    state.counters["found"] = found >= 0 ? 1 : 0;
}

void BM_CornerToCornerAroundTheRiver(benchmark::State& state)
{
    search(state, 0, kCols * kRows - 1);
}
BENCHMARK(BM_CornerToCornerAroundTheRiver)->Unit(benchmark::kMicrosecond);

void BM_UnreachableGoalExhaustsTheMap(benchmark::State& state)
{
    search(state, 0, 20 * kCols + 45);
}
BENCHMARK(BM_UnreachableGoalExhaustsTheMap)->Unit(benchmark::kMicrosecond);

// The first search of a process: a finder and a pool of their own, made for each search (outside
// the time), so that the search writes into memory the process has not touched yet. A search
// eight hexes across open ground queues a few hundred nodes; the memory it touches should follow
// that, not the most any search may queue.
void BM_FirstSearchOfAFreshFinder(benchmark::State& state)
{
    Battle& b = battle();
    int64_t found = -1;
    for (auto _ : state) {
        state.PauseTiming();
        auto pool = std::make_unique<gamerules::LongDistanceHexPathPool>();
        auto finder = std::make_unique<ai::PathFinder>(*pool);
        state.ResumeTiming();
        finder->acquirePool();
        bool noPath = false;
        found = finder->findPath(10 * kCols + 18, *b.world, noPath, false, *b.world->hexAt(10 * kCols + 10), b.spec);
        benchmark::DoNotOptimize(found);
        finder->releasePool();
        state.PauseTiming();
        finder.reset();
        pool.reset();
        state.ResumeTiming();
    }
    state.counters["found"] = found >= 0 ? 1 : 0;
}
BENCHMARK(BM_FirstSearchOfAFreshFinder)->Unit(benchmark::kMicrosecond);

} // namespace
