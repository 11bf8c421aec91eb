// The battle screen's own work on generated battles played by the program: the application launched
// headless as on the device (the sample art and compiled layouts found beside it), then a scenario
// written for the benchmark (open ground, the sample mod's units) started through the session.
//   BM_SelectEntity        a cavalry unit on 60 x 40 hexes with about 100 possible orders selected
//   BM_TapToIssuedOrder    the same unit selected, then a tap on a move hex that issues the move
//   BM_HighlightFacingHexes the facing sectors of a unit on 100 x 100 hexes
//   BM_SelectNextEntity    "selectNextEntity" among 40 units that can act
//   BM_UpdateIdle          the in-game UI's frame update with nothing changing
//   BM_BattleFrame         one whole frame of Quatre Bras at 1024 x 768, scale 1, a unit selected:
//                          input handler, simulation step, in-game UI, drawing and rendering
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AppController.h"
#include "AppDelegate.h"
#include "ProgramWindows.h"
#include "2d/FontAtlasCache.h"
#include "base/Director.h"
#include "components/ActionPointsComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/TurnCounterComponent.h"
#include "gameui/InGameUI.h"
#include "gameui/selection/MapTaps.h"
#include "orders/PossibleOrders.h"
#include "platform/DirectorCaller.h"
#include "platform/FileUtils.h"
#include "platform/linux/appstate/AppState.h"
#include "platform/linux/displaylink/RunLoop.h"
#include "platform/linux/view/Screen.h"
#include "core/session/Game.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "support/SourceTree.h"
#include "utils/Files.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

void runFrames(uint32_t frames)
{
    ax::Director* director = ax::Director::getInstance();
    const uint32_t first = director->getTotalFrames();
    for (uint32_t refreshes = 0; director->getTotalFrames() - first < frames && refreshes < frames * 8; ++refreshes)
        ax::RunLoop::getMain().refresh();
}

// A scenario of `cols` x `rows` open hexes with `perSide` line infantry a side (British in the
// middle rows, French far off) and one British cavalry unit (id 10) in the middle; its files go
// into `folder`.
std::string writeScenario(const std::string& folder, int cols, int rows, int perSide)
{
    std::ostringstream world;
    world << "{\"humanfirst\": true, \"genre\": \"napoleonic\", \"map\": {\"cols\": " << cols << ", \"rows\": " << rows
          << ", \"hsttc\": 14, \"baseterrain\": \"green\", \"hexes\": [";
    for (int i = 0; i < cols * rows; ++i)
        world << (i == 0 ? "{}" : ",{}");
    world << "]}, \"staticitems\": [], \"areas\": {}, \"dep\": [], \"depf\": {}}";
    std::ofstream(folder + "world.json") << world.str();
    std::ifstream script(benchsupport::sourceRoot() + "data/data-packs/core/scenarios/standard/quatre-bras/main.script");
    std::ofstream(folder + "main.script") << script.rdbuf();

    std::ostringstream state;
    state << "{\"title\": \"Bench\", \"world\": \"world.json\", \"script\": \"main.script\", \"aiSides\": [2], "
             "\"entities\": [1, {\"Side\": {\"code\": \"gb\", \"al\": \"Coalition\"}}, "
             "2, {\"Side\": {\"code\": \"fr\", \"al\": \"Empire\", \"aid\": \"Standard\"}}, "
             "{\"TurnCounter\": {\"gt\": 1, \"ps\": 1, \"fs\": 1}, \"BehaviourTree\": {\"t\": \"turn-counter\"}}, "
             "{\"ScriptUI\": {\"ui\": {}, \"var\": {}}}, "
             "{\"ActionPoints\": {\"i\": 60, \"s\": 1}, \"Allegiance\": {\"s\": 1}}, "
             "{\"ActionPoints\": {\"i\": 60, \"s\": 2}, \"Allegiance\": {\"s\": 2}}";
    const float midX = static_cast<float>(cols) * 0.5f;
    const float midY = static_cast<float>(rows) * 0.5f;
    state << ", 10, {\"blueprint\": \"gb-light-dragoons\", \"Position\": [" << midX << ", " << midY
          << ", 0.0], \"Facing\": [0.0, 1.0], \"Allegiance\": {\"s\": 1}}";
    for (int i = 1; i < perSide; ++i) {
        const int col = 1 + (i * 3) % (cols - 2);
        const int row = 1 + (i * 3) / (cols - 2);
        state << ", " << 10 + i << ", {\"blueprint\": \"gb-line-infantry\", \"Position\": [" << col * 1.1547f << ", "
              << row << ", 0.0], \"Facing\": [0.0, 1.0], \"Allegiance\": {\"s\": 1}}";
        state << ", " << 1000 + i << ", {\"blueprint\": \"fr-line-infantry\", \"Position\": [" << col * 1.1547f << ", "
              << rows - 1 - row << ", 0.0], \"Facing\": [0.0, -1.0], \"Allegiance\": {\"s\": 2}}";
    }
    state << "]}";
    std::ofstream(folder + "state.json") << state.str();
    return folder + "state.json";
}

