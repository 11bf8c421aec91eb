// The headless battle: the sample scenario composed, started with every side played by the
// computer and seeded, and played from its first step to its end as fast as it goes (target: at
// least 1,500 times faster than game time at 60 steps a second, on one core); and composing the
// game and starting the scenario (part of the 0.2 s from process start to the first step).
// The same battle with 20,000 remnants that all fade out at once early on: removing them one by
// one must cost at most 20 times the plain battle.
// And a larger battle generated from the sample: Quatre Bras tiled two by two (copies of its map
// and units side by side, a script that ends on the turn limit), with the computer's share of the
// battle and its worst side-turn, so that the thinking's cost is seen to grow with the battle.
#include "components/AllegianceComponent.h"
#include "components/PositionComponent.h"
#include "components/RemnantComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/session/ComputerPlayers.h"
#include "core/session/Game.h"
#include "state/EntityManager.h"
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

std::unique_ptr<core::Game> startBattle(const char* scenario = kScenario)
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
    game->session().startGame(scenario, "", state::StartOptions(), nullptr);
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

// ---- The tiled battle ----

const char* const kSampleFolder = "data/data-packs/core/scenarios/standard/quatre-bras/";
const char* const kTiledFolder = "data/bench-tiled/quatre-bras-2x2/";
const char* const kTiledScenario = "data/bench-tiled/quatre-bras-2x2/state.json";
constexpr int kTilesAcross = 2;
constexpr int kTilesDown = 2;

// Ends the tiled battle after the sample's eight game turns, whatever else happens.
const char* const kTiledScript = R"(trigger("TurnLimit", EndGameTurn) {
    conditions = { return gameTurn() >= 8; }
    actions = {
        setObjectiveState(80, 1);
        setObjectiveState(81, 2);
        victory(1);
    }
}
)";

std::string readText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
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
    int cols = 0;
    int rows = 0;
    // The offset of tile `k`'s centres: whole tiles keep the rows' half-column shift.
    double dx(int k) const { return (k % kTilesAcross) * cols * static_cast<double>(staticmodel::kHexWidth); }
    double dy(int k) const { return (k / kTilesAcross) * rows; }
    int hexIndex(int k, int index) const
    {
        const int col = index % cols + (k % kTilesAcross) * cols;
        const int row = index / cols + (k / kTilesAcross) * rows;
        return row * cols * kTilesAcross + col;
    }
};

// The sample's map repeated: its hexes, static items and areas in every tile (deployment points
// stay in the first).
Tiling tileWorld(rapidjson::Document& world)
{
    auto& alloc = world.GetAllocator();
    rapidjson::Value& map = world["map"];
    Tiling tiling{map["cols"].GetInt(), map["rows"].GetInt()};
    const rapidjson::Value hexes(map["hexes"], alloc);
    rapidjson::Value tiled(rapidjson::kArrayType);
    for (int row = 0; row < tiling.rows * kTilesDown; ++row) {
        for (int col = 0; col < tiling.cols * kTilesAcross; ++col)
            tiled.PushBack(rapidjson::Value(hexes[(row % tiling.rows) * tiling.cols + col % tiling.cols], alloc), alloc);
    }
    map["hexes"] = tiled;
    map["cols"] = tiling.cols * kTilesAcross;
    map["rows"] = tiling.rows * kTilesDown;
    const rapidjson::Value items(world["staticitems"], alloc);
    world["staticitems"].Clear();
    for (int k = 0; k < kTilesAcross * kTilesDown; ++k) {
        for (const auto& item : items.GetArray()) {
            rapidjson::Value copy(item, alloc);
            shiftPoint(copy["pos"], tiling.dx(k), tiling.dy(k));
            world["staticitems"].PushBack(copy, alloc);
        }
    }
    for (auto& area : world["areas"].GetObject()) {
        const rapidjson::Value first(area.value, alloc);
        area.value.Clear();
        for (int k = 0; k < kTilesAcross * kTilesDown; ++k) {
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
    for (int k = 1; k < kTilesAcross * kTilesDown; ++k) {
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

// Writes the tiled scenario into a resource folder of links to the game's own files (a scenario
// must lie under the resource folder's data/) and points the game there. Returns the number of
// units.
int writeTiledScenario()
{
    namespace fs = std::filesystem;
    const char* chosen = std::getenv("VANDREL_RESOURCE_DIR");
    const fs::path source = chosen != nullptr ? chosen : VANDREL_SOURCE_DIR;
    const fs::path root = fs::temp_directory_path() / "vandrel-bench-tiled";
    fs::remove_all(root);
    fs::create_directories(root / kTiledFolder);
    for (const auto& entry : fs::directory_iterator(source)) {
        if (entry.path().filename() != "data")
            fs::create_symlink(entry.path(), root / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(source / "data"))
        fs::create_symlink(entry.path(), root / "data" / entry.path().filename());

    rapidjson::Document world;
    world.Parse(readText(source / kSampleFolder / "world.json").c_str());
    rapidjson::Document scenario;
    scenario.Parse(readText(source / kSampleFolder / "state.json").c_str());
    const Tiling tiling = tileWorld(world);
    const int units = tileEntities(scenario, tiling);
    scenario["originalstate"].SetString(kTiledScenario, scenario.GetAllocator());
    scenario["title"].SetString("Quatre Bras, two by two", scenario.GetAllocator());
    writeJson(root / kTiledFolder / "world.json", world);
    writeJson(root / kTiledScenario, scenario);
    std::ofstream(root / kTiledFolder / "main.script") << kTiledScript;
    setenv("VANDREL_RESOURCE_DIR", (root.string() + "/").c_str(), 1);
    return units;
}

// The tiled battle from its first step to its end. Beside the time: the computer players' share
// of it (target at most 40 %) and the longest a side thought in one side-turn (target at most
// 25 ms), both by the wall clock the game keeps for them.
void BM_TiledBattle2x2(benchmark::State& state)
{
    static const int units = writeTiledScenario();
    double steps = 0.0;
    double battleMs = 0.0;
    double thinkingMs = 0.0;
    double worstMs = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = startBattle(kTiledScenario);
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
                worstMs = std::max(worstMs, figures.worstMs);
            }
        }
        game.reset();
        state.ResumeTiming();
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["units"] = units;
    state.counters["stepsPerBattle"] = steps / iterations;
    state.counters["thinkingPercent"] = battleMs > 0.0 ? 100.0 * thinkingMs / battleMs : 0.0;
    state.counters["worstSideTurn_ms"] = worstMs;
    state.counters["timesGameTime"] = benchmark::Counter(steps / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TiledBattle2x2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
