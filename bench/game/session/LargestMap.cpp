// The largest map the game plays: Quatre Bras with its units on a square map of the most hexes a
// world file may hold, composed, started with every side played by the computer and played to its
// first simulation step (target: the process's peak memory under 300 MB). The figures beside the
// time: the map's hexes, the peak resident memory of the process (this program plays nothing
// else) and the memory it grew by per hex.
#include "core/session/Game.h"
#include "core/session/PlayerManager.h"
#include "core/session/Session.h"
#include "state/TurnCounter.h"
#include "staticmodel/MapLimits.h"
#include "support/ComputerBattle.h"
#include "support/WorldText.h"
#include "utils/Log.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const char* const kSampleFolder = "data/data-packs/core/scenarios/standard/quatre-bras/";
const char* const kLargeFolder = "data/bench-largest/quatre-bras/";
const char* const kLargeScenario = "data/bench-largest/quatre-bras/state.json";

long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The side of the largest square map.
int largestSide()
{
    return static_cast<int>(std::sqrt(static_cast<double>(staticmodel::kMaxMapHexes)));
}

// Writes the scenario into a resource folder of links to the game's own files (a scenario must
// lie under the resource folder's data/): the sample's state and script on the largest square
// map, open ground but for the sample's own corner.
void writeLargestScenario()
{
    const fs::path source = benchsupport::gameResources();
    const fs::path root = benchsupport::linkedResourceFolder("vandrel-bench-largest");
    fs::create_directories(root / kLargeFolder);

    const int side = largestSide();
    rapidjson::Document sample;
    sample.Parse(benchsupport::readText(source / kSampleFolder / "world.json").c_str());
    const auto& map = sample["map"];
    const int sampleCols = map["cols"].GetInt();
    const int sampleRows = map["rows"].GetInt();
    const auto& hexes = map["hexes"];
    std::string world = benchsupport::worldText(side, side, [&](int col, int row) {
        if (col >= sampleCols || row >= sampleRows)
            return std::string();
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> writer(text);
        hexes[static_cast<rapidjson::SizeType>(row * sampleCols + col)].Accept(writer);
        const std::string object = text.GetString();
        return object.substr(1, object.size() - 2);
    }, "\"hsttc\":14,\"baseterrain\":\"green\"");
    std::ofstream(root / kLargeFolder / "world.json") << world;

    std::string state = benchsupport::readText(source / kSampleFolder / "state.json");
    const std::string original = std::string("\"") + kSampleFolder;
    for (size_t at = state.find(original); at != std::string::npos; at = state.find(original, at + 1))
        state.replace(at + 1, std::string(kSampleFolder).size(), kLargeFolder);
    std::ofstream(root / kLargeScenario) << state;
    fs::copy_file(source / kSampleFolder / "main.script", root / kLargeFolder / "main.script");
    setenv("VANDREL_RESOURCE_DIR", (root.string() + "/").c_str(), 1);
}

void BM_LargestMapToFirstStep(benchmark::State& state)
{
    static const bool written = (writeLargestScenario(), true);
    (void)written;
    const std::string logFile = benchsupport::useBenchHome("vandrel-bench-largest-home");
    const long before = peakKiB();
    bool played = true;
    for (auto _ : state) {
        bool started = false;
        auto game = benchsupport::startComputerBattle(kLargeScenario, logFile, [&](bool ok) { started = ok; });
        const uint64_t first = game->speed().stepsRun();
        while (started && game->speed().stepsRun() == first)
            game->frame();
        played = played && started;
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    if (!played)
        state.SkipWithError("the largest map's scenario did not start");
    const long peak = peakKiB();
    state.counters["hexes"] = static_cast<double>(largestSide()) * largestSide();
    state.counters["peakMemory_MB"] = static_cast<double>(peak) / 1024.0;
    state.counters["bytesPerHex"] =
        static_cast<double>(peak - before) * 1024.0 / (static_cast<double>(largestSide()) * largestSide());
}
BENCHMARK(BM_LargestMapToFirstStep)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
