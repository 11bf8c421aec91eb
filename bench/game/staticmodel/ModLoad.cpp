// Loading the sample mod with all its definitions: data/mod.json, the side files it refers to and
// every table, as the composition root does once at start-up.
#include "support/SampleMod.h"

#include <benchmark/benchmark.h>

namespace {

void BM_LoadSampleMod(benchmark::State& state)
{
    const std::string settings = benchsupport::prepareEnvironment();
    core::Config config(settings);
    for (auto _ : state) {
        staticmodel::SideSpecList sides;
        staticmodel::Mod mod(sides, staticmodel::ArtDefinition::Standard, config, 1.0f, 1.0f);
        if (!mod.isBuilt())
            state.SkipWithError("the sample mod did not build");
        benchmark::DoNotOptimize(&mod);
    }
}
BENCHMARK(BM_LoadSampleMod)->Unit(benchmark::kMillisecond);

} // namespace