// The program launched headless with a battle of the given size running, the local side to act.
class Program {
public:
    Program()
    {
        // The session plays scenarios under data/ only: the resource folder is a scratch copy of the
        // source tree made of links, whose data/ holds the sample mod's entries and the bench's own.
        const std::string scratch = benchsupport::scratchFolder("vandrel-bench-battle-screen");
        const std::filesystem::path root = std::filesystem::path(scratch) / "resources";
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
        std::filesystem::create_directories(root / "data" / "bench");
        for (const auto& entry : std::filesystem::directory_iterator(benchsupport::sourceRoot())) {
            if (entry.path().filename() != "data")
                std::filesystem::create_directory_symlink(entry.path(), root / entry.path().filename(), ignored);
        }
        for (const auto& entry : std::filesystem::directory_iterator(benchsupport::sourceRoot() + "data"))
            std::filesystem::create_symlink(entry.path(), root / "data" / entry.path().filename(), ignored);
        setenv("VANDREL_RESOURCE_DIR", (root.string() + "/").c_str(), 0);
        folder = root.string() + "/data/bench/";
        benchsupport::useSourceTree("vandrel-bench-battle-screen");
        auto* files = ax::FileUtils::getInstance();
        m_savedPaths = files->getGivenSearchPaths();
        files->addSearchPath(std::string(VANDREL_SAMPLE_LAYOUTS) + "ui/", ax::FileUtils::SearchPathPosition::Front);
        files->addSearchPath(VANDREL_BUILD_DIR, ax::FileUtils::SearchPathPosition::Back);
        ax::Screen::getMain().configure(ax::Screen::Options{kWidth, kHeight, 1.0, {}});
        ax::RunLoop::getMain().setPacing(ax::RunLoop::Pacing::Headless);
        application = std::make_unique<AppDelegate>();
        controller = std::make_unique<AppController>(*application);
        if (controller->didFinishLaunching(ax::Size(kWidth, kHeight)) != 0 || application->game() == nullptr ||
            application->windows() == nullptr)
            return;
        ax::AppState::getInstance().becomeActive();
        // The launch chose the art folders; the sample art goes first, as beside the program.
        files->addSearchPath(std::string(VANDREL_SAMPLE_ART) + "sd/", ax::FileUtils::SearchPathPosition::Front);
        application->game()->session().setDieSeed(1);
    }
    ~Program()
    {
        if (controller != nullptr) {
            ax::DirectorCaller::getInstance()->stopMainLoop();
            controller->willTerminate();
        }
        controller.reset();
        application.reset();
        ax::FileUtils::getInstance()->setSearchPaths(m_savedPaths);
    }
    // Starts the battle of that size unless it runs already; false when it does not start.
    bool battle(int cols, int rows, int perSide)
    {
        const std::string wanted = std::to_string(cols) + "x" + std::to_string(rows) + "x" + std::to_string(perSide);
        return start(wanted, [&] { writeScenario(folder, cols, rows, perSide); return std::string("data/bench/state.json"); });
    }
    // Starts the sample battle unless it runs already: a copy of its files under the scratch data/
    // (the session plays no scenario whose files lead outside data/).
    bool quatreBras()
    {
        return start("quatre-bras", [&] {
            const std::string copy = folder + "quatre-bras/";
            std::error_code ignored;
            std::filesystem::copy(benchsupport::sourceRoot() + "data/data-packs/core/scenarios/standard/quatre-bras/", copy,
                std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, ignored);
            return std::string("data/bench/quatre-bras/state.json");
        });
    }
    template <typename Write>
    bool start(const std::string& wanted, Write write)
    {
        if (application == nullptr || application->game() == nullptr)
            return false;
        if (wanted == m_running && ready())
            return true;
        core::Game& game = *application->game();
        std::string error;
        if (!m_running.empty()) {
            game.commands().runText("closeGame();", error);
            runFrames(2);
        }
        game.commands().runText("startGame(\"" + write() + "\");", error);
        for (int i = 0; i < 600 && !ready(); ++i)
            runFrames(1);
        game.commands().runText("objectivesContinue();", error);
        for (int i = 0; i < 600 && !ready(); ++i)
            runFrames(1);
        m_running = wanted;
        return ready();
    }
    bool ready()
    {
        core::Game& game = *application->game();
        if (!game.session().isScenarioLoaded() || ui().possibleOrders() == nullptr)
            return false;
        const auto* turn = game.entities().getComponent<components::TurnCounterComponent>(
            game.entities().firstHolder(components::ComponentType::TurnCounter));
        return turn != nullptr && turn->stage == components::TurnCounterStage::Playing && turn->phasingSide == 1;
    }
    gameui::InGameUI& ui() { return application->windows()->battle().inGameUI(); }
    core::Game& game() { return *application->game(); }

