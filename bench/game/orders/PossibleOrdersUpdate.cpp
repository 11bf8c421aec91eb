// The possible orders of one side: 40 units on a 60 x 40 map facing 40 enemies, every hex seen;
// one iteration selects each of the 40 units in turn, building its candidates (moves within an
// allowance of 4 through the route search, ranged attacks
// over every enemy with a line of sight each, hex attacks, melees, joins, loads, rally ...).
#include "support/SampleBattle.h"

#include "orders/PossibleOrders.h"

#include <benchmark/benchmark.h>

namespace {

struct Battle : benchsupport::SampleBattle {
    // Open ground, 60 x 40, muskets reaching 12 hexes.
    Battle()
        : SampleBattle(benchsupport::BattleOptions())
    {
        const int cols = options.cols;
        // Two lines facing each other across ten rows of open ground.
        for (uint32_t i = 0; i < 40; ++i) {
            unit(100 + i, static_cast<int>(15 * cols + 10 + i), benchsupport::kBlue);
            unit(200 + i, static_cast<int>(25 * cols + 10 + i), benchsupport::kRed);
        }
        unitsPlaced();
    }
};

void BM_UpdateFortyUnits(benchmark::State& state)
{
    Battle battle;
    orders::PossibleOrders blue(benchsupport::kBlue, *battle.services, battle.dispatcher);
    size_t candidates = 0;
    for (auto _ : state) {
        candidates = 0;
        for (uint32_t i = 0; i < 40; ++i) {
            blue.selectEntity(static_cast<int32_t>(100 + i));
            candidates += blue.getOrders().size();
        }
        benchmark::DoNotOptimize(candidates);
    }
    state.counters["candidates"] = static_cast<double>(candidates);
}
BENCHMARK(BM_UpdateFortyUnits)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
