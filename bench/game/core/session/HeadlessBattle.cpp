// The headless battle: the sample scenario composed, started with every side played by the
// computer, and its simulation steps run as fast as they go (target: at least 1,000 times faster
// than game time at 60 steps a second), and composing the game and starting the scenario (part of
// the 0.2 s from process start to the first step).
#include "components/TurnCounterComponent.h"
#include "core/session/Game.h"
#include "utils/Log.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

const char* const kScenario = "data/data-packs/core/scenarios/standard/quatre-bras/state.json";

std::unique_ptr<core::Game> startBattle()
{
    setenv("VANDREL_RESOURCE_DIR", VANDREL_SOURCE_DIR, 0);
    const auto home = std::filesystem::temp_directory_path() / "vandrel-bench-battle" / "Documents";
    std::filesystem::create_directories(home);
    setenv("VANDREL_DOCUMENTS_DIR", (home.string() + "/").c_str(), 1);
    std::filesystem::create_directories(home.parent_path() / "Library");
    logger_setLevel(LOGGER_ERROR);
    core::GameOptions options;
    options.logFilePath = (home.parent_path() / "Library" / "bench-gamelog.json").string();
    auto game = std::make_unique<core::Game>(options);
    game->config.setInt("game-speed", 1);
    game->session->setDieSeed(1);
    game->players->toggleAITest(2);
    game->session->startGame(kScenario, "", state::StartOptions(), nullptr);
    return game;
}

void BM_HeadlessBattleSteps(benchmark::State& state)
{
    auto game = startBattle();
    const uint64_t first = game->speed->stepsRun();
    for (auto _ : state)
        game->frame();
    const double steps = static_cast<double>(game->speed->stepsRun() - first);
    state.counters["steps"] = benchmark::Counter(steps, benchmark::Counter::kIsRate);
    // Game seconds (60 steps each) per wall second.
    state.counters["timesGameTime"] = benchmark::Counter(steps / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessBattleSteps)->Unit(benchmark::kMicrosecond);

void BM_ComposeAndStartScenario(benchmark::State& state)
{
    for (auto _ : state) {
        auto game = startBattle();
        benchmark::DoNotOptimize(game->stateHash());
    }
}
BENCHMARK(BM_ComposeAndStartScenario)->Unit(benchmark::kMillisecond);

} // namespace
