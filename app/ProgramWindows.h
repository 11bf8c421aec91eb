// The program's windows: the layers windows hang in (menu windows in the start-up scene, HUD
// windows in the map scene, and the console's and the top layer that follow the running scene),
// the key handler, the window manager, the controllers' factory, the command console, the battle
// screen's key bindings the keyboard window edits, and the session shell that passes the session's
// window requests on to them. Built after the game's composition; the first window is the start
// menu. The console is a text-input client, so this must end before the process's input-method
// dispatcher does: the application ends it when it is about to terminate.
#pragma once

#include "BattleScreen.h"
#include "menuui/CommandInterface.h"
#include "menuui/KeyDescriptions.h"
#include "menuui/KeyHandler.h"
#include "menuui/KeyMap.h"
#include "menuui/LoadScreen.h"
#include "menuui/ResourceLoader.h"
#include "menuui/WindowManager.h"
#include "menuui/WindowMouseInput.h"
#include "core/session/SessionShell.h"
#include "utils/ScopedLink.h"
#include "utils/ShaderManager.h"
#include "wincontrollers/WindowControllerFactory.h"

#include "base/RefPtr.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ax {
class EventListenerCustom;
class Label;
class Node;
class Scene;
} // namespace ax
namespace core {
class Config;
class Game;
} // namespace core
namespace gameui {
class InGameUI;
}

// The session's window requests, passed on once the windows exist (dropped before), and the
// battle's life passed on to the in-game UI.
class ProgramWindows;

class WindowShell final : public core::SessionShell {
public:
    void setWindows(menuui::WindowManager* windows) { m_windows = windows; }
    // Where notices are shown while the windows are there (null: dropped).
    void setNotices(ProgramWindows* windows) { m_notices = windows; }
    void showNotice(const std::string& text) override;
    void setInGameUI(gameui::InGameUI* inGameUI) { m_inGameUI = inGameUI; }
    void showWindow(const std::string& name) override;
    void showWindowClosingOthers(const std::string& name) override;
    void closeAllWindows() override;
    void showMessage(const std::string& text, const std::string& followUp) override;
    void setArmiesListForceBuilderMode(bool on) override;
    void clearChooseAIArmyChoices() override;
    // A saved game loaded over the running one: the battle's window again, the menus that led
    // there closed, as after any load.
    void stateReloaded() override;
    void addRequiredResources(std::set<std::string>& names, const staticmodel::World& world,
        const std::string& scenario) override;
    // Behind the loading screen once it is set, a few names a frame; at once before.
    void loadResources(const std::vector<std::string>& names, std::function<void(const std::string&)> loadOne,
        std::function<void()> done) override;
    void setLoadScreen(menuui::LoadScreen* loadScreen) { m_loadScreen = loadScreen; }
    // What the loading screen loads each name with: the load under way's.
    menuui::ResourceLoader& resourceLoader() { return m_loader; }
    void scenarioLoaded(const staticmodel::World& world) override;
    void scenarioClosed() override;
    // "map-overlay" was shown: its controls are bound.
    void startPlaying() override;
    void turnUploaded(bool gameOver) override;
    // The "exit" command ran: the frame run ends after this frame.
    void endProgram() override { m_endRequested = true; }
    bool endRequested() const { return m_endRequested; }

private:
    struct Loader final : menuui::ResourceLoader {
        void load(const std::string& name) override
        {
            if (loadOne)
                loadOne(name);
        }
        std::function<void(const std::string&)> loadOne;
    };

    menuui::WindowManager* m_windows = nullptr;
    ProgramWindows* m_notices = nullptr;
    gameui::InGameUI* m_inGameUI = nullptr;
    menuui::LoadScreen* m_loadScreen = nullptr;
    Loader m_loader;
    bool m_endRequested = false;
};

class ProgramWindows {
public:
    // The folder searched first for a window's layout "<name>.lyb": the compiled layouts beside
    // the program.
    static constexpr const char* kLayoutFolder = "layouts/ui";
    static constexpr const char* kStartWindow = "start-menu";

    // `menuScene` is the running scene of the launch; the map scene is the game's (or a scene of
    // its own without one).
    ProgramWindows(core::Game& game, ax::Scene* menuScene, WindowShell& shell);
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    menuui::WindowManager& manager() { return *m_manager; }
    wincontrollers::WindowControllerFactory& factory() { return *m_factory; }
    BattleScreen& battle() { return *m_battle; }
    menuui::KeyHandler& keys() { return *m_keys; }
    menuui::CommandInterface& console() { return *m_console; }
    menuui::LoadScreen& loadScreen() { return *m_loadScreen; }

    // A line at the foot of the screen for some seconds, over every window and taking no tap.
    void showNotice(const std::string& text);
    ax::Label* notice() const { return m_notice; }

private:
    static constexpr float kNoticeFontSize = 18.0f;
    static constexpr float kNoticeSeconds = 8.0f;
    static constexpr const char* kNoticeKey = "ProgramWindows.notice";

    WindowShell& m_shell;
    // Told when the settings could not be saved, while the windows are there to say so.
    core::Config& m_config;
    menuui::KeyMap m_keyNames;
    vdl::utils::ShaderManager m_shaders;
    // The members go in the reverse of their order here: whatever holds a reference goes before
    // what it refers to, each link before what it joins.
    ax::RefPtr<ax::Scene> m_menuScene;
    ax::RefPtr<ax::Scene> m_gameScene;
    ax::RefPtr<ax::Node> m_menuLayer;
    ax::RefPtr<ax::Node> m_hudLayer;
    std::unique_ptr<menuui::KeyHandler> m_keys;
    // The battle screen's configurable keys.
    std::vector<vdl::utils::ConfigurableKey> m_inGameKeys;
    std::unique_ptr<menuui::WindowManager> m_manager;
    // The bindings of those keys, built from the settings.
    std::unique_ptr<vdl::utils::KeyDescriptions> m_inGameBindings;
    std::unique_ptr<BattleScreen> m_battle;
    std::unique_ptr<wincontrollers::WindowControllerFactory> m_factory;
    std::unique_ptr<menuui::CommandInterface> m_console;
    // The console and its layers, lent to the window manager.
    std::optional<vdl::utils::ScopedLink<menuui::CommandInterface>> m_consoleLink;
    std::unique_ptr<menuui::WindowMouseInput> m_mouse;
    // Shown while a scenario or a saved game loads, over the start-up scene.
    std::unique_ptr<menuui::LoadScreen> m_loadScreen;
    // What the session reaches through the shell, which outlives these windows.
    std::optional<vdl::utils::ScopedLink<gameui::InGameUI>> m_inGameUILink;
    std::optional<vdl::utils::ScopedLink<menuui::WindowManager>> m_windowsLink;
    std::optional<vdl::utils::ScopedLink<menuui::LoadScreen>> m_loadScreenLink;
    ax::EventListenerCustom* m_viewResized = nullptr; // retained
    // The layer over every window, held by the window manager; the notice is its child.
    ax::Node* m_topLayer = nullptr;
    ax::Label* m_notice = nullptr;
};
