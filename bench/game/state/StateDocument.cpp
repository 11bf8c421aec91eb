// A 2,000-entity state document: loading it (state-only, over the running scenario's World) side
// by side with RapidJSON's parse of the same text into a document, saving it side by side with
// RapidJSON's writing of that document, all on memory the process already holds (see
// support/WarmMemory.h). Targets: load <= 2 x parse, save <= 2 x write. The sample mod and
// blueprints come from the source tree.
#include "../../../tests/game/state/GameStateHarness.h"
#include "utils/Log.h"
#include "support/SideBySide.h"
#include "support/SourceTree.h"
#include "support/WarmMemory.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Times loading and saving a state document against RapidJSON parsing and writing the same text.
// The fixture loads a generated document once as a scenario start, keeps the World that this
// yields, and saves the state again; that saved text is the input of every benchmark here. All of
// them share the one fixture and its entity store, so each that loads or saves first brings the
// store into the state it needs and none relies on the order they run in. This constant is
// initialised for the effect of the call, ahead of the measurements.
const bool warmMemory = benchsupport::keepFreedMemory();

const char* const kStatePath = "data/data-packs/core/scenarios/standard/quatre-bras/state.json";
constexpr int kEntities = 2000;

// Units of the sample blueprints spread over the map, each with the components a save
// typically holds beside its blueprint: where it stands, where it faces, its action points and
// its link to the formation it belongs to.
std::string makeDocument()
{
    const char* blueprints[] = {"gb-line-infantry", "gb-rifles", "fr-cuirassiers", "fr-foot-artillery"};
    std::string text = std::string("{\"originalstate\":\"") + kStatePath +
        "\",\"world\":\"world.json\",\"script\":\"main.script\",\"aiSides\":[2],\"netSides\":{},\"entities\":["
        "1,{\"Side\":{\"code\":\"gb\",\"al\":\"Coalition\"}},2,{\"Side\":{\"code\":\"fr\",\"al\":\"Empire\"}},"
        "{\"TurnCounter\":{\"gt\":1,\"ps\":1,\"fs\":1}},{\"ScriptUI\":{\"ui\":{},\"var\":{}}}";
    // Unit 61 is a "gb-rifles" (61 % 4 = 1) at column 1, row 2, with "s" 2, "p" 5 and parent link
    // 6. Places repeat after 30 x 20 = 600 units, and ten units in a row share a parent link. Each
    // unit can open with a comma because the fixed entries above come before it in the array.
    for (int i = 0; i < kEntities; ++i) {
        const float x = static_cast<float>(i % 30) * 1.1547005f;
        const float y = static_cast<float>((i / 30) % 20);
        text += std::string(",{\"blueprint\":\"") + blueprints[i % 4] + "\",\"Position\":[" +
            std::to_string(x) + "," + std::to_string(y) + ",0.25],\"Facing\":[0.5,-0.8660254],\"ActionPoints\":{\"s\":" +
            std::to_string(1 + i % 2) + ",\"p\":" + std::to_string(i % 7) + "},\"ParentLink\":" + std::to_string(i / 10) + "}";
    }
    text += "],\"spawnable\":{},\"replay\":{}}";
    return text;
}

struct Fixture {
    Fixture()
        : folder(makeFolder())
        , game(folder)
        , document(makeDocument())
    {
        logger_setLevel(LOGGER_WARNING);
        // There is no benchmark state to report to while the fixture is built, so a failed load
        // ends the process.
        if (!game.loadText(document, state::StateLoadMode::ScenarioStart))
            std::abort();
        // Ownership of the World passes to the fixture while the harness gets a plain pointer to
        // it, so the World has to stay alive through all later state-only loads.
        world = game.builder.takeWorld();
        game.runningWorld = world.get();
        game.runningStatePath = kStatePath;
        // Saving gives the text in the writer's own form. The benchmarks read this one and not the
        // generated document, so both sides work on identical bytes.
        saved = game.writer.documentText(kStatePath, "world.json", "main.script");
    }
    static std::string makeFolder()
    {
        return benchsupport::useSourceTree("vandrel-bench-state");
    }

