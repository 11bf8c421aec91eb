// Screen speed: filling the load window's four slots from saved games of Quatre Bras (each slot's
// file and the scenario it started from read for their header facts), and filling the new-game
// list for a pack of 50 scenarios (each row titled from its state file's start).
#include <benchmark/benchmark.h>

#include "support/SourceTree.h"
#include "support/WindowScene.h"

#include "base/Director.h"
#include "base/Scene.h"
#include "menuui/KeyMap.h"
#include "menuui/WindowManager.h"
#include "platform/GLViewImpl.h"
#include "renderer/StandardRenderServices.h"
#include "core/session/Game.h"
#include "state/SaveFiles.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Text.h"
#include "ui/WidgetTypes.h"
#include "utils/Log.h"
#include "utils/ShaderManager.h"
#include "staticmodel/ScenarioPackList.h"
#include "ui/ListView.h"
#include "wincontrollers/SaveLoadControllers.h"
#include "wincontrollers/ScenarioChoiceControllers.h"

#include <memory>
#include <string>

namespace {

// A running scene, the game's composition with four saved games in the slots, and a window
// manager for the controllers to stand on.
struct Screens {
    Screens()
    {
        const std::string scratch = benchsupport::useSourceTree("vandrel-bench-wincontrollers");
        scene = benchsupport::startWindowScene();
        game = std::make_unique<core::Game>(benchsupport::gameOptionsIn(scratch));
        manager = std::make_unique<menuui::WindowManager>(
            benchsupport::windowServices(*game, scene, scene, keyNames, shaders));

        bool started = false;
        // The loop below reads the flag as soon as this call returns, so the callback must have
        // run by then. If the start fails, no slot is written and the saved flag stays false.
        game->session().startGame("data/data-packs/core/scenarios/standard/quatre-bras/state.json", "",
            state::StartOptions(), [&](bool ok) { started = ok; });
        for (uint32_t slot = 1; started && slot <= 4; ++slot)
            saved = game->session().saveGame(wincontrollers::localSlotFileName(slot)) ==
                    core::Session::SaveOutcome::Written;
        // The scenario is needed only for writing the slots, and is closed before any benchmark
        // runs.
        game->session().closeScenario();
    }
    // The slot controls of the load window.
    ax::Node* slotsRoot() const
    {
        // The node comes back autoreleased, so a caller that keeps it must retain it.
        ax::Node* root = ax::Node::create();
        for (uint32_t n = 1; n <= 4; ++n) {
            const std::string s = std::to_string(n);
            // Widgets are found by name, so each name is a fixed stem plus the slot number: slot 3
            // has panelLoad3, textTurn3 and buttonCloud3. A slot gets ten widgets, 40 in all under
            // one flat root.
            const auto add = [&](ax::Node* widget, const std::string& name) {
                widget->setName(name);
                root->addChild(widget);
            };
            add(ax::ui::ImageView::create(), "panelLoad" + s);
            for (const char* text : {"textScenarioTitle", "textCampaign", "textSide", "textTurn", "textDifficulty",
                     "textLocal", "textCloud"})
                add(ax::ui::Text::create(), text + s);
            add(ax::ui::Button::create(), "buttonLocal" + s);
            add(ax::ui::Button::create(), "buttonCloud" + s);
        }
        return root;
    }

    // The manager is declared after the game, key names and shaders it is given, and so is
    // destroyed before them.
    ax::Scene* scene = nullptr;
    std::unique_ptr<core::Game> game;
    menuui::KeyMap keyNames;
    vdl::utils::ShaderManager shaders;
    std::unique_ptr<menuui::WindowManager> manager;
    bool saved = false;
};

Screens& screens()
{
    // Made on the first call and shared by both benchmarks and their repeated runs, so the battle
    // is started and saved once per process.
    static Screens made;
    return made;
}

void BM_FillLoadWindowSlots(benchmark::State& state)
{
    Screens& s = screens();
    if (!s.saved) {
        state.SkipWithError("the slots could not be saved");
        return;
    }
    ax::Node* root = s.slotsRoot();
    root->retain();
    for (auto _ : state) {
        // The constructor does the work being timed: nothing else is called on the controller to
        // fill the slots. The same widgets are filled again in each iteration.
        wincontrollers::LoadGameController controller(root, s.game->commands(), s.game->session(), *s.manager,
            s.game->blueprints(), s.game->mod().getCampaignList(), s.game->sides());
        benchmark::DoNotOptimize(controller.panels().data());
        // The controller's address is the key for its commands, so they are removed while it still
        // exists. The next iteration makes a new controller with the same command registry.
        s.game->commands().unregisterOwner(&controller);
    }
    // Balances the retain above, once the last controller using the root is gone.
    root->release();
}
BENCHMARK(BM_FillLoadWindowSlots)->Unit(benchmark::kMillisecond);

// A pack of the sample mod's two scenarios listed 25 times over.
staticmodel::ScenarioPack fiftyScenarios()
{
    std::vector<staticmodel::PackScenario> scenarios;
    for (int i = 0; i < 50; ++i) {
        staticmodel::PackScenario scenario;
        // Even indexes take Quatre Bras and odd ones Ligny, 25 of each.
        scenario.state = i % 2 == 0 ? "quatre-bras/state" : "ligny/state";
        scenarios.push_back(scenario);
    }
    return staticmodel::ScenarioPack("data-packs/core/scenarios/standard/", "bench", "Fifty", std::move(scenarios), false);
}

void BM_FillScenarioListOf50(benchmark::State& state)
{
    // The saved flag is not checked here, because this list reads no saved games. The shared setup
    // supplies the running scene and the mod's font name.
    Screens& s = screens();
    const staticmodel::ScenarioPack pack = fiftyScenarios();
    const wincontrollers::ScenarioRowStyle style{"fonts/" + s.game->mod().getGeneralUIFont(), 24.0f, {0, 0, 0}};
    // Kept outside the loop so that the last iteration's count can be checked afterwards.
    size_t rows = 0;
    for (auto _ : state) {
        // A new list for each iteration keeps the count at 50; filling one list twice would leave
        // it holding 100 rows and make later iterations slower.
        ax::ui::ListView* list = ax::ui::ListView::create();
        list->retain();
        list->setContentSize(ax::Size(400.0f, 600.0f));
        // The callback for a chosen row is empty, as nothing is clicked here.
        rows = wincontrollers::addScenarioRows(*list, pack, style, [](uint32_t) {}).size();
        list->release();
    }
    if (rows != 50)
        state.SkipWithError("not a row per scenario");
}
BENCHMARK(BM_FillScenarioListOf50)->Unit(benchmark::kMillisecond);

} // namespace
