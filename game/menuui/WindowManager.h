// The window manager: every window open on screen. A window is a layout file (its name followed by
// ".lyb", after the device's variant of the name) plus the controller the controller factory makes
// for the name. The manager loads and closes windows by name, stacks them, chooses which of the
// two scenes runs (the menu scene while any menu window is open, the map scene when only HUD
// windows are), routes the wheel, pinches and hover to the topmost window, prepares each window's
// nodes and runs their scripts, registers the window commands and calls every controller once a
// frame. One instance lives as long as the program. Main thread only.
//
// Controllers are destroyed one frame after their window closes, so that a command or touch
// handler of a controller may close its own window.
#pragma once

#include "core/Forward.h"
#include "menuui/WindowController.h"
#include "scripting/Forward.h"
#include "staticmodel/Forward.h"
#include "utils/ScopedLink.h"

#include "base/Vec2.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ax {
class Node;
class Scene;
namespace backend {
class ProgramState;
}
namespace ui {
class Button;
}
} // namespace ax
namespace art {
class Frames;
}
namespace core {
class Game;
class SpeedController;
} // namespace core
namespace replay {
class GameLog;
}
namespace sound {
class SoundManager;
}
namespace vdl::utils {
class KeyDescriptions;
class ShaderManager;
} // namespace vdl::utils

namespace menuui {

class ConsoleOverlay;
class KeyMap;
class WindowKeyRouting;

// Makes the controller of a window by its logical name (before the device's variant); never null.
// The screens' factory implements it.
class WindowControllerMaker {
public:
    virtual ~WindowControllerMaker() = default;
    virtual std::unique_ptr<wincontrollers::WindowController> createController(const std::string& name,
        ax::Node* root, bool variant, bool mobile) = 0;
};

// What the window manager is built on; every reference must outlive it.
struct WindowManagerServices {
    ax::Node* hudLayer = nullptr;   // parent of HUD windows, a child of the map scene
    ax::Node* menuLayer = nullptr;  // parent of menu windows, a child of the menu scene
    ax::Scene* gameScene = nullptr; // the map scene
    ax::Scene* menuScene = nullptr; // the scene the program starts with
    scripting::CommandManager* commands = nullptr;
    const scripting::ScriptMethodFactory* scriptFactory = nullptr;
    scripting::Timer* timer = nullptr;
    core::SpeedController* speed = nullptr;
    const staticmodel::Mod* mod = nullptr;
    core::Config* config = nullptr;
    const KeyMap* keyNames = nullptr;
    vdl::utils::ShaderManager* shaders = nullptr;
    replay::GameLog* gameLog = nullptr;
    const art::Frames* frames = nullptr;
    // Optional: no sound without it, no key routing without it.
    sound::SoundManager* sound = nullptr;
    WindowKeyRouting* keys = nullptr;
};

// The services of the game's composition filled in (commands, scripts, timer, speed, mod,
// settings, log, frames, sound); the layers, scenes, key tables, shaders and key routing are left
// to the caller.
WindowManagerServices gameWindowServices(core::Game& game);

// The device's facts that choose a window's layout variant.
struct DeviceFlags {
    bool isIPad = false;
    bool hasLargeSafeArea = false;
};

class WindowManager {
public:
    explicit WindowManager(const WindowManagerServices& services);
    // Takes its key tables back from the key handler, then destroys every controller and its window.
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Stores the factory, registers the window commands ("showWindow", "switchWindow",
    // "showWindowClosingOthers", "closeAllWindows", "closeCurrentWindow", "genericContinue",
    // "genericCancel") and the global key bindings, and schedules `update` at priority 2.
    void setWindowControllerFactory(WindowControllerMaker& factory);
    // The two layers that always sit in the running scene (retained), and the console (may be null).
    void setOverlayLayers(ax::Node* consoleLayer, ax::Node* topLayer, ConsoleOverlay* console);
    void setDeviceFlags(const DeviceFlags& flags) { m_device = flags; }
    // The window a person is left on when a close leaves no window open (none by default): a way
    // back that closes its own window never ends on an empty screen, however it was reached.
    void setHomeWindow(const std::string& name) { m_homeWindow = name; }

    void showWindow(const std::string& name);
    void showWindowClosingOthers(const std::string& name);
    void closeWindow(const std::string& name);
    void closeAllWindows();
    // Opens `name` and closes the current window.
    void switchWindow(const std::string& name);
    void closeCurrentWindow();
    // Nothing when `loaded`; else showWindow (the completion of operations that may fail).
    void showWindowUnlessLoaded(const std::string& name, bool loaded);
    // Whether the window's layout file exists (no variant tried).
    bool windowExists(const std::string& name) const;
    // The view changed size: each open window spans the new visible area, its controls tied to an
    // edge follow that edge and the free ones stay centred, as when it opened at that size.
    void fitWindowsToView();

    // The open window's controller as `T`, or null (not open, or another class).
    template <typename T>
    T* getController(const std::string& name) const
    {
        return dynamic_cast<T*>(controllerOf(name));
    }
    wincontrollers::WindowController* controllerOf(const std::string& name) const;
    wincontrollers::WindowController* topmostController() const;
    // The window `switchWindow` and `closeCurrentWindow` close: the topmost menu window, else the
    // topmost HUD window; empty when none is open.
    std::string currentWindow() const;
    bool isOpen(const std::string& name) const { return m_open.count(name) != 0; }
    size_t openWindowCount() const { return m_open.size(); }
    bool menuSceneActive() const { return m_menuSceneActive; }

    // The first label named `control` in the open window: its text set (wrapping and growing when
    // the label is marked "dynamicMultiline"); the controller is told when its height changed.
    void setControlText(const std::string& window, const std::string& control, const std::string& text);
    void setControlVisibility(const std::string& window, const std::string& control, bool visible);

    // Per frame: destroys the controllers closed last frame, updates the console, then every open
    // controller.
    void update(float dt);

    // Input in design coordinates. The wheel: the console first, then the topmost window; true when
    // consumed, and always true while two or more windows are open (the map then does not zoom).
    bool mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll);
    // Hover: highlights the enabled button under the pointer and shows the tooltip of what it is over.
    // The pointer's place is kept and judged again every frame, so that a tooltip goes with the
    // control that hid, moved away or was covered by another window under a still pointer.
    void mouseMoved(const ax::Vec2& point);
    void gesture(const ax::Vec2& point, float scale);
    // The topmost window's continue and cancel actions.
    void genericContinue();
    void genericCancel();

