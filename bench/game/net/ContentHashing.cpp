// The sample mod's data hash: every rules file of data/ listed, read and hashed, then packed
// (target: at most 50 ms).
#include "net/ContentHash.h"
#include "support/SourceTree.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SampleModDataHash(benchmark::State& state)
{
    const std::string data = benchsupport::sourceRoot() + "data/";
    size_t files = 0;
    for (auto _ : state) {
        auto list = net::ContentHash::ofDataFolder(data);
        benchmark::DoNotOptimize(list->pack().checksum);
        files = list->entries().size();
    }
    state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(BM_SampleModDataHash)->Unit(benchmark::kMillisecond);

} // namespace
