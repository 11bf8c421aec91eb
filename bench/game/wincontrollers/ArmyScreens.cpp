// Army builder speed: refreshing the armies list over 200 army files (each file listed, read for
// its specification, points and limit, and its row placed and filled), and a frame of the armies
// list window as laid out by the game, scrolled a row, over 300 and 3,000 army files.
#include <benchmark/benchmark.h>

#include "support/SourceTree.h"
#include "support/WindowScene.h"

#include "base/Director.h"
#include "base/Scheduler.h"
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
#include "menuui/UILookup.h"
#include "utils/Log.h"
#include "utils/ShaderManager.h"
#include "wincontrollers/ArmiesListController.h"
#include "wincontrollers/WindowControllerFactory.h"
#include "platform/FileUtils.h"
#include "renderer/Renderer.h"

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
        writeArmies(200);
    }
    // Exactly `count` army files in the player's folder.
    void writeArmies(int count) const
    {
        const std::string folder = game->playerContent().getLocalFolder() + "armies/";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const char* specs[] = {"napoleonic/gb", "napoleonic/fr", "napoleonic/pr"};
        for (int i = 0; i < count; ++i)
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

// The armies list window (the game's layout) open over `count` army files, and the frames that
// scroll it: each moves the list a little further than the last, down and back, as a person's
// wheel does.
class ArmiesListWindow {
public:
    ArmiesListWindow(ArmyScreens& screens, int count)
        : m_screens(screens)
        , m_factory(wincontrollers::WindowControllerServices{*screens.game, *screens.manager, screens.keyNames,
              screens.shaders})
    {
        screens.writeArmies(count);
        ax::FileUtils::getInstance()->addSearchPath(std::string(VANDREL_SAMPLE_LAYOUTS) + "ui/",
            ax::FileUtils::SearchPathPosition::Front);
        screens.manager->setWindowControllerFactory(m_factory);
        screens.manager->showWindow("armies-list");
        ax::Director::getInstance()->mainLoop(1.0f / 60.0f);
        m_list = screens.manager->getController<wincontrollers::ArmiesListController>("armies-list");
        m_view = m_list != nullptr ? menuui::findChildScrollView(m_list->getRootNode(), "mainScrollView") : nullptr;
        if (m_list == nullptr || m_view == nullptr || m_list->names().size() != static_cast<size_t>(count))
            return;
        m_lowest = m_view->getContentSize().height - m_view->getInnerContainerSize().height;
        m_y = m_lowest;
    }
    ~ArmiesListWindow()
    {
        m_screens.manager->closeAllWindows();
        ax::Director::getInstance()->mainLoop(1.0f / 60.0f);
    }
    bool isOpen() const { return m_view != nullptr && m_lowest < 0.0f; }
    const wincontrollers::ArmiesListController& list() const { return *m_list; }
    void scroll()
    {
        if (m_y + m_step > 0.0f || m_y + m_step < m_lowest)
            m_step = -m_step;
        m_y += m_step;
        m_view->setInnerContainerPosition(ax::Vec2(0.0f, m_y));
    }

private:
    ArmyScreens& m_screens;
    wincontrollers::WindowControllerFactory m_factory;
    wincontrollers::ArmiesListController* m_list = nullptr;
    ax::ui::ScrollView* m_view = nullptr;
    float m_lowest = 0.0f;
    float m_y = 0.0f;
    float m_step = 37.0f;
};

// The list's own work in a frame over `range(0)` army files, scrolled as above: the scheduler's
// update, in which the controller binds the rows that came into view to its few row widgets and
// fills them. It must not grow with the number of armies.
void BM_ArmiesListUpdate(benchmark::State& state)
{
    ArmiesListWindow window(screens(), static_cast<int>(state.range(0)));
    if (!window.isOpen()) {
        state.SkipWithError("the armies list did not open over every army");
        return;
    }
    ax::Scheduler* scheduler = ax::Director::getInstance()->getScheduler();
    for (auto _ : state) {
        window.scroll();
        scheduler->update(1.0f / 60.0f);
    }
    state.counters["rows made"] = static_cast<double>(window.list().rows().size());
}
BENCHMARK(BM_ArmiesListUpdate)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

// A whole frame of that window over `range(0)` army files: the update above, the scene's visit
// (layout and draw commands) and the commands drawn on the headless view by the software
// rasteriser, which does most of the work.
void BM_ArmiesListFrame(benchmark::State& state)
{
    ArmiesListWindow window(screens(), static_cast<int>(state.range(0)));
    if (!window.isOpen()) {
        state.SkipWithError("the armies list did not open over every army");
        return;
    }
    ax::Director* director = ax::Director::getInstance();
    for (auto _ : state) {
        window.scroll();
        director->mainLoop(1.0f / 60.0f);
    }
    state.counters["rows made"] = static_cast<double>(window.list().rows().size());
    state.counters["draw calls"] = static_cast<double>(director->getRenderer()->getDrawnBatches());
}
BENCHMARK(BM_ArmiesListFrame)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

} // namespace
