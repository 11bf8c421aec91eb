// The army deployer and the computer's army choice: 200 units deployed on a 100 x 100 map
// (target: at most 20 ms), and the computer's choice among 40 groups (target: at most 0.2 ms).
// The map is a generated scenario in a private copy of the data folder whose other entries link
// to the sample mod.
#include "armies/ArmyFiles.h"
#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"
#include "armies/Deployer.h"
#include "components/TurnCounterComponent.h"
#include "core/session/Game.h"
#include "support/SourceTree.h"
#include "utils/Log.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// The world text below spells out cols and rows as 100 and the second area as rows 85 to 99, so a
// change here must be made there too.
constexpr int kSize = 100;

void writeText(const std::filesystem::path& path, const std::string& text)
{
    // A stream does not create missing folders, so the parents come first. The stream is a
    // temporary: the file is flushed and closed when the statement ends, before anything reads it.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

std::string hexList(int fromRow, int toRow)
{
    // Both rows are included, and a hex's number is row * 100 + col: rows 0 to 14 give 0 to 1499,
    // rows 85 to 99 give 8500 to 9999.
    std::string list;
    for (int row = fromRow; row <= toRow; ++row)
        for (int col = 0; col < kSize; ++col)
            list += (list.empty() ? "" : ",") + std::to_string(row * kSize + col);
    return "[" + list + "]";
}

// A resource root whose data/ links every entry of the sample mod and adds the generated
// scenario, the 200-unit entity group and the specifications the benchmarks use.
std::string makeRoot()
{
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "vandrel-bench-armies";
    // The path is the same on every run, so what an earlier run left is removed first. The removal
    // deletes the links themselves and does not follow them into the sample mod.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "data");
    // The two folders left out are the ones this function writes into. Were they linked, the
    // generated files would land in the sample mod itself.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VANDREL_SOURCE_DIR) + "data"))
        if (entry.path().filename() != "entitygroups" && entry.path().filename() != "armyspecs")
            std::filesystem::create_directory_symlink(entry.path(), root / "data" / entry.path().filename());

    std::string hexes;
    for (int i = 0; i < kSize * kSize; ++i)
        hexes += i ? ",{}" : "{}";
    const std::filesystem::path scenario = root / "data" / "bench" / "wide";
    // Each area holds 15 * 100 = 1,500 hexes, over seven for each of the 200 units.
    writeText(scenario / "world.json", "{\"map\":{\"cols\":100,\"rows\":100,\"hsttc\":14,\"baseterrain\":\"green\",\"hexes\":[" +
        hexes + "]},\"areas\":{\"deploy1-main\":" + hexList(0, 14) + ",\"deploy2-main\":" + hexList(85, 99) + "}}");
    writeText(scenario / "main.script", "trigger(\"End\", EndGameTurn) {\n conditions = { return gameTurn() >= 2; }\n"
        " actions = { victory(1); }\n}\n");
    // The originalstate entry repeats this file's own path relative to the root, the same one the
    // benchmark passes to startGame; move the scenario and both must follow.
    writeText(scenario / "state.json", "{\"title\":\"Wide\",\"world\":\"world.json\",\"script\":\"main.script\","
        "\"originalstate\":\"data/bench/wide/state.json\",\"entities\":[1,{\"Side\":{\"code\":\"gb\",\"al\":\"A\"}},"
        "2,{\"Side\":{\"code\":\"fr\",\"al\":\"B\"}},{\"TurnCounter\":{\"gt\":1,\"ps\":1,\"fs\":1},"
        "\"BehaviourTree\":{\"t\":\"turn-counter\"}},{\"ScriptUI\":{}},"
        "{\"ActionPoints\":{\"i\":6,\"s\":1},\"Allegiance\":{\"s\":1}},{\"ActionPoints\":{\"i\":6,\"s\":2},\"Allegiance\":{\"s\":2}}]}");

    // Units take these in turn by i % 4, which makes 50 of each.
    const char* const blueprints[] = {"gb-line-infantry", "gb-rifles", "gb-light-dragoons", "gb-foot-artillery"};
    std::string units;
    for (int i = 0; i < 200; ++i)
        units += std::string(i ? ",\n" : "") + "{\"blueprint\":\"" + blueprints[i % 4] +
            "\",\"Position\":[0,0,0],\"Facing\":[0,1],\"VictoryPoints\":{\"v\":10,\"ap\":1}}";
    writeText(root / "data" / "entitygroups" / "two-hundred.json", "{\"entities\":[\n" + units + "\n]}");
    // These ten files, p1 to p10, hold one unit each and differ only in its points. The forty
    // leaves below name them by file name without the extension.
    for (int points = 1; points <= 10; ++points)
        writeText(root / "data" / "entitygroups" / ("p" + std::to_string(points) + ".json"),
            "{\"entities\":[{\"blueprint\":\"gb-rifles\",\"Position\":[0,0,0],\"Facing\":[0,1],\"VictoryPoints\":{\"ap\":" +
                std::to_string(points) + "}}]}");
    writeText(root / "data" / "armyspecs" / "bench" / "wide.json", "{\"army\":{\"title\":\"Wide\",\"side\":\"gb\",\"groups\":["
        "{\"name\":\"All\",\"entities\":\"two-hundred\",\"deploymentArea\":\"main\",\"nonOptional\":true}]}}");
    // Forty leaves in nested groups, every fourth one starting a chain of two, points 1 to 10.
    std::string leaves;
    // Leaf i uses file p(i % 10 + 1), so each value from 1 to 10 occurs four times and all leaves
    // together come to 220. Ten leaves have orNext (0, 4, up to 36) and six have nonOptional (0,
    // 7, up to 35); leaves 0 and 28 have both.
    for (int i = 0; i < 40; ++i) {
        leaves += std::string(i ? "," : "") + "{\"name\":\"G" + std::to_string(i) + "\",\"entities\":\"p" +
            std::to_string(i % 10 + 1) + "\"" +
            (i % 4 == 0 ? ",\"orNext\":true" : "") + (i % 7 == 0 ? ",\"nonOptional\":true" : "") + "}";
    }
    writeText(root / "data" / "armyspecs" / "bench" / "forty.json", "{\"army\":{\"title\":\"Forty\",\"side\":\"gb\",\"groups\":["
        "{\"name\":\"Top\",\"groups\":[" + leaves + "]}]}}");
    // The trailing slash matters to users that put a relative path straight after the root.
    return root.string() + "/";
}

struct Bench {
    Bench()
    {
        // The library may call a benchmark function several times while it settles the iteration
        // count, and each call makes a Bench. The static builds the folder once per process and
        // keeps a later Bench from wiping it.
        static const std::string root = makeRoot();
        // Both folder variables are set before the Game is constructed, so they are in place for
        // whatever it reads while starting up.
        setenv("VANDREL_RESOURCE_DIR", root.c_str(), 1);
        const std::string documents = benchsupport::scratchFolder("vandrel-bench-armies-home");
        setenv("VANDREL_DOCUMENTS_DIR", documents.c_str(), 1);
        // Only errors are logged, which keeps lesser messages from adding to the measured time.
        logger_setLevel(LOGGER_ERROR);
        core::GameOptions options;
        options.seed = 1;
        options.settingsFolder = documents;
        options.logFilePath = documents + "gamelog.json";
        game = std::make_unique<core::Game>(options);
    }
    std::unique_ptr<core::Game> game;
};

void BM_Deploy200UnitsOn100x100(benchmark::State& state)
{
    Bench bench;
    core::Game& game = *bench.game;
    bool started = false;
    // The result is checked right after this call, so the callback has to run before startGame
    // returns; a later answer would count as a failure to load.
    game.session().startGame("data/bench/wide/state.json", "", state::StartOptions(), [&](bool ok) { started = ok; });
    const armies::ArmySpec* spec = game.armySpecs().getSpec("bench/wide");
    if (!started || spec == nullptr) {
        state.SkipWithError("the wide scenario or its army did not load");
        return;
    }
    const armies::ArmySpecChoice choice("wide", *spec, 1000, nullptr);
    size_t units = 0;
    for (auto _ : state) {
        // This list is taken with the clock running, so its cost is part of the result. The
        // cleanup below needs it to tell new units from old, and its binary search needs it
        // sorted.
        const std::vector<uint32_t> before = game.entities().sortedIds();
        game.deployer().deploy(choice, 1);
        state.PauseTiming();
        const std::vector<uint32_t> after = game.entities().sortedIds();
        units = after.size() - before.size();
        // Removing what this pass added returns the map to its starting state; otherwise each
        // deployment would meet 200 more units than the one before.
        for (const uint32_t id : after)
            if (!std::binary_search(before.begin(), before.end(), id))
                game.entities().destroyEntity(id, 0);
        // The units were destroyed directly through the entity manager, so the positions are
        // marked out of date before the next deployment uses them.
        game.positions().markDirty();
        state.ResumeTiming();
    }
    // This is the number added by the last pass. Anything but 200 means the time is not that of
    // the full army.
    state.counters["units"] = static_cast<double>(units);
}
BENCHMARK(BM_Deploy200UnitsOn100x100)->Unit(benchmark::kMillisecond);

void BM_MakeAIChoice40Leaves(benchmark::State& state)
{
    Bench bench;
    const armies::ArmySpec* spec = bench.game->armySpecs().getSpec("bench/forty");
    // The count expected is that of the 40 leaves, without the Top group around them.
    if (spec == nullptr || spec->groupCount() != 40) {
        state.SkipWithError("the forty-group spec did not load");
        return;
    }
    // The generator lives outside the loop, so passes draw on from one sequence and the time
    // averages over many choices. The fixed seed starts that sequence at the same place each time.
    armies::ArmyRandom random(1);
    int32_t points = 0;
    for (auto _ : state) {
        // The limit of 100 is under half of the 220 points on offer, so the whole army cannot fit.
        const auto choice = armies::makeAIChoice(*spec, 100, nullptr, random);
        points = choice->points();
        benchmark::DoNotOptimize(points);
    }
    // Only the last choice's points are shown, so the figure can change with the number of passes.
    state.counters["points"] = points;
}
BENCHMARK(BM_MakeAIChoice40Leaves)->Unit(benchmark::kMicrosecond);

} // namespace
