// The headless battle: the sample scenario composed, started with every side played by the
// computer and seeded, and played from its first step to its end as fast as it goes (target: at
// least 1,500 times faster than game time at 60 steps a second, on one core); and composing the
// game and starting the scenario (part of the 0.2 s from process start to the first step).
// The same battle with 20,000 remnants that all fade out at once early on: removing them one by
// one must cost at most 20 times the plain battle.
// And larger battles generated from the sample: Quatre Bras tiled one by one, two by two and three
// by two (copies of its map and units side by side, a script that ends on the turn limit), with
// the computer's share of the battle, its worst side-turn and its thinking per unit, so that the
// thinking's cost is seen against the battle's size.
#include "ai/ComputerVersions.h"
#include "components/AllegianceComponent.h"
#include "components/PositionComponent.h"
#include "components/RemnantComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/session/ComputerPlayers.h"
#include "core/session/Game.h"
#include "state/EntityManager.h"
#include "support/ComputerBattle.h"
#include "support/SideBySide.h"
#include "state/TurnCounter.h"
#include "staticmodel/HexMetrics.h"
#include "utils/Log.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/writer.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kScenario = "data/data-packs/core/scenarios/standard/quatre-bras/state.json";

std::unique_ptr<core::Game> startBattle(const std::string& scenario = kScenario)
{
    setenv("VANDREL_RESOURCE_DIR", VANDREL_SOURCE_DIR, 0);
    return benchsupport::startComputerBattle(scenario, benchsupport::useBenchHome("vandrel-bench-battle"));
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

// ---- The tiled battle ----

const char* const kSampleFolder = "data/data-packs/core/scenarios/standard/quatre-bras/";

// Ends the tiled battle after the sample's eight game turns, whatever else happens, won by the
// side with more units left over all the tiles (the Coalition's are 10 to 22 in each tile, the
// Empire's 40 to 52, tile k's ids 100 k above the first tile's; the Coalition, holding, wins a
// tie), so that the winner tells how the sides fought.
std::string tiledScript(int tiles)
{
    const auto left = [&](int first, int last) {
        std::string sum;
        for (int k = 0; k < tiles; ++k) {
            for (int id = first; id <= last; ++id)
                sum += (sum.empty() ? "" : " + ") + std::string("entityExists(") + std::to_string(id + 100 * k) + ")";
        }
        return sum;
    };
    return "trigger(\"TurnLimit\", EndGameTurn) {\n"
           "    conditions = { return gameTurn() >= 8; }\n"
           "    actions = {\n"
           "        if (" + left(40, 52) + " > " + left(10, 22) + ") {\n"
           "            setObjectiveState(80, 2);\n"
           "            setObjectiveState(81, 1);\n"
           "            victory(2);\n"
           "        } else {\n"
           "            setObjectiveState(80, 1);\n"
           "            setObjectiveState(81, 2);\n"
           "            victory(1);\n"
           "        }\n"
           "    }\n"
           "}\n";
}

void writeJson(const std::filesystem::path& path, const rapidjson::Document& document)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    std::ofstream(path) << buffer.GetString();
}

// A point [x, y, ...] moved by (dx, dy).
void shiftPoint(rapidjson::Value& point, double dx, double dy)
{
    point[0].SetDouble(point[0].GetDouble() + dx);
    point[1].SetDouble(point[1].GetDouble() + dy);
}

struct Tiling {
    int across = 1; // tiles
    int down = 1;
    int cols = 0;   // of one tile
    int rows = 0;
    int tiles() const { return across * down; }
    // The offset of tile `k`'s centres: whole tiles keep the rows' half-column shift.
    double dx(int k) const { return (k % across) * cols * static_cast<double>(staticmodel::kHexWidth); }
    double dy(int k) const { return (k / across) * rows; }
    int hexIndex(int k, int index) const
    {
        const int col = index % cols + (k % across) * cols;
        const int row = index / cols + (k / across) * rows;
        return row * cols * across + col;
    }
};

