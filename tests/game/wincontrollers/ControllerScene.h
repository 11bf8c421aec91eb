// The screens' controllers over the window tests' headless composition: a window manager on a
// running scene, the game's settings, commands, mod and timers, and window roots built in code.
#pragma once

#include "game/menuui/WindowScene.h"

#include "menuui/UILookup.h"

#include "menuui/MessageWindows.h"
#include "wincontrollers/WindowControllerFactory.h"

#include "base/Node.h"
#include "scripting/CommandManager.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Text.h"

namespace wincontrollerstest {

// Ends a controller as the window manager does: its commands go first.
struct ControllerCloser {
    scripting::CommandManager* commands = nullptr;
    void operator()(wincontrollers::WindowController* controller) const
    {
        commands->unregisterOwner(controller);
        delete controller;
    }
};
template <typename T>
using Opened = std::unique_ptr<T, ControllerCloser>;

// The session's messages (a refused start or load, with the reason) shown in the message window,
// as the program's shell shows them, once the program's controllers are in use.
class MessageShell final : public core::SessionShell {
public:
    void showMessage(const std::string& text, const std::string&) override
    {
        if (windows != nullptr)
            wincontrollers::MessageController::showMessage(*windows, text);
    }
    menuui::WindowManager* windows = nullptr;
};

class ControllerScene : public menuui::test::WindowScene {
protected:
    void SetUp() override
    {
        sessionShell = &messages;
        WindowScene::SetUp();
        root = ax::Node::create();
        root->retain();
    }
    void TearDown() override
    {
        messages.windows = nullptr;
        windows.reset();
        screens.reset();
        root->release();
        WindowScene::TearDown();
    }

    // Windows shown through the window manager get the program's controllers (the message window
    // too), and files under the test's folder are found as resources ("data/..." there first).
    void useProgramControllers()
    {
        screens = std::make_unique<wincontrollers::WindowControllerFactory>(
            wincontrollers::WindowControllerServices{*game, *windows, keyNames, shaders});
        factory.make = [this](const std::string& name, ax::Node* node) {
            return screens->createController(name, node, false, false);
        };
        messages.windows = windows.get();
        ax::FileUtils::getInstance()->addSearchPath(folder.path(), ax::FileUtils::SearchPathPosition::Front);
    }
    // A scenario state file "data/<path>" under the test's folder.
    void writeScenario(const std::string& path, const std::string& json)
    {
        folder.write("data/" + path, json);
        ax::FileUtils::getInstance()->purgeCachedEntries();
    }

    // A control of the window root, named.
    template <typename W>
    W* add(const std::string& name, ax::Node* parent = nullptr)
    {
        W* widget = W::create();
        widget->setName(name);
        (parent != nullptr ? parent : root)->addChild(widget);
        return widget;
    }
    template <typename T, typename... Arguments>
    Opened<T> openController(Arguments&&... arguments)
    {
        return Opened<T>(new T(std::forward<Arguments>(arguments)...), ControllerCloser{&game->commands()});
    }
    bool run(const std::string& text)
    {
        std::string error;
        const bool ran = game->commands().runText(text, error);
        EXPECT_TRUE(error.empty()) << error;
        return ran;
    }
    core::Config& config() { return game->config(); }

    ax::Node* root = nullptr;
    std::unique_ptr<wincontrollers::WindowControllerFactory> screens;
    MessageShell messages;
};

} // namespace wincontrollerstest
