// Army builder speed: refreshing the armies list over 200 army files (each file listed, read for
// its specification, points and limit, and its row placed and filled).
#include <benchmark/benchmark.h>

#include "support/SourceTree.h"
#include "support/WindowScene.h"

#include "base/Director.h"
#include "base/Scene.h"
#include "menuui/KeyMap.h"
#include "menuui/WindowManager.h"
#include "net/PlayerContent.h"
#include "platform/GLViewImpl.h"
#include "renderer/StandardRenderServices.h"
#include "core/session/Game.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "ui/WidgetTypes.h"
#include "utils/Log.h"
#include "utils/ShaderManager.h"
#include "wincontrollers/ArmiesListController.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

struct ArmyScreens {
    ArmyScreens()
    {
        const std::string scratch = benchsupport::useSourceTree("vandrel-bench-armyscreens");
        scene = benchsupport::startWindowScene();
        game = std::make_unique<core::Game>(benchsupport::gameOptionsIn(scratch));
        manager = std::make_unique<menuui::WindowManager>(
            benchsupport::windowServices(*game, scene, scene, keyNames, shaders));
        const std::string folder = game->playerContent().getLocalFolder() + "armies/";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const char* specs[] = {"napoleonic/gb", "napoleonic/fr", "napoleonic/pr"};
        for (int i = 0; i < 200; ++i)
            std::ofstream(folder + "Army " + std::to_string(1000 + i) + ".json")
                << R"({"spec": ")" << specs[i % 3] << R"(", "maxPointsSize": 200, "state": [)"
                << R"({"name": "a", "value": 1}, {"name": "b", "value": 1}, {"name": "c", "value": 0}]})";
    }
    // The armies list's controls, as its layout has them.
    ax::Node* listRoot() const
    {
        ax::Node* root = ax::Node::create();
        auto* view = ax::ui::ScrollView::create();
        view->setName("mainScrollView");
        view->setContentSize(ax::Size(944.0f, 530.0f));
        root->addChild(view);
        const auto add = [&](ax::ui::Widget* widget, const std::string& name, float x) {
            widget->setName(name);
            widget->setPosition(ax::Vec2(x, 20.0f));
            view->addChild(widget);
        };
        auto* name = ax::ui::Text::create();
        name->setTextAreaSize(ax::Size(240.0f, 40.0f));
        add(ax::ui::ImageView::create(), "imgArmyNation", 10.0f);
        add(ax::ui::Text::create(), "armyEraText", 70.0f);
        add(ax::ui::Text::create(), "armyPointsText", 340.0f);
        add(name, "armyNameText", 470.0f);
        add(ax::ui::Button::create(), "editArmyButton", 720.0f);
        add(ax::ui::Button::create(), "deleteArmyButton", 792.0f);
        add(ax::ui::Button::create(), "useArmyButton", 868.0f);
        for (const char* text : {"confirmDeleteText", "pointsTargetText", "totalLabel"}) {
            auto* label = ax::ui::Text::create();
            label->setName(text);
            root->addChild(label);
        }
        auto* panel = ax::ui::Layout::create();
        panel->setName("confirmDeletePanel");
        root->addChild(panel);
        return root;
    }

    ax::Scene* scene = nullptr;
    std::unique_ptr<core::Game> game;
    menuui::KeyMap keyNames;
    vdl::utils::ShaderManager shaders;
    std::unique_ptr<menuui::WindowManager> manager;
};

ArmyScreens& screens()
{
    static ArmyScreens made;
    return made;
}

void BM_RefreshArmiesListOf200(benchmark::State& state)
{
    ArmyScreens& s = screens();
    ax::Node* root = s.listRoot();
    root->retain();
    core::Game& game = *s.game;
    {
        wincontrollers::ArmiesListController list(root, game.commands(), *s.manager, game.armySpecs(), game.mod(),
            game.playerContent(), game.client(), game.netSession(), game.launcher());
        for (auto _ : state) {
            list.refreshList();
            benchmark::DoNotOptimize(list.rows().data());
        }
        if (list.names().size() != 200)
            state.SkipWithError("not a row per army file");
        list.windowClosing();
    }
    root->release();
}
BENCHMARK(BM_RefreshArmiesListOf200)->Unit(benchmark::kMillisecond);

} // namespace