// The sample's map repeated: its hexes, static items and areas in every tile (deployment points
// stay in the first).
Tiling tileWorld(rapidjson::Document& world, int across, int down)
{
    auto& alloc = world.GetAllocator();
    rapidjson::Value& map = world["map"];
    Tiling tiling{across, down, map["cols"].GetInt(), map["rows"].GetInt()};
    const rapidjson::Value hexes(map["hexes"], alloc);
    rapidjson::Value tiled(rapidjson::kArrayType);
    for (int row = 0; row < tiling.rows * down; ++row) {
        for (int col = 0; col < tiling.cols * across; ++col)
            tiled.PushBack(rapidjson::Value(hexes[(row % tiling.rows) * tiling.cols + col % tiling.cols], alloc), alloc);
    }
    map["hexes"] = tiled;
    map["cols"] = tiling.cols * across;
    map["rows"] = tiling.rows * down;
    const rapidjson::Value items(world["staticitems"], alloc);
    world["staticitems"].Clear();
    for (int k = 0; k < tiling.tiles(); ++k) {
        for (const auto& item : items.GetArray()) {
            rapidjson::Value copy(item, alloc);
            shiftPoint(copy["pos"], tiling.dx(k), tiling.dy(k));
            world["staticitems"].PushBack(copy, alloc);
        }
    }
    for (auto& area : world["areas"].GetObject()) {
        const rapidjson::Value first(area.value, alloc);
        area.value.Clear();
        for (int k = 0; k < tiling.tiles(); ++k) {
            for (const auto& index : first.GetArray())
                area.value.PushBack(tiling.hexIndex(k, index.GetInt()), alloc);
        }
    }
    return tiling;
}

// The sample's units and control point in every tile, under ids a hundred apart per tile; the
// sides, the turn counter, cameras and objectives once. Returns the number of units.
int tileEntities(rapidjson::Document& scenario, const Tiling& tiling)
{
    auto& alloc = scenario.GetAllocator();
    const rapidjson::Value entities(scenario["entities"], alloc);
    for (int k = 1; k < tiling.tiles(); ++k) {
        for (rapidjson::SizeType i = 0; i + 1 < entities.Size(); ++i) {
            if (!entities[i].IsUint() || !entities[i + 1].IsObject())
                continue;
            const rapidjson::Value& entity = entities[i + 1];
            if (!entity.HasMember("blueprint") && !entity.HasMember("ControlPoint"))
                continue;
            rapidjson::Value copy(entity, alloc);
            shiftPoint(copy["Position"], tiling.dx(k), tiling.dy(k));
            scenario["entities"].PushBack(entities[i].GetUint() + 100 * static_cast<unsigned>(k), alloc);
            scenario["entities"].PushBack(copy, alloc);
        }
    }
    int units = 0;
    for (const auto& entity : scenario["entities"].GetArray())
        units += entity.IsObject() && entity.HasMember("blueprint") ? 1 : 0;
    return units;
}

// The tiled scenario's path under the resource folder.
std::string tiledScenario(int across, int down)
{
    return "data/bench-tiled/quatre-bras-" + std::to_string(across) + "x" + std::to_string(down) + "/state.json";
}

