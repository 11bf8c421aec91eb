// The geometry questions every rule, order and view asks of the map: a neighbour, a distance, the
// centre of an index and the hex under a point.
#include "support/SampleMod.h"
#include "support/WorldText.h"

#include "staticmodel/StaticItemSpecManager.h"
#include "staticmodel/World.h"
#include "staticmodel/WorldBuilder.h"

#include <benchmark/benchmark.h>

namespace {

// Times four lookups on one open 64 x 64 world, which is built on the first call of map() and then
// shared by the benchmarks. Each loop changes its arguments by cheap arithmetic, so successive
// passes ask about different places.
struct Map {
    Map()
    {
        std::string text = benchsupport::openWorldText(64, 64);
        world = staticmodel::WorldBuilder(sample.mod, staticItems).build(text, "map.json");
    }
    // The sample and the item specs are declared before the world, so they are destroyed after it.
    benchsupport::SampleMod sample;
    staticmodel::StaticItemSpecManager staticItems;
    std::unique_ptr<staticmodel::World> world;
};

Map& map()
{
    static Map instance;
    return instance;
}

void BM_Neighbour(benchmark::State& state)
{
    const staticmodel::World& world = *map().world;
    int index = 0;
    int side = 0;
    for (auto _ : state) {
        const staticmodel::Hex* next = world.hexAt(index)->neighbour(side);
        benchmark::DoNotOptimize(next);
        // The mask wraps at 64 x 64 = 4,096 hexes, and as 67 is odd the walk visits every index
        // before it repeats. Another map size needs another mask.
        index = (index + 67) & 4095;
        side = side == 5 ? 0 : side + 1;
    }
}
BENCHMARK(BM_Neighbour);

void BM_Distance(benchmark::State& state)
{
    const staticmodel::World& world = *map().world;
    int a = 0;
    int b = 2049;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.hexAt(a)->distanceTo(*world.hexAt(b)));
        a = (a + 67) & 4095;
        b = (b + 131) & 4095;
    }
}
BENCHMARK(BM_Distance);

void BM_HexCentre(benchmark::State& state)
{
    const staticmodel::MapGrid& grid = map().world->grid();
    int index = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(staticmodel::Hex::pointForIndex(grid, index));
        index = (index + 67) & 4095;
    }
}
BENCHMARK(BM_HexCentre);

void BM_HexAtPoint(benchmark::State& state)
{
    const staticmodel::World& world = *map().world;
    float x = 0.3f;
    float y = 0.2f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.hexAtPoint(ax::Vec2(x, y)));
        // x takes 52 values and y takes 67 before starting over, so their pairs repeat only after
        // 3,484 passes.
        x = x > 70.0f ? 0.3f : x + 1.37f;
        y = y > 60.0f ? 0.2f : y + 0.91f;
    }
}
BENCHMARK(BM_HexAtPoint);

} // namespace
