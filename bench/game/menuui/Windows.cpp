// Window speed: opening a window of the sample mod and closing it again (the layout built,
// sized, its nodes prepared and scripts run, the controller made; then torn down and destroyed
// on the next update), and one hover pass of the pointer over a window of 300 nodes.
#include <benchmark/benchmark.h>

#include "support/SourceTree.h"
#include "support/WindowScene.h"

#include "LayoutCompiler.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "menuui/KeyMap.h"
#include "menuui/MessageWindows.h"
#include "menuui/TooltipCollection.h"
#include "menuui/WindowManager.h"
#include "platform/FileUtils.h"
#include "platform/GLViewImpl.h"
#include "renderer/StandardRenderServices.h"
#include "core/session/Game.h"
#include "ui/WidgetTypes.h"
#include "utils/Log.h"
#include "utils/ShaderManager.h"

#include <fstream>
#include <memory>
#include <string>

namespace {

// The window "settings" when the sample mod has its layout, else its start menu.
std::string windowToOpen()
{
    return ax::FileUtils::getInstance()->isFileExist("settings.lyb") ? "settings" : "start-menu";
}

class Factory : public menuui::WindowControllerMaker {
public:
    std::unique_ptr<wincontrollers::WindowController> createController(const std::string&, ax::Node* root, bool,
        bool) override
    {
        auto controller = std::make_unique<wincontrollers::StandardWindowController>(root);
        controller->tooltips = std::make_unique<wincontrollers::TooltipCollection>(root);
        return controller;
    }
};

// A running 1024 x 768 scene, the game's composition and a window manager over it.
struct Windows {
    Windows()
    {
        const std::string scratch = benchsupport::useSourceTree("vandrel-bench-menuui");
        scene = benchsupport::startWindowScene();
        ax::FileUtils::getInstance()->addSearchPath(std::string(VANDREL_SAMPLE_LAYOUTS) + "ui/",
            ax::FileUtils::SearchPathPosition::Front);
        ax::FileUtils::getInstance()->addSearchPath(scratch, ax::FileUtils::SearchPathPosition::Front);
        ax::FileUtils::getInstance()->addSearchPath(VANDREL_BUILD_DIR);
        game = std::make_unique<core::Game>(benchsupport::gameOptionsIn(scratch));
        layer = ax::Node::create();
        scene->addChild(layer);
        manager = std::make_unique<menuui::WindowManager>(
            benchsupport::windowServices(*game, scene, layer, keyNames, shaders));
        manager->setWindowControllerFactory(factory);
    }

    ax::Scene* scene = nullptr;
    ax::Node* layer = nullptr;
    std::unique_ptr<core::Game> game;
    menuui::KeyMap keyNames;
    vdl::utils::ShaderManager shaders;
    Factory factory;
    std::unique_ptr<menuui::WindowManager> manager;
};

Windows& windows()
{
    static Windows made;
    return made;
}

void BM_OpenAndCloseWindow(benchmark::State& state)
{
    Windows& w = windows();
    const std::string name = windowToOpen();
    state.SetLabel(name);
    for (auto _ : state) {
        w.manager->showWindow(name);
        w.manager->closeWindow(name);
        w.manager->update(0.016f);
    }
    if (!w.manager->windowExists(name))
        state.SkipWithError("no layout to open");
}
BENCHMARK(BM_OpenAndCloseWindow)->Unit(benchmark::kMicrosecond);

// 100 rows of a panel holding a button and a label, each with a tooltip: 301 nodes.
std::string hoverWindowXml()
{
    std::string rows;
    for (int i = 0; i < 100; ++i) {
        const std::string y = std::to_string(7 * i);
        const std::string row = std::to_string(i);
        rows += "<AbstractNodeData Name=\"row" + row + "\" ctype=\"PanelObjectData\"><Size X=\"1000\" Y=\"7\"/>"
                "<Position X=\"0\" Y=\"" + y + "\"/><AnchorPoint/><Children>"
                "<AbstractNodeData Name=\"button" + row + "\" ctype=\"ButtonObjectData\" Scale9Enable=\"True\" "
                "UserData=\"tooltip(&quot;Button " + row + "&quot;);\"><Size X=\"200\" Y=\"7\"/><Position X=\"0\" Y=\"0\"/><AnchorPoint/></AbstractNodeData>"
                "<AbstractNodeData Name=\"label" + row + "\" ctype=\"TextObjectData\" LabelText=\"Row " + row + "\" "
                "UserData=\"tooltip(&quot;Label " + row + "&quot;);\"><Size X=\"200\" Y=\"7\"/><Position X=\"300\" Y=\"0\"/><AnchorPoint/></AbstractNodeData>"
                "</Children></AbstractNodeData>";
    }
    return "<GameFile><Content><Content><ObjectData Name=\"hover\" ctype=\"NodeObjectData\"><Size X=\"1024\" Y=\"768\"/>"
           "<Children>" + rows + "</Children></ObjectData></Content></Content></GameFile>";
}

void BM_HoverPass300Nodes(benchmark::State& state)
{
    Windows& w = windows();
    const layoutc::CompileResult compiled = layoutc::compileLayout(hoverWindowXml());
    const std::string path = benchsupport::scratchFolder("vandrel-bench-menuui") + "hover.lyb";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(compiled.bytes.data()),
        static_cast<std::streamsize>(compiled.bytes.size()));
    ax::FileUtils::getInstance()->purgeCachedEntries();
    w.manager->showWindow("hover");
    // Over the label of row 50, then over its button, in turn.
    const ax::Vec2 points[] = {{310, 352}, {100, 352}};
    size_t i = 0;
    for (auto _ : state)
        w.manager->mouseMoved(points[i++ % 2]);
    if (!w.manager->isOpen("hover"))
        state.SkipWithError("the window did not open");
    w.manager->closeWindow("hover");
    w.manager->update(0.016f);
}
BENCHMARK(BM_HoverPass300Nodes)->Unit(benchmark::kMicrosecond);

} // namespace