// Writes the tiled scenario into a resource folder of links to the game's own files and points the
// game there (a folder of its own for each tiling, left in place, so that the program can play it:
// VANDREL_RESOURCE_DIR=/tmp/vandrel-bench-tiled-3x2 vandrel --startlocal
// data/bench-tiled/quatre-bras-3x2/state.json). Returns the number of units.
int writeTiledScenario(int across, int down)
{
    namespace fs = std::filesystem;
    const fs::path source = benchsupport::gameResources();
    const std::string size = std::to_string(across) + "x" + std::to_string(down);
    const fs::path root = benchsupport::linkedResourceFolder("vandrel-bench-tiled-" + size);
    const fs::path scenarioPath = tiledScenario(across, down);
    const fs::path folder = root / scenarioPath.parent_path();
    fs::create_directories(folder);

    rapidjson::Document world;
    world.Parse(benchsupport::readText(source / kSampleFolder / "world.json").c_str());
    rapidjson::Document scenario;
    scenario.Parse(benchsupport::readText(source / kSampleFolder / "state.json").c_str());
    const Tiling tiling = tileWorld(world, across, down);
    const int units = tileEntities(scenario, tiling);
    scenario["originalstate"].SetString(scenarioPath.string().c_str(), scenario.GetAllocator());
    scenario["title"].SetString(("Quatre Bras, tiled " + size).c_str(), scenario.GetAllocator());
    writeJson(folder / "world.json", world);
    writeJson(root / scenarioPath, scenario);
    std::ofstream(folder / "main.script") << tiledScript(tiling.tiles());
    setenv("VANDREL_RESOURCE_DIR", (root.string() + "/").c_str(), 1);
    return units;
}

// The tiled battle (range(0) tiles across, range(1) down; with range(2) set, both computers bring
// their units towards the enemy the earlier way, for comparison) from its first step to its end. Beside
// the time: the computer players' share of it (target at most 40 %), the longest a side thought
// in one side-turn (target at most 25 ms at 3 x 2) and the thinking per unit per side-turn (at
// 156 units, 3 x 2, at most 1.3 times that at the sample's 26, 1 x 1), all by the wall clock the
// game keeps for the computer players.
void BM_TiledBattle(benchmark::State& state)
{
    const int across = static_cast<int>(state.range(0));
    const int down = static_cast<int>(state.range(1));
    const char* resources = std::getenv("VANDREL_RESOURCE_DIR");
    const std::string before = resources != nullptr ? resources : "";
    const int units = writeTiledScenario(across, down);
    ai::setEarlierApproachSides(std::vector<bool>(2, state.range(2) != 0));
    double steps = 0.0;
    double battleMs = 0.0;
    double thinkingMs = 0.0;
    double sideTurns = 0.0;
    double worstMs = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = startBattle(tiledScenario(across, down));
        const uint64_t first = game->speed().stepsRun();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        while (!battleOver(*game) && game->speed().stepsRun() - first < 200000)
            game->frame();
        battleMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        steps += static_cast<double>(game->speed().stepsRun() - first);
        state.PauseTiming();
        // The final state names the battle played: a change that alters the computer's choices
        // shows here.
        char hash[17];
        std::snprintf(hash, sizeof(hash), "%016llx", static_cast<unsigned long long>(game->stateHash()));
        state.SetLabel(std::string("final state hash ") + hash);
        if (const core::ThinkingTimes* thinking = game->thinkingTimes()) {
            for (const auto& [side, figures] : thinking->figures()) {
                thinkingMs += figures.meanMs * figures.sideTurns;
                sideTurns += figures.sideTurns;
                worstMs = std::max(worstMs, figures.worstMs);
            }
        }
        game.reset();
        state.ResumeTiming();
    }
    ai::setEarlierApproachSides({});
    if (before.empty())
        unsetenv("VANDREL_RESOURCE_DIR");
    else
        setenv("VANDREL_RESOURCE_DIR", before.c_str(), 1);
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["units"] = units;
    state.counters["stepsPerBattle"] = steps / iterations;
    state.counters["thinkingPercent"] = battleMs > 0.0 ? 100.0 * thinkingMs / battleMs : 0.0;
    state.counters["worstSideTurn_ms"] = worstMs;
    // Each side thinks for its own units, half of them.
    state.counters["thinkingPerUnitPerSideTurn_us"] =
        sideTurns > 0.0 ? 1000.0 * thinkingMs / sideTurns / (units / 2.0) : 0.0;
    state.counters["timesGameTime"] = benchmark::Counter(steps / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TiledBattle)
    ->ArgNames({"across", "down", "earlier"})
    ->Args({1, 1, 0})
    ->Args({2, 2, 0})
    ->Args({3, 2, 0})
    ->Args({1, 1, 1})
    ->Args({3, 2, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
