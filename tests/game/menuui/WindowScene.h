// A running 480 x 320 scene with a headless composition of the game, a window manager over a menu
// and a map scene, and layouts compiled from XML text into a private folder searched first.
// The controller factory records what it was asked for; touches go in through the view.
#pragma once

#include "menuui/KeyMap.h"
#include "menuui/TooltipCollection.h"
#include "menuui/WindowInput.h"
#include "menuui/WindowManager.h"

#include "LayoutCompiler.h"
#include "base/Director.h"
#include "base/GLView.h"
#include "base/Scene.h"
#include "platform/FileUtils.h"
#include "platform/GLViewImpl.h"
#include "core/session/Game.h"
#include "studio/ComExtensionData.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "utils/Files.h"
#include "utils/ShaderManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace menuui::test {

// A controller that notes what happens to it.
class NotingController : public wincontrollers::WindowController {
public:
    NotingController(ax::Node* root, std::vector<std::string>& notes, std::string name)
        : m_root(root)
        , m_notes(notes)
        , m_name(std::move(name))
    {
    }
    ~NotingController() override { m_notes.push_back("destroyed " + m_name); }
    ax::Node* getRootNode() override { return m_root; }
    void windowClosing() override { m_notes.push_back("closing " + m_name); }
    bool mouseScrolled(const ax::Vec2&, const ax::Vec2&) override { return consumesWheel; }
    void update(float) override { m_notes.push_back("update " + m_name); }
    void controlTextChanged(ax::ui::Text*, float oldHeight, float newHeight) override
    {
        m_notes.push_back("height " + std::to_string(static_cast<int>(oldHeight)) + " -> " +
                          std::to_string(static_cast<int>(newHeight)));
    }
    void controlVisibilityChanged(ax::Node* node) override { m_notes.push_back("visibility " + std::string(node->getName())); }

    bool consumesWheel = false;
    bool variant = false;
    bool mobile = false;

private:
    ax::Node* m_root;
    std::vector<std::string>& m_notes;
    std::string m_name;
};

class NotingFactory : public WindowControllerMaker {
public:
    explicit NotingFactory(std::vector<std::string>& notes)
        : m_notes(notes)
    {
    }
    std::unique_ptr<wincontrollers::WindowController> createController(const std::string& name, ax::Node* root,
        bool variant, bool mobile) override
    {
        std::unique_ptr<wincontrollers::WindowController> made = make ? make(name, root) : nullptr;
        if (made == nullptr) {
            auto noting = std::make_unique<NotingController>(root, m_notes, name);
            noting->variant = variant;
            noting->mobile = mobile;
            made = std::move(noting);
        }
        made->tooltips = std::make_unique<wincontrollers::TooltipCollection>(root);
        if (root != nullptr && rootActions)
            rootActions(*made, root);
        return made;
    }
    std::function<void(wincontrollers::WindowController&, ax::Node*)> rootActions;
    // Makes the controller of a window instead of a noting one (null: a noting one).
    std::function<std::unique_ptr<wincontrollers::WindowController>(const std::string&, ax::Node*)> make;

private:
    std::vector<std::string>& m_notes;
};

class NotingKeys : public WindowKeyRouting {
public:
    void setBaseBindings(vdl::utils::KeyDescriptions* bindings) override { base = bindings; }
    void setWindowBindings(vdl::utils::KeyDescriptions* bindings) override
    {
        window = bindings;
        ++windowUpdates;
    }
    vdl::utils::KeyDescriptions* base = nullptr;
    vdl::utils::KeyDescriptions* window = nullptr;
    int windowUpdates = 0;
};

// Layout XML: a window root (a plain node) with children, and the child kinds the tests use.
inline std::string attribute(const char* name, const std::string& value)
{
    std::string escaped;
    for (char c : value) {
        switch (c) {
        case '"': escaped += "&quot;"; break;
        case '<': escaped += "&lt;"; break;
        case '&': escaped += "&amp;"; break;
        case '\n': escaped += "&#10;"; break;
        default: escaped += c;
        }
    }
    return std::string(" ") + name + "=\"" + escaped + "\"";
}
inline std::string windowXml(const std::string& name, const std::string& children, const std::string& userData = "")
{
    return "<GameFile><Content><Content><ObjectData Name=\"" + name + "\" ctype=\"NodeObjectData\"" +
           (userData.empty() ? "" : attribute("UserData", userData)) + "><Size X=\"480\" Y=\"320\"/><Children>" +
           children + "</Children></ObjectData></Content></Content></GameFile>";
}
// A child at (x, y) of w x h, anchored at its lower left corner.
inline std::string node(const char* ctype, const std::string& name, float x, float y, float w, float h,
    const std::string& userData = "", const std::string& attributes = "", const std::string& children = "")
{
    return std::string("<AbstractNodeData Name=\"") + name + "\" ctype=\"" + ctype + "\"" +
           (userData.empty() ? "" : attribute("UserData", userData)) + attributes + "><Size X=\"" +
           std::to_string(w) + "\" Y=\"" + std::to_string(h) + "\"/><Position X=\"" + std::to_string(x) +
           "\" Y=\"" + std::to_string(y) + "\"/><AnchorPoint/>" +
           (children.empty() ? "" : "<Children>" + children + "</Children>") + "</AbstractNodeData>";
}

