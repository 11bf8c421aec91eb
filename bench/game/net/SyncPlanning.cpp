// Planning a synchronisation of the player's 200 army files: the folder listed with each file's
// modification time and set against the service's listing of 200 files, half of them newer
// there (target: at most 5 ms).
#include "net/PlayerContent.h"
#include "support/SourceTree.h"
#include "utils/Dates.h"

#include <benchmark/benchmark.h>

#include <utime.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

void BM_PlanSynchronisationOf200ArmyFiles(benchmark::State& state)
{
    const std::string folder = benchsupport::scratchFolder("vandrel-bench-sync") + "armies/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    constexpr std::time_t kNoon = 1793700000;
    net::SyncedFileMap listed;
    for (int i = 0; i < 200; ++i) {
        const std::string name = "army-" + std::to_string(i) + ".json";
        std::ofstream(folder + name) << "{\"army\":" << i << "}";
        const utimbuf times{kNoon, kNoon};
        ::utime((folder + name).c_str(), &times);
        // Even files: the same time there; odd ones: newer there.
        listed["armies/" + name] = {vdl::utils::formatIso8601(kNoon + (i % 2) * 60), 1};
    }
    size_t planned = 0;
    for (auto _ : state) {
        std::vector<std::string> uploads;
        std::vector<std::string> downloads;
        net::PlayerContent::planFolder(listed, folder, uploads, downloads);
        planned = uploads.size() + downloads.size();
        benchmark::DoNotOptimize(planned);
    }
    if (planned != 100)
        state.SkipWithError("the plan is not the expected one");
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PlanSynchronisationOf200ArmyFiles)->Unit(benchmark::kMillisecond);

} // namespace
