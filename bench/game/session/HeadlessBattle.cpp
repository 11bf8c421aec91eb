// The headless battle: the sample scenario composed, started with every side played by the
// computer and seeded, and played from its first step to its end as fast as it goes (target: at
// least 1,500 times faster than game time at 60 steps a second, on one core); and composing the
// game and starting the scenario (part of the 0.2 s from process start to the first step).
// The same battle with 20,000 remnants that all fade out at once early on: removing them one by
// one must cost at most 20 times the plain battle.
#include "components/AllegianceComponent.h"
#include "components/PositionComponent.h"
#include "components/RemnantComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/session/Game.h"
#include "state/EntityManager.h"
#include "support/SideBySide.h"
#include "state/TurnCounter.h"
#include "utils/Log.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

// `count` remnants spread over the hexes the units stand on, each a few steps from its end.
void addRemnants(core::Game& game, int64_t count)
{
    state::EntityManager& entities = game.entities();
    std::vector<ax::Vec3> places;
    for (const auto& [id, component] : entities.componentsOfType(components::ComponentType::Position))
        places.push_back(static_cast<const components::PositionComponent&>(*component).position);
    std::sort(places.begin(), places.end(), [](const ax::Vec3& a, const ax::Vec3& b) {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    });
    for (int64_t i = 0; i < count && !places.empty(); ++i) {
        const uint32_t id = entities.createEntity(true);
        auto position = std::make_unique<components::PositionComponent>();
        position->position = places[static_cast<size_t>(i) % places.size()];
        entities.addComponent(std::move(position), id);
        auto allegiance = std::make_unique<components::AllegianceComponent>();
        allegiance->side = 1 + static_cast<uint32_t>(i % 2);
        entities.addComponent(std::move(allegiance), id);
        auto remnant = std::make_unique<components::RemnantComponent>();
        remnant->countdown = -18.6f; // fading, gone after a few dozen steps
        entities.addComponent(std::move(remnant), id);
    }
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

// The battle's CPU time from its first step to its end (composing and starting left out), with
// `remnants` added before the first step.
double battleMilliseconds(int64_t remnants)
{
    auto game = startBattle();
    addRemnants(*game, remnants);
#if defined(VANDREL_ADDRESS_SANITIZER)
    // The sanitizer build's smoke run only needs the remnants gone, a few dozen steps in.
    constexpr uint64_t kStepLimit = 300;
#else
    constexpr uint64_t kStepLimit = 200000;
#endif
    const uint64_t first = game->speed().stepsRun();
    const double start = benchsupport::threadCpuMilliseconds();
    while (!battleOver(*game) && game->speed().stepsRun() - first < kStepLimit)
        game->frame();
    return benchsupport::threadCpuMilliseconds() - start;
}

// The same battle with 20,000 remnants and without, in turn in every iteration: removing the
// remnants one by one goes through the position index each time.
void BM_BattleWith20000RemnantsBesidePlain(benchmark::State& state)
{
    double remnants = 0.0;
    double plain = 0.0;
    for (auto _ : state) {
        remnants += battleMilliseconds(20000);
        plain += battleMilliseconds(0);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["remnants_ms"] = remnants / iterations;
    state.counters["plain_ms"] = plain / iterations;
    state.counters["ratio"] = remnants / plain;
}
BENCHMARK(BM_BattleWith20000RemnantsBesidePlain)->Unit(benchmark::kMillisecond)->MinTime(benchsupport::steadyMinTime(2.0));

void BM_ComposeAndStartScenario(benchmark::State& state)
{
    for (auto _ : state) {
        auto game = startBattle();
        benchmark::DoNotOptimize(game->stateHash());
    }
}
BENCHMARK(BM_ComposeAndStartScenario)->Unit(benchmark::kMillisecond);

} // namespace