class WindowScene : public ::testing::Test {
protected:
    static constexpr float kWidth = 480.0f;
    static constexpr float kHeight = 320.0f;

    WindowScene()
        : documents("VANDREL_DOCUMENTS_DIR", folder.file("Documents/"))
    {
    }

    void SetUp() override
    {
        director = ax::Director::getInstance();
        view = ax::GLViewImpl::createWithRect("windows", ax::Rect(0, 0, kWidth, kHeight));
        director->setOpenGLView(view);
        director->setProjection(ax::Director::Projection::_2D);
        menuScene = ax::Scene::create();
        gameScene = ax::Scene::create();
        menuScene->retain();
        gameScene->retain();
        director->runWithScene(menuScene);
        director->mainLoop(0.016f);
        searchPaths = ax::FileUtils::getInstance()->getGivenSearchPaths();
        ax::FileUtils::getInstance()->addSearchPath(folder.file("layouts/"), ax::FileUtils::SearchPathPosition::Front);

        core::GameOptions options;
        options.shell = sessionShell;
        options.settingsFolder = folder.path();
        options.logFilePath = folder.file("gamelog.json");
        game = std::make_unique<core::Game>(options);
        ASSERT_TRUE(game->isBuilt());
        menuLayer = ax::Node::create();
        hudLayer = ax::Node::create();
        menuScene->addChild(menuLayer);
        gameScene->addChild(hudLayer);
        windows = std::make_unique<WindowManager>(servicesWith(keys));
        windows->setWindowControllerFactory(factory);
    }

    // The services of this scene, with `keyRouting` as the key handler.
    WindowManagerServices servicesWith(WindowKeyRouting& keyRouting)
    {
        WindowManagerServices services = gameWindowServices(*game);
        services.hudLayer = hudLayer;
        services.menuLayer = menuLayer;
        services.gameScene = gameScene;
        services.menuScene = menuScene;
        services.keyNames = &keyNames;
        services.shaders = &shaders;
        services.keys = &keyRouting;
        return services;
    }

    void TearDown() override
    {
        windows.reset();
        game.reset();
        for (intptr_t id = 1; id <= 4; ++id) {
            const float zero = 0.0f;
            view->handleTouchesCancel(1, &id, &zero, &zero);
        }
        director->mainLoop(0.016f);
        menuScene->release();
        gameScene->release();
        ax::Director::destroyInstance();
        ax::FileUtils::getInstance()->setSearchPaths(searchPaths);
    }

    // Compiles a layout into the private folder as "<name>.lyb", with the styles of the sample
    // mod's layouts.
    void writeLayout(const std::string& name, const std::string& xml)
    {
        const layoutc::CompileResult result =
            layoutc::compileLayout(xml, layoutc::includesFrom(vdl::utils::getExecutableDirectory() + "data/ui/"));
        ASSERT_TRUE(result.ok) << result.error;
        folder.write("layouts/" + name + ".lyb", std::string(result.bytes.begin(), result.bytes.end()));
        // Layouts do not change while the program runs; here they do.
        ax::FileUtils::getInstance()->purgeCachedEntries();
    }
    // A plain window of that name with one label named "label".
    void writePlainWindow(const std::string& name)
    {
        writeLayout(name, windowXml(name, node("TextObjectData", "label", 10, 10, 100, 20)));
    }

    // One frame of the director (scheduler: the window manager's update) and one of the game (timers).
    void frame()
    {
        director->mainLoop(0.016f);
        game->frame();
    }
    void tap(float x, float y)
    {
        const intptr_t id = 1;
        const float px = x;
        const float py = kHeight - y;
        view->handleTouchesBegin(1, &id, &px, &py);
        view->handleTouchesEnd(1, &id, &px, &py);
    }
    NotingController* controller(const std::string& name) { return windows->getController<NotingController>(name); }

    vdl::test::TempFolder folder;
    vdl::test::ScopedEnvironment documents;
    vdl::test::LogCapture capture{LOGGER_DEBUG};
    std::vector<std::string> searchPaths;
    ax::Director* director = nullptr;
    ax::GLView* view = nullptr;
    ax::Scene* menuScene = nullptr;
    ax::Scene* gameScene = nullptr;
    ax::Node* menuLayer = nullptr;
    ax::Node* hudLayer = nullptr;
    // The shell the game's session talks to, set before SetUp (null: the headless one).
    core::SessionShell* sessionShell = nullptr;
    std::unique_ptr<core::Game> game;
    menuui::KeyMap keyNames;
    vdl::utils::ShaderManager shaders;
    std::vector<std::string> notes;
    NotingFactory factory{notes};
    NotingKeys keys;
    std::unique_ptr<WindowManager> windows;
};

} // namespace menuui::test
