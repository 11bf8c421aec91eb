// The headless battle: the sample scenario composed, started with every side played by the
// computer and seeded, and played from its first step to its end as fast as it goes (target: at
// least 1,500 times faster than game time at 60 steps a second, on one core); and composing the
// game and starting the scenario (part of the 0.2 s from process start to the first step).
#include "components/TurnCounterComponent.h"
#include "core/session/Game.h"
#include "state/TurnCounter.h"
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
    options.seed = 1;
    options.logFilePath = (home.parent_path() / "Library" / "bench-gamelog.json").string();
    auto game = std::make_unique<core::Game>(options);
    game->config().setInt("game-speed", 1);
    // As `vandrel --all-computer hard --seed 1`: every side, the scenario's own computer side
    // included, plays hard.
    game->players().toggleAITest(2);
    game->players().setSideLevels({2});
    game->session().startGame(kScenario, "", state::StartOptions(), nullptr);
    return game;
}

bool battleOver(core::Game& game)
{
    const auto* counter = state::turnCounter(game.entities());
    return counter == nullptr || counter->stage == components::TurnCounterStage::Over;
}

// One whole battle per iteration; composing and starting it is left out of the time.
void BM_WholeBattle(benchmark::State& state)
{
    double steps = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = startBattle();
        const uint64_t first = game->speed().stepsRun();
        state.ResumeTiming();
        while (!battleOver(*game) && game->speed().stepsRun() - first < 200000)
            game->frame();
        steps += static_cast<double>(game->speed().stepsRun() - first);
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    state.counters["stepsPerBattle"] = steps / static_cast<double>(state.iterations());
    // Game seconds (60 steps each) per wall second.
    state.counters["timesGameTime"] = benchmark::Counter(steps / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeBattle)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ComposeAndStartScenario(benchmark::State& state)
{
    for (auto _ : state) {
        auto game = startBattle();
        benchmark::DoNotOptimize(game->stateHash());
    }
}
BENCHMARK(BM_ComposeAndStartScenario)->Unit(benchmark::kMillisecond);

} // namespace