    std::unique_ptr<AppDelegate> application;
    std::unique_ptr<AppController> controller;
    std::string folder;

private:
    std::vector<std::string> m_savedPaths;
    std::string m_running;
};

Program* launched = nullptr;

// The program with that battle running, or null (the benchmark then reports an error).
Program* program(int cols, int rows, int perSide)
{
    return launched != nullptr && launched->battle(cols, rows, perSide) ? launched : nullptr;
}

void BM_SelectEntity(benchmark::State& state)
{
    Program* launchedProgram = program(60, 40, 20);
    if (launchedProgram == nullptr) {
        state.SkipWithError("the battle did not start");
        return;
    }
    Program& p = *launchedProgram;
    for (auto _ : state) {
        p.ui().selectEntity(10, gameui::SelectMode::Fresh);
        benchmark::DoNotOptimize(p.ui().hexOrders().size());
    }
    state.counters["orders"] = static_cast<double>(p.ui().possibleOrders()->getOrders().size());
}
BENCHMARK(BM_SelectEntity)->Unit(benchmark::kMicrosecond);

void BM_TapToIssuedOrder(benchmark::State& state)
{
    Program* launchedProgram = program(60, 40, 20);
    if (launchedProgram == nullptr) {
        state.SkipWithError("the battle did not start");
        return;
    }
    Program& p = *launchedProgram;
    core::Game& game = p.game();
    auto* points = game.entities().getSideActionPoints(1);
    const uint32_t full = points->points;
    for (auto _ : state) {
        state.PauseTiming();
        // The last iteration's move is taken back before it starts: points and the unit's order.
        points->points = full;
        if (auto* tree = game.entities().getComponent<components::BehaviourTreeComponent>(10))
            tree->currentOrder.reset();
        state.ResumeTiming();
        p.ui().selectEntity(10, gameui::SelectMode::Fresh);
        int32_t hex = -1;
        for (const auto& [index, entry] : p.ui().hexOrders()) {
            if (entry->order->getType() == orders::OrderType::Move)
                hex = index;
        }
        const ax::Vec2 c = game.session().world()->hexAt(hex)->centre();
        const ax::Vec2 spacing = game.mod().getPointsPerMapUnit();
        p.ui().taps().mapTouched({c.x * spacing.x, c.y * spacing.y}, gameui::TouchMotion::Stayed,
            gameui::TouchSource::Finger, 0.1f);
    }
    state.counters["issued"] = points->points < full ? 1.0 : 0.0;
    points->points = full;
}
BENCHMARK(BM_TapToIssuedOrder)->Unit(benchmark::kMicrosecond);

void BM_HighlightFacingHexes(benchmark::State& state)
{
    Program* launchedProgram = program(100, 100, 20);
    if (launchedProgram == nullptr) {
        state.SkipWithError("the battle did not start");
        return;
    }
    Program& p = *launchedProgram;
    p.ui().selectEntity(10, gameui::SelectMode::Fresh);
    for (auto _ : state)
        p.ui().hudSignals().facingDragged({0.0f, 1.0f});
}
BENCHMARK(BM_HighlightFacingHexes)->Unit(benchmark::kMicrosecond);

void BM_SelectNextEntity(benchmark::State& state)
{
    Program* launchedProgram = program(60, 40, 40);
    if (launchedProgram == nullptr) {
        state.SkipWithError("the battle did not start");
        return;
    }
    Program& p = *launchedProgram;
    std::string error;
    for (auto _ : state)
        p.game().commands().runText("selectNextEntity();", error);
}
BENCHMARK(BM_SelectNextEntity)->Unit(benchmark::kMicrosecond);

void BM_UpdateIdle(benchmark::State& state)
{
    Program* launchedProgram = program(60, 40, 40);
    if (launchedProgram == nullptr) {
        state.SkipWithError("the battle did not start");
        return;
    }
    Program& p = *launchedProgram;
    p.ui().clearSelection(-1);
    for (auto _ : state)
        p.ui().update(1.0f / 60.0f);
}
BENCHMARK(BM_UpdateIdle)->Unit(benchmark::kMicrosecond);

void BM_BattleFrame(benchmark::State& state)
{
    if (launched == nullptr || !launched->quatreBras()) {
        state.SkipWithError("the battle did not start");
        return;
    }
    Program& p = *launched;
    std::string error;
    p.game().commands().runText("selectNextEntity();", error);
    runFrames(10);
    for (auto _ : state)
        runFrames(1);
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond);

} // namespace

// Its own main: the program is launched once, before the benchmarks run, and ended after them all.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    {
        Program program;
        launched = &program;
        benchmark::RunSpecifiedBenchmarks();
        launched = nullptr;
    }
    // Atlases the battle's labels left in the cache (the event log's copies among them).
    ax::FontAtlasCache::purgeCachedData();
    benchmark::Shutdown();
    return 0;
}