    // Node preparation after a window is built: captions and labels translated, "auto_" images
    // loaded, bitmap-font labels scaled, node scripts run. `error` receives the first script that
    // does not parse, and the walk stops there.
    void prepareWindowNodes(ax::Node* node, std::optional<std::string>& error,
        wincontrollers::WindowController& controller, bool closeOthers);
    // Runs one node's script: the markers ("tooltip", "dynamicMultiline", "useScrollViewWidth") are
    // read; when handlers are allowed, the other calls become the widget's press handler. Returns
    // the tooltip text.
    std::string processUIElementScript(ax::Node* node, bool handlersAllowed, bool& dynamicMultiline,
        bool& useScrollViewWidth, std::optional<std::string>& error);
    // Sizes the nodes marked "useScrollViewWidth" to their scroll view's width, keeping their shape.
    void applyScrollViewWidths(const wincontrollers::TooltipCollection& tooltips);

    // The global key bindings (built by setWindowControllerFactory).
    vdl::utils::KeyDescriptions* windowKeyBindings() const { return m_windowKeyBindings.get(); }
    // The button the pointer highlights, or null.
    ax::ui::Button* highlightedButton() const { return m_highlightedButton; }

private:
    struct Variant {
        std::string name;
        bool variant = false;
        bool mobile = false;
    };
    struct SceneSwitch {
        bool switched = false;
        bool toGame = false;
    };

    void loadWindow(const std::string& name, const std::string& windowToClose, bool closeOthers);
    Variant chooseVariant(const std::string& name) const;
    // Builds, attaches and prepares a window; false when it could not be loaded.
    bool openWindow(const std::string& name);
    SceneSwitch switchScene();
    void tearDownAfterTransition();
    // Removes the controller's commands, tells it, detaches its root and queues it for deletion.
    void tearDown(std::unique_ptr<wincontrollers::WindowController> controller);
    void restoreHighlightedButton();
    void applyWindowKeyBindings();
    void runAction(bool isContinue);
    void hover(const ax::Vec2& point);
    void hoverWalk(ax::Node* node, const ax::Vec2& point, wincontrollers::WindowController& controller, int& state);

    WindowManagerServices m_services;
    DeviceFlags m_device;
    WindowControllerMaker* m_factory = nullptr;
    ConsoleOverlay* m_console = nullptr;
    ax::Node* m_consoleLayer = nullptr; // retained
    ax::Node* m_topLayer = nullptr;     // retained
    // By name: the order of `update` calls does not depend on hashing.
    std::map<std::string, std::unique_ptr<wincontrollers::WindowController>> m_open;
    std::vector<std::unique_ptr<wincontrollers::WindowController>> m_toDelete;
    std::vector<std::unique_ptr<wincontrollers::WindowController>> m_afterTransition;
    std::unique_ptr<vdl::utils::KeyDescriptions> m_windowKeyBindings;
    // The key handler, which outlives this manager, reads the base table only while it lives.
    std::optional<vdl::utils::ScopedLink<vdl::utils::KeyDescriptions>> m_baseBindingsLink;
    ax::backend::ProgramState* m_highlightState = nullptr; // owned reference
    bool m_menuSceneActive = true;
    int m_hudWindowCount = 0;
    int m_menuWindowCount = 0;
    int32_t m_nextWindowOrder = INT_MIN + 1;
    ax::ui::Button* m_highlightedButton = nullptr;
    ax::ui::Button* m_hoveredButton = nullptr;
    wincontrollers::WindowController* m_highlightOwner = nullptr;
    std::optional<ax::Vec2> m_pointer; // where the mouse pointer last was; none before it moved
    std::string m_homeWindow;
    bool m_scheduled = false;
};

} // namespace menuui