    // Members are initialised in the order declared here, and game is constructed from folder, so
    // folder has to stay ahead of it.
    std::string folder;
    vdl::test::GameStateHarness game;
    std::string document;
    std::string saved;
    std::unique_ptr<staticmodel::World> world;
};

Fixture& fixture()
{
    // Built on the first call, whichever benchmark makes it. The calls stand before the timed
    // loops, so this costly set-up stays out of the figures.
    static Fixture instance;
    return instance;
}

void BM_LoadState(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        // Emptying the store is timed too, as part of replacing one state with another.
        f.game.entities.clear();
        f.game.spawnables.clear();
        if (!f.game.loadText(f.saved, state::StateLoadMode::StateOnly))
            state.SkipWithError("load failed");
    }
    // The four plain benchmarks all count the length of the saved text, which makes their bytes
    // per second directly comparable.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.saved.size()));
}
BENCHMARK(BM_LoadState)->Unit(benchmark::kMillisecond);

void BM_RapidJsonParse(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        // A new document per pass means its allocations and their release are timed. This form of
        // Parse leaves its input unchanged, so the shared text can be read again.
        rapidjson::Document document;
        document.Parse(f.saved.c_str(), f.saved.size());
        benchmark::DoNotOptimize(document.HasParseError());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.saved.size()));
}
BENCHMARK(BM_RapidJsonParse)->Unit(benchmark::kMillisecond);

void BM_SaveState(benchmark::State& state)
{
    Fixture& f = fixture();
    // The load benchmarks may have left any state behind, or not have run at all, so the store is
    // filled afresh before timing.
    f.game.entities.clear();
    f.game.loadText(f.saved, state::StateLoadMode::StateOnly);
    for (auto _ : state) {
        std::string text = f.game.writer.documentText(kStatePath, "world.json", "main.script");
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.saved.size()));
}
BENCHMARK(BM_SaveState)->Unit(benchmark::kMillisecond);

void BM_RapidJsonWrite(benchmark::State& state)
{
    Fixture& f = fixture();
    rapidjson::Document document;
    document.Parse(f.saved.c_str(), f.saved.size());
    for (auto _ : state) {
        // The buffer starts empty in each pass, so its growth is timed, just as the string is
        // built anew in the save benchmark.
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetString());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.saved.size()));
}
BENCHMARK(BM_RapidJsonWrite)->Unit(benchmark::kMillisecond);

void BM_SaveBesideRapidJsonWrite(benchmark::State& state)
{
    Fixture& f = fixture();
    f.game.entities.clear();
    f.game.loadText(f.saved, state::StateLoadMode::StateOnly);
    rapidjson::Document document;
    document.Parse(f.saved.c_str(), f.saved.size());
    benchsupport::sideBySide(state,
        {{"ours",
             [&] {
                 std::string text = f.game.writer.documentText(kStatePath, "world.json", "main.script");
                 benchmark::DoNotOptimize(text.data());
             }},
            {"rapidjson", [&] {
                 rapidjson::StringBuffer buffer;
                 rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
                 document.Accept(writer);
                 benchmark::DoNotOptimize(buffer.GetString());
             }}});
}
BENCHMARK(BM_SaveBesideRapidJsonWrite)->Unit(benchmark::kMillisecond)->MinTime(benchsupport::steadyMinTime(3.0));

void BM_LoadBesideRapidJsonParse(benchmark::State& state)
{
    Fixture& f = fixture();
    benchsupport::sideBySide(state,
        {{"ours",
             [&] {
                 f.game.entities.clear();
                 f.game.spawnables.clear();
                 // A failed load stops the whole process here, where BM_LoadState marks its run
                 // with an error.
                 if (!f.game.loadText(f.saved, state::StateLoadMode::StateOnly))
                     std::abort();
             }},
            {"rapidjson", [&] {
                 rapidjson::Document document;
                 document.Parse(f.saved.c_str(), f.saved.size());
                 benchmark::DoNotOptimize(document.HasParseError());
             }}});
}
BENCHMARK(BM_LoadBesideRapidJsonParse)->Unit(benchmark::kMillisecond)->MinTime(benchsupport::steadyMinTime(3.0));

} // namespace
