// Rebuilding fog of war for one side with 200 seeing units on a 100 x 100 map (target: at most
// 20 ms). Sight range 5 (the turn counter's), every line of sight clear.
#include "SystemsFixture.h"

#include "components/AllegianceComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VisionComponent.h"
#include "systems/FogOfWarSystem.h"
#include "utils/Log.h"

#include <benchmark/benchmark.h>

namespace {

// Times a full fog of war reset for 200 units of side 1 on a 100 x 100 map. The components are put
// into the store first, then the system is told of the loaded world, and only the resets are
// timed. Line of sight is answered by a stub, so the cost of real traces is not in the figure.
constexpr int kSize = 100;
constexpr uint32_t kUnits = 200;

void BM_RebuildFogOfWar200Units(benchmark::State& state)
{
    logger_setLevel(LOGGER_INFO);
    vdl::bench::SystemsBench bench(kSize, kSize);
    bench.entities.addComponent(std::make_unique<components::SideComponent>(), 1);
    bench.entities.addComponent(std::make_unique<components::SideComponent>(), 2);
    bench.entities.addComponent(std::make_unique<components::TurnCounterComponent>(), 900);
    for (uint32_t i = 0; i < kUnits; ++i) {
        const uint32_t id = 1000 + i;
        // The largest product is 199 x 47 = 9,353, below the 10,000 hexes, so each unit gets a hex
        // of its own.
        const staticmodel::Hex* hex = bench.world->hexAt(static_cast<int32_t>((i * 47) % (kSize * kSize)));
        auto position = std::make_unique<components::PositionComponent>();
        position->position = ax::Vec3{hex->centre().x, hex->centre().y, hex->z()};
        bench.entities.addComponent(std::move(position), id);
        auto allegiance = std::make_unique<components::AllegianceComponent>();
        allegiance->side = 1;
        bench.entities.addComponent(std::move(allegiance), id);
        auto vision = std::make_unique<components::VisionComponent>();
        vision->r = 8;
        bench.entities.addComponent(std::move(vision), id);
    }
    int64_t traces = 0;
    systems::FogOfWarSystem fog(bench.entities, bench.events, bench.positions, bench.mod,
        [&traces](int32_t, int32_t, int32_t, int32_t) {
            ++traces;
            return true;
        });
    fog.scenarioLoaded(*bench.world);
    for (auto _ : state)
        fog.resetFogOfWar();
    // The benchmark may run this function several times with different pass counts; the count
    // starts at zero each time, and dividing by the passes makes the runs comparable.
    state.counters["traces/rebuild"] = static_cast<double>(traces) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RebuildFogOfWar200Units)->Unit(benchmark::kMillisecond);

} // namespace
