// Logging 100,000 lines to the log file (console off, 1 MiB rotation with 6 backups, one flush
// per line). Target: at most 300 ms per 100,000 lines.
#include "utils/Log.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

void BM_Log100000LinesToFile(benchmark::State& state)
{
    char pattern[] = "/tmp/vandrel-bench-log-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::string folder = pattern;
    std::string path = folder + "/log.txt";
    logger_setLevel(LOGGER_INFO);
    if (logger_initFileLogger(path.c_str(), 1048576, 6) != 1) {
        state.SkipWithError("can't open the log file");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i)
            logger_log(LOGGER_INFO, "OrderDispatcher: unit %d moves to hex %d (%s)", i, i * 7 % 4096, "march");
    }
    logger_closeFileLogger();
    state.SetItemsProcessed(state.iterations() * 100000);
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}
BENCHMARK(BM_Log100000LinesToFile)->Unit(benchmark::kMillisecond);

} // namespace
