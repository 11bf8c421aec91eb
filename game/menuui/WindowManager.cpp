/*
 * Opens, closes and stacks windows built from layout files, swaps the game scene and the menu
 * scene to suit, and passes wheel, pinch, pointer and generic actions to the topmost window. The
 * open and close methods run through loadWindow, which settles the window counts before
 * switchScene reads them. A closed controller waits in m_toDelete, or first in m_afterTransition
 * when the scene changed, and update deletes it and then releases its root. The controller factory
 * must be set before the first window opens, because openWindow builds each controller with it.
 */
#include "menuui/WindowManager.h"

#include "menuui/KeyDescriptions.h"
#include "menuui/TooltipCollection.h"
#include "menuui/WindowInput.h"

#include "2d/Sprite.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerTouchOneByOne.h"
#include "base/Mat4.h"
#include "base/Scene.h"
#include "base/Scheduler.h"
#include "base/Touch.h"
#include "platform/FileUtils.h"
#include "renderer/backend/ProgramManager.h"
#include "renderer/backend/ProgramState.h"
#include "replay/GameLog.h"
#include "scripting/CommandManager.h"
#include "scripting/EvaluationContext.h"
#include "scripting/ScriptMethodFactory.h"
#include "core/session/Game.h"
#include "core/session/SpeedController.h"
#include "staticmodel/Mod.h"
#include "studio/SceneLoader.h"
#include "ui/Button.h"
#include "ui/LayoutComponent.h"
#include "ui/Scale9Sprite.h"
#include "ui/Text.h"
#include "ui/ImageView.h"
#include "utils/Log.h"
#include "utils/ShaderManager.h"

#include <algorithm>
#include <cmath>

namespace menuui {

namespace windowmanager {

// What a layout leaves free on an axis: neither tied to an edge nor placed by a fraction.
bool freeAcross(const ax::ui::LayoutComponent* rule)
{
    // A node without a layout component counts as free on both axes.
    return rule == nullptr || (rule->getHorizontalEdge() == ax::ui::LayoutComponent::HorizontalEdge::None &&
                                  !rule->isPositionPercentXEnabled());
}

bool freeUp(const ax::ui::LayoutComponent* rule)
{
    return rule == nullptr || (rule->getVerticalEdge() == ax::ui::LayoutComponent::VerticalEdge::None &&
                                  !rule->isPositionPercentYEnabled());
}

const ax::ui::LayoutComponent* ruleOf(const ax::Node& node)
{
    return dynamic_cast<const ax::ui::LayoutComponent*>(node.getComponent(ax::ui::LayoutComponent::COMPONENT_NAME));
}

// How far a layout of size `design` moves its free controls to sit centred on `screen`.
ax::Vec2 centringOn(const ax::Size& screen, const ax::Size& design)
{
    // A design of 1024 by 600 on a screen of 1280 by 720 moves by (128, 60). On an axis where the
    // screen is the smaller one the move is 0, and the floor keeps it to whole points.
    return {std::floor(std::max(0.0f, screen.width - design.width) / 2.0f),
        std::floor(std::max(0.0f, screen.height - design.height) / 2.0f)};
}

// Moves the root's free controls by `by`.
void shiftFreeControls(ax::Node& root, const ax::Vec2& by)
{
    if (by.x == 0.0f && by.y == 0.0f)
        return;
    const auto shift = [by](ax::Node& node) {
        const ax::ui::LayoutComponent* rule = ruleOf(node);
        // The axes are judged apart: a control tied to the left edge but free vertically moves
        // only up.
        node.setPosition(node.getPositionX() + (freeAcross(rule) ? by.x : 0.0f),
            node.getPositionY() + (freeUp(rule) ? by.y : 0.0f));
    };
    // Only the upper level is moved, as deeper nodes follow their parents.
    for (ax::Node* child : root.getChildren()) {
        const ax::ui::LayoutComponent* rule = ruleOf(*child);
        // A ground stretched over the screen keeps its place; what lies on it moves.
        if (rule != nullptr && (rule->isPercentWidthEnabled() || rule->isStretchWidthEnabled()) &&
            (rule->isPercentHeightEnabled() || rule->isStretchHeightEnabled())) {
            for (ax::Node* onGround : child->getChildren())
                shift(*onGround);
        } else {
            shift(*child);
        }
    }
}

// Global bindings: shortcut code -> command text (4096 marks ctrl).
struct BaseBinding {
    int32_t code;
    const char* command;
};
constexpr BaseBinding kBaseBindings[] = {
    {123, "showCommandInterface();"},         // "`"
    {4096 + 148, "showCommandInterface();"},  // ctrl + "y"
    {6, "genericCancel();"},                  // "escape"
    {59, "genericContinue();"},               // "space"
    {164, "genericContinue();"},              // "enter": confirms as space does
};

// The logical names whose layouts have a smaller variant on every device.
struct SmallVariant {
    const char* name;
    const char* candidate;
};
constexpr SmallVariant kSmallVariants[] = {
    {"new-game", "new-game-small"},
    {"settings", "settings-small"},
    {"start-menu", "start-menu-small"},
};

bool layoutExists(const std::string& name)
{
    return ax::FileUtils::getInstance()->isFileExist(name + ".lyb");
}

// Gives the button's normal picture back its plain program.
void restorePlainProgram(ax::ui::Button* button)
{
    if (ax::ui::Scale9Sprite* renderer = button->getRendererNormal())
        renderer->setBuiltinProgram(ax::backend::POSITION_TEXTURE_COLOR);
}

// A menu window stands over the windows beneath it: a touch inside its bounds that none of its own
// controls took (they are drawn over the root, so they see it first) goes no further down.
void takeTouchesWithin(ax::Node* root)
{
    auto* listener = ax::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [root](ax::Touch* touch, ax::Event*) {
        // A hidden ancestor hides the window too, so the whole chain is asked, and a window out of
        // sight lets the touch pass.
        for (const ax::Node* node = root; node != nullptr; node = node->getParent())
            if (!node->isVisible())
                return false;
        const ax::Vec2 point = root->convertToNodeSpace(touch->getLocation());
        // The size is read at each touch, so the bounds follow when openWindow or fitWindowsToView
        // resizes the root.
        const ax::Size size = root->getContentSize();
        return point.x >= 0.0f && point.y >= 0.0f && point.x <= size.width && point.y <= size.height;
    };
    // Bound to the root, the listener takes its turn by drawing order and goes when the root is
    // cleaned up.
    ax::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, root);
}

} // namespace windowmanager

WindowManagerServices gameWindowServices(core::Game& game)
{
    // Fills only what the game holds: the layers, scenes, shaders, key handler and key names are
    // not set here, though openWindow needs the layers and switchScene the scenes.
    WindowManagerServices services;
    services.commands = &game.commands();
    services.scriptFactory = &game.scriptMethods();
    services.timer = &game.timer();
    services.speed = &game.speed();
    services.mod = &game.mod();
    services.config = &game.config();
    services.gameLog = &game.log();
    services.frames = &game.presentation().interfaceFrames();
    services.sound = game.soundManager();
    return services;
}

WindowManager::WindowManager(const WindowManagerServices& services)
    : m_services(services)
{
    // Without the shader there is no highlight state, and hoverWalk then tracks the hovered button
    // but leaves its look alone.
    if (m_services.shaders != nullptr) {
        if (ax::backend::Program* program = m_services.shaders->getProgram(vdl::utils::ShaderManager::BRIGHTEN))
        {
            m_highlightState = new ax::backend::ProgramState(program);
            // It draws the buttons' sprite quads.
            m_highlightState->validateSharedVertexLayout(static_cast<uint32_t>(ax::backend::VertexLayoutType::Sprite));
        }
    }
}

namespace windowmanager {

// What a closing window's controller leaves behind: its commands and its frame timers.
void forgetOwner(const WindowManagerServices& services, const wincontrollers::WindowController* owner)
{
    // Run before windowClosing, so that no command or timer can call into a controller that is on
    // its way out.
    services.commands->unregisterOwner(owner);
    if (services.timer != nullptr)
        services.timer->cancelOwner(owner);
}

} // namespace windowmanager

WindowManager::~WindowManager()
{
    if (m_scheduled)
        ax::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
    if (m_services.commands != nullptr)
        m_services.commands->unregisterOwner(this);
    // The key handler outlives us: take back the topmost window's table before its controller goes.
    if (m_services.keys != nullptr)
        m_services.keys->setWindowBindings(nullptr);
    // Controllers can be in three places: waiting for deletion, open, or parked until the game
    // scene is back. They are gathered first so that one loop treats them alike.
    std::vector<std::unique_ptr<wincontrollers::WindowController>> all = std::move(m_toDelete);
    for (auto& [name, controller] : m_open)
        all.push_back(std::move(controller));
    for (auto& controller : m_afterTransition)
        all.push_back(std::move(controller));
    for (auto& controller : all) {
        m_services.commands->unregisterOwner(controller.get());
        // The root is asked for while the controller still exists, and openWindow's reference to
        // it is given up only after the controller is gone, so a controller's destructor can still
        // reach its nodes.
        ax::Node* root = controller->getRootNode();
        if (root != nullptr)
            root->removeFromParentAndCleanup(true);
        controller.reset();
        if (root != nullptr)
            root->release();
    }
    if (m_consoleLayer != nullptr)
        m_consoleLayer->release();
    if (m_topLayer != nullptr)
        m_topLayer->release();
    if (m_highlightState != nullptr)
        m_highlightState->release();
}

void WindowManager::setWindowControllerFactory(WindowControllerMaker& factory)
{
    m_factory = &factory;
    scripting::CommandManager& commands = *m_services.commands;
    commands.registerCommand("showWindow", [this](const std::string& name) { showWindow(name); }, "", this);
    commands.registerCommand("switchWindow", [this](const std::string& name) { switchWindow(name); }, "", this);
    commands.registerCommand(
        "showWindowClosingOthers", [this](const std::string& name) { showWindowClosingOthers(name); }, "", this);
    commands.registerCommand("closeAllWindows", [this] { closeAllWindows(); }, "", this);
    commands.registerCommand("closeCurrentWindow", [this] { closeCurrentWindow(); }, "", this);
    commands.registerCommand("genericContinue", [this] { genericContinue(); }, "", this);
    commands.registerCommand("genericCancel", [this] { genericCancel(); }, "", this);

    // No prefixes: none of these bindings comes from the settings.
    m_windowKeyBindings = std::make_unique<vdl::utils::KeyDescriptions>(*m_services.scriptFactory, commands, "", "",
        *m_services.config, nullptr, *m_services.keyNames);
    for (const windowmanager::BaseBinding& binding : windowmanager::kBaseBindings)
        m_windowKeyBindings->setCommandBinding(binding.code, binding.command);
    if (m_services.keys != nullptr) {
        m_baseBindingsLink.emplace([keys = m_services.keys](vdl::utils::KeyDescriptions* bindings) {
            keys->setBaseBindings(bindings);
        }, *m_windowKeyBindings);
    }

    if (!m_scheduled) {
        // After input (0) and the loading screen (1).
        ax::Director::getInstance()->getScheduler()->schedulePerFrame([this](float dt) { update(dt); }, this, 2, false);
        m_scheduled = true;
    }
}

void WindowManager::setOverlayLayers(ax::Node* consoleLayer, ax::Node* topLayer, ConsoleOverlay* console)
{
    // The new layers are retained before the old ones are released, because the same node may be
    // passed again and could otherwise be freed in between. Either layer may be null.
    if (consoleLayer != nullptr)
        consoleLayer->retain();
    if (topLayer != nullptr)
        topLayer->retain();
    if (m_consoleLayer != nullptr)
        m_consoleLayer->release();
    if (m_topLayer != nullptr)
        m_topLayer->release();
    m_consoleLayer = consoleLayer;
    m_topLayer = topLayer;
    m_console = console;
}

void WindowManager::showWindow(const std::string& name) { loadWindow(name, "", false); }

void WindowManager::showWindowClosingOthers(const std::string& name) { loadWindow(name, "", true); }

void WindowManager::closeWindow(const std::string& name) { loadWindow("", name, false); }

void WindowManager::closeAllWindows() { loadWindow("", "", true); }

// The current window is looked up before the new one opens; with none open its name is empty and
// this is a plain show.
void WindowManager::switchWindow(const std::string& name) { loadWindow(name, currentWindow(), false); }

void WindowManager::closeCurrentWindow()
{
    const std::string current = currentWindow();
    // With nothing open loadWindow is not entered, or its last step could open the home window.
    if (!current.empty())
        closeWindow(current);
}

void WindowManager::showWindowUnlessLoaded(const std::string& name, bool loaded)
{
    if (!loaded)
        showWindow(name);
}

bool WindowManager::windowExists(const std::string& name) const { return windowmanager::layoutExists(name); }

wincontrollers::WindowController* WindowManager::controllerOf(const std::string& name) const
{
    const auto found = m_open.find(name);
    return found == m_open.end() ? nullptr : found->second.get();
}

wincontrollers::WindowController* WindowManager::topmostController() const
{
    wincontrollers::WindowController* top = nullptr;
    int32_t best = INT_MIN;
    for (const auto& [name, controller] : m_open) {
        // openWindow hands out rising orders, so the highest is normally the window opened last.
        // Asking for a window that is already open does not raise it.
        if (controller->order > best) {
            best = controller->order;
            top = controller.get();
        }
    }
    return top;
}

std::string WindowManager::currentWindow() const
{
    // While a menu window is open the HUD windows do not count, whatever their order: with a HUD
    // window at order 5 and a menu window at 3 this gives the menu window, while topmostController
    // gives the HUD one.
    const bool menuOpen = m_menuWindowCount > 0;
    std::string current;
    int32_t best = INT_MIN;
    for (const auto& [name, controller] : m_open) {
        if (menuOpen && m_services.mod->isHudWindow(name))
            continue;
        if (controller->order > best) {
            best = controller->order;
            current = name;
        }
    }
    return current;
}

WindowManager::Variant WindowManager::chooseVariant(const std::string& name) const
{
    // The variant flag is passed on to the controller factory. The small menu layouts leave it
    // false, so for "settings" only the layout's name changes.
    Variant result{name, false, false};
    std::string candidate;
    if (name == "map-overlay") {
        result.variant = true;
        if (m_device.isIPad) {
            candidate = "map-overlay-mobile";
            result.mobile = true;
        } else if (m_device.hasLargeSafeArea && windowmanager::layoutExists("map-overlay-notch")) {
            candidate = "map-overlay-notch";
        } else {
            candidate = "map-overlay-small";
        }
    } else {
        for (const windowmanager::SmallVariant& small : windowmanager::kSmallVariants) {
            if (name == small.name)
                candidate = small.candidate;
        }
    }
    if (!candidate.empty()) {
        if (windowmanager::layoutExists(candidate))
            result.name = candidate;
        else
            result.variant = false;
    }
    return result;
}

bool WindowManager::openWindow(const std::string& name)
{
    // Only the file name comes from the variant: the window is opened, logged and found again
    // under the name asked for.
    const Variant chosen = chooseVariant(name);
    const std::string path = chosen.name + ".lyb";
    // Both failure paths return before the counts and m_open are touched, so the steps after this
    // see no half-open window.
    if (!windowmanager::layoutExists(chosen.name)) {
        logger_log(LOGGER_WARNING, "Window file does not exist: %s", path.c_str());
        return false;
    }
    logger_log(LOGGER_DEBUG, "Loading window: %s", path.c_str());
    ax::Node* root = ax::SceneLoader::getInstance()->createNode(path);
    if (root == nullptr) {
        // The loader said why; a window without a tree is no window.
        logger_log(LOGGER_WARNING, "Window '%s' was not opened: its layout %s built nothing", name.c_str(), path.c_str());
        return false;
    }
    // Held until the controller is gone, which may be after the scene let the tree go.
    root->retain();
    if (m_services.gameLog != nullptr)
        m_services.gameLog->logOpenMenu(name);
    if (m_services.mod->isHudWindow(name)) {
        // A new HUD window hides the ones before it; loadWindow shows the last one left again.
        for (auto& [other, controller] : m_open) {
            if (m_services.mod->isHudWindow(other))
                controller->getRootNode()->setVisible(false);
        }
        m_services.hudLayer->addChild(root);
        ++m_hudWindowCount;
    } else {
        m_services.menuLayer->addChild(root);
        ++m_menuWindowCount;
        windowmanager::takeTouchesWithin(root);
    }
    // Taken before the root is stretched over the screen, since centring compares the two sizes
    // and would otherwise come out as 0.
    const ax::Size design = root->getContentSize();
    root->setContentSize(ax::Director::getInstance()->getVisibleSize());
    ax::ui::refreshChildLayouts(root);
    const ax::Vec2 centring = windowmanager::centringOn(root->getContentSize(), design);
    windowmanager::shiftFreeControls(*root, centring);

    // The controller is built on a tree whose root already has the screen's size and whose free
    // controls are centred.
    std::unique_ptr<wincontrollers::WindowController> controller =
        m_factory->createController(name, root, chosen.variant, chosen.mobile);
    std::optional<std::string> error;
    prepareWindowNodes(root, error, *controller, false);
    if (controller->tooltips != nullptr)
        applyScrollViewWidths(*controller->tooltips);
    if (error.has_value())
        logger_log(LOGGER_WARNING, "In window \"%s\": %s", name.c_str(), error->c_str());
    controller->order = m_nextWindowOrder++;
    // Kept for fitWindowsToView, which later moves the controls only by the change in centring.
    controller->designSize = design;
    controller->centring = centring;
    if (!m_open.emplace(name, std::move(controller)).second)
        root->release();
    return true;
}

void WindowManager::fitWindowsToView()
{
    const ax::Size visible = ax::Director::getInstance()->getVisibleSize();
    // Where the pointer stands in the new view is known only when it next moves: until then no
    // control is hovered, and no tooltip stays over a place the layout has changed.
    m_pointer.reset();
    for (auto& [name, controller] : m_open)
        if (controller->tooltips != nullptr)
            controller->tooltips->placeTooltip(wincontrollers::TooltipCollection::kNone, ax::Vec2::ZERO);
    if (m_highlightedButton != nullptr)
        windowmanager::restorePlainProgram(m_highlightedButton);
    m_highlightedButton = nullptr;
    m_highlightOwner = nullptr;
    for (auto& [name, controller] : m_open) {
        ax::Node* root = controller->getRootNode();
        if (root == nullptr || root->getContentSize().equals(visible))
            continue;
        root->setContentSize(visible);
        ax::ui::refreshChildLayouts(root);
        const ax::Vec2 centring = windowmanager::centringOn(visible, controller->designSize);
        // From 1280 by 720 to 1600 by 900, a design of 1024 by 600 goes from (128, 60) to (288,
        // 150), so its free controls move by (160, 90); adding the whole new centring would count
        // the old one twice.
        windowmanager::shiftFreeControls(*root, centring - controller->centring);
        controller->centring = centring;
    }
}

// The open and close methods above end here. An empty name shows nothing, an empty windowToClose
// closes none, and closeOthers takes precedence over windowToClose. The counts are settled first
// because switchScene decides by them: in a switch between two menu windows the count goes from 1
// to 0 and back to 1, so the menu scene stays up. The new window opens before the old one closes.
void WindowManager::loadWindow(const std::string& name, const std::string& windowToClose, bool closeOthers)
{
    // 1. Counts.
    if (closeOthers) {
        m_hudWindowCount = 0;
        m_menuWindowCount = 0;
        m_highlightedButton = nullptr;
        m_highlightOwner = nullptr;
    } else if (!windowToClose.empty() && isOpen(windowToClose)) {
        // The button belongs to the closing window, so the pointer to it is dropped here rather
        // than left dangling.
        if (controllerOf(windowToClose) == m_highlightOwner) {
            m_highlightedButton = nullptr;
            m_highlightOwner = nullptr;
        }
        if (m_services.mod->isHudWindow(windowToClose))
            --m_hudWindowCount;
        else
            --m_menuWindowCount;
    }

    // 2. The window to show.
    if (!name.empty()) {
        // hoverWalk visits only the topmost window, so a button left lit beneath a new window
        // would stay lit.
        restoreHighlightedButton();
        if (isOpen(name)) {
            if (closeOthers) {
                if (m_services.mod->isHudWindow(name))
                    m_hudWindowCount = 1;
                else
                    m_menuWindowCount = 1;
            }
        } else {
            openWindow(name);
        }
    }

    // 3. Scene.
    const SceneSwitch scene = switchScene();

    if (closeOthers) {
        // 4. Every other window closes.
        std::vector<std::string> others;
        for (const auto& [other, controller] : m_open) {
            if (other != name)
                others.push_back(other);
        }
        // After a scene change the windows are parked whole: windowClosing, the removal of their
        // commands and the detaching of their nodes wait for tearDownAfterTransition. On the way
        // to the game that is step 8 of this same call; on the way to the menus it is the next
        // return to the game.
        if (scene.switched) {
            for (const std::string& other : others) {
                m_afterTransition.push_back(std::move(m_open[other]));
                logger_log(LOGGER_DEBUG, "Will unload window after transition: %s", other.c_str());
                m_open.erase(other);
            }
        } else {
            // Every controller hears of the closing before any node goes, as a controller may
            // look at another window's nodes while it closes.
            for (const std::string& other : others) {
                windowmanager::forgetOwner(m_services, m_open[other].get());
                m_open[other]->windowClosing();
            }
            for (const std::string& other : others) {
                if (ax::Node* root = m_open[other]->getRootNode())
                    root->removeFromParentAndCleanup(true);
                // Only queued: the call may have come from this very controller, which must live
                // until its method has returned. update deletes it.
                m_toDelete.push_back(std::move(m_open[other]));
            }
            for (const std::string& other : others) {
                logger_log(LOGGER_DEBUG, "Unloading window: %s", other.c_str());
                m_open.erase(other);
            }
        }
    } else if (!windowToClose.empty() && isOpen(windowToClose)) {
        // 5. The one window to close.
        std::unique_ptr<wincontrollers::WindowController> controller = std::move(m_open[windowToClose]);
        if (scene.switched)
            m_afterTransition.push_back(std::move(controller));
        else
            tearDown(std::move(controller));
        logger_log(LOGGER_DEBUG, "Unloading window: %s", windowToClose.c_str());
        m_open.erase(windowToClose);
    }

    // 6. A lone HUD window is shown again.
    if (m_hudWindowCount == 1) {
        // openWindow hid the earlier HUD windows, so once all but one have closed the remaining
        // one must be made visible.
        for (auto& [open, controller] : m_open) {
            if (m_services.mod->isHudWindow(open))
                controller->getRootNode()->setVisible(true);
        }
    }

    // 7. The topmost window's keys.
    applyWindowKeyBindings();

    // 8. Windows detached on the way out of the game scene go once the game scene is back.
    if (scene.toGame)
        tearDownAfterTransition();

    // 9. A change that leaves nothing open (a window's way back, when it was opened alone) leads
    // home. Closing all windows is left alone: its caller opens the next one.
    if (m_open.empty() && !(closeOthers && name.empty()) && !m_homeWindow.empty() && name != m_homeWindow) {
        logger_log(LOGGER_DEBUG, "No window left open: showing %s", m_homeWindow.c_str());
        // Enters loadWindow again. The test against the home window's own name ends this when its
        // layout cannot be opened, which would otherwise repeat without end.
        showWindow(m_homeWindow);
    }
}

// Decides by the counts and the scene now showing. One menu window is enough for the menu scene;
// the game scene needs no menu window and at least one HUD window. With both counts at 0 the scene
// stays, so closeAllWindows followed by showWindow changes it at most once.
WindowManager::SceneSwitch WindowManager::switchScene()
{
    SceneSwitch result;
    ax::Director* director = ax::Director::getInstance();
    const auto moveLayers = [this](ax::Scene* from, ax::Scene* to) {
        for (ax::Node* layer : {m_consoleLayer, m_topLayer}) {
            if (layer == nullptr)
                continue;
            // The overlays move along to the scene being shown; the reference taken in
            // setOverlayLayers keeps them alive between the two parents.
            if (layer->getParent() == from)
                layer->removeFromParentAndCleanup(true);
            if (layer->getParent() != to)
                to->addChild(layer);
        }
    };
    if (m_menuSceneActive) {
        if (m_menuWindowCount != 0 || m_hudWindowCount < 1)
            return result;
        // One step, so that the map is current when it shows.
        if (m_services.speed != nullptr)
            m_services.speed->update(true);
        director->replaceScene(m_services.gameScene);
        m_menuSceneActive = false;
        moveLayers(m_services.menuScene, m_services.gameScene);
        result.switched = true;
        result.toGame = true;
    } else {
        if (m_menuWindowCount < 1)
            return result;
        director->replaceScene(m_services.menuScene);
        m_menuSceneActive = true;
        moveLayers(m_services.gameScene, m_services.menuScene);
        result.switched = true;
    }
    return result;
}

// Closes one window in order: commands and timers off, windowClosing while the nodes are still in
// place, then the tree detached. openWindow's reference to the root stays until update has deleted
// the controller.
void WindowManager::tearDown(std::unique_ptr<wincontrollers::WindowController> controller)
{
    windowmanager::forgetOwner(m_services, controller.get());
    controller->windowClosing();
    if (ax::Node* root = controller->getRootNode())
        root->removeFromParentAndCleanup(true);
    m_toDelete.push_back(std::move(controller));
}

void WindowManager::tearDownAfterTransition()
{
    // The list is taken out first, so that a window parked while windowClosing runs goes into a
    // fresh list and does not disturb the loop.
    std::vector<std::unique_ptr<wincontrollers::WindowController>> waiting = std::move(m_afterTransition);
    m_afterTransition.clear();
    for (auto& controller : waiting) {
        windowmanager::forgetOwner(m_services, controller.get());
        controller->windowClosing();
    }
    for (auto& controller : waiting) {
        if (ax::Node* root = controller->getRootNode())
            root->removeFromParentAndCleanup(true);
        m_toDelete.push_back(std::move(controller));
    }
}

void WindowManager::restoreHighlightedButton()
{
    if (m_highlightedButton != nullptr)
        windowmanager::restorePlainProgram(m_highlightedButton);
    m_highlightedButton = nullptr;
    m_highlightOwner = nullptr;
}

void WindowManager::applyWindowKeyBindings()
{
    if (m_services.keys == nullptr)
        return;
    wincontrollers::WindowController* top = topmostController();
    // With no window, or a top window without keys, null takes the last table away, so no binding
    // of a closed window stays in use.
    m_services.keys->setWindowBindings(top != nullptr ? top->getKeyBindings() : nullptr);
}

void WindowManager::update(float dt)
{
    // Last first, as they were queued; each root lives as long as its controller.
    while (!m_toDelete.empty()) {
        // The root must be read before pop_back destroys the controller that knows it; the release
        // then gives up openWindow's reference.
        ax::Node* root = m_toDelete.back()->getRootNode();
        m_toDelete.pop_back();
        if (root != nullptr)
            root->release();
    }
    if (m_console != nullptr)
        m_console->update(dt);
    // A controller's update may open or close windows: walk a snapshot of the names, and skip a
    // window closed meanwhile (its controller then waits in the deletion queue).
    std::vector<wincontrollers::WindowController*> controllers;
    controllers.reserve(m_open.size());
    for (auto& [name, controller] : m_open)
        controllers.push_back(controller.get());
    for (wincontrollers::WindowController* controller : controllers) {
        // Comparing pointers is enough: a controller closed in this loop is not deleted before the
        // next update, so its address cannot have gone to a new window.
        bool stillOpen = false;
        for (auto& [name, open] : m_open)
            stillOpen = stillOpen || open.get() == controller;
        if (stillOpen)
            controller->update(dt);
    }
    // The hover is repeated each frame, as controls may move or appear under a pointer that stands
    // still.
    if (m_pointer)
        hover(*m_pointer);
}

void WindowManager::setControlText(const std::string& window, const std::string& control, const std::string& text)
{
    wincontrollers::WindowController* controller = controllerOf(window);
    if (controller == nullptr)
        return;
    ax::ui::Text* label = nullptr;
    // Searches depth first and stops at the first text label of that name. Another kind of node
    // with the same name is passed over, whereas setControlVisibility takes any node. A
    // std::function is used because the lambda calls itself.
    std::function<void(ax::Node*)> search = [&](ax::Node* node) {
        if (label != nullptr || node == nullptr)
            return;
        if (auto* text = dynamic_cast<ax::ui::Text*>(node); text != nullptr && node->getName() == control) {
            label = text;
            return;
        }
        for (ax::Node* child : node->getChildren())
            search(child);
    };
    search(controller->getRootNode());
    if (label == nullptr) {
        logger_log(LOGGER_WARNING, "No such control in setControlText(%s, %s, %s)", window.c_str(), control.c_str(),
            text.c_str());
        return;
    }
    const float oldHeight = label->getContentSize().height;
    if (controller->tooltips != nullptr && controller->tooltips->isDynamicMultiline(label)) {
        // A height of 0 lets the text wrap at the present width and grow as tall as it needs. The
        // fixed size is lifted around setString so that the label measures itself by the new text.
        label->setTextAreaSize(ax::Size(label->getContentSize().width, 0.0f));
        label->setIgnoreSize(true);
        label->setString(text);
        label->setIgnoreSize(false);
    } else {
        label->setString(text);
    }
    const float newHeight = label->getContentSize().height;
    // Only a change of height is told to the controller: a label going from 20 to 60 is reported
    // with both numbers, one that stays at 20 is not.
    if (newHeight != oldHeight)
        controller->controlTextChanged(label, oldHeight, newHeight);
}

void WindowManager::setControlVisibility(const std::string& window, const std::string& control, bool visible)
{
    wincontrollers::WindowController* controller = controllerOf(window);
    if (controller == nullptr) {
        logger_log(LOGGER_WARNING, "No such window in setControlVisibility(%s, %s, %d)", window.c_str(), control.c_str(),
            visible ? 1 : 0);
        return;
    }
    ax::Node* found = nullptr;
    std::function<void(ax::Node*)> search = [&](ax::Node* node) {
        if (found != nullptr || node == nullptr)
            return;
        if (node->getName() == control) {
            found = node;
            return;
        }
        for (ax::Node* child : node->getChildren())
            search(child);
    };
    search(controller->getRootNode());
    if (found == nullptr) {
        logger_log(LOGGER_WARNING, "No such control in setControlVisibility(%s, %s, %d)", window.c_str(),
            control.c_str(), visible ? 1 : 0);
        return;
    }
    if (found->isVisible() != visible) {
        found->setVisible(visible);
        controller->controlVisibilityChanged(found);
    }
}

bool WindowManager::mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll)
{
    if (m_console != nullptr && m_console->mouseScrolled(point, scroll))
        return true;
    if (wincontrollers::WindowController* top = topmostController(); top != nullptr && top->mouseScrolled(point, scroll))
        return true;
    // With two or more windows open the wheel counts as consumed even when the top one ignored it;
    // with one or none it is left to the caller.
    return m_open.size() >= 2;
}

void WindowManager::gesture(const ax::Vec2& point, float scale)
{
    if (wincontrollers::WindowController* top = topmostController())
        top->gesture(point, scale);
}

void WindowManager::mouseMoved(const ax::Vec2& point)
{
    m_pointer = point;
    hover(point);
}

void WindowManager::hover(const ax::Vec2& point)
{
    wincontrollers::WindowController* top = topmostController();
    if (top == nullptr)
        return;
    // Only the topmost window shows a tooltip.
    for (auto& [name, controller] : m_open)
        if (controller.get() != top && controller->tooltips != nullptr)
            controller->tooltips->placeTooltip(wincontrollers::TooltipCollection::kNone, point);
    int state = wincontrollers::TooltipCollection::kNone;
    hoverWalk(top->getRootNode(), point, *top, state);
    // m_highlightedButton keeps the button of the previous walk until here, since hoverWalk needs
    // it to see which one the pointer has left. The owner lets loadWindow drop the pointer when
    // that window closes.
    m_highlightedButton = m_hoveredButton;
    m_highlightOwner = m_hoveredButton != nullptr ? top : nullptr;
    m_hoveredButton = nullptr;
    if (top->tooltips != nullptr)
        top->tooltips->placeTooltip(state, point);
}

void WindowManager::hoverWalk(ax::Node* node, const ax::Vec2& point, wincontrollers::WindowController& controller,
    int& state)
{
    // A hidden node hides its children as well, so the branch ends here.
    if (node == nullptr || !node->isVisible())
        return;
    const auto contains = [&point](ax::Node* over) {
        const ax::Size& size = over->getContentSize();
        const ax::Mat4 world = over->getNodeToWorldTransform();
        const float* m = world.m;
        // Nodes are seldom rotated: an axis-aligned transform needs no inverse.
        if (m[1] == 0.0f && m[4] == 0.0f && m[3] == 0.0f && m[7] == 0.0f && m[15] == 1.0f) {
            // An origin at 100 with scale 2 and width 50 covers 100 to 200; a mirrored node with
            // scale -2 covers 0 to 100, which is why the ends are sorted.
            const float x0 = m[12];
            const float x1 = m[12] + m[0] * size.width;
            const float y0 = m[13];
            const float y1 = m[13] + m[5] * size.height;
            return point.x >= std::min(x0, x1) && point.x <= std::max(x0, x1) && point.y >= std::min(y0, y1) &&
                   point.y <= std::max(y0, y1);
        }
        const ax::Vec2 local = over->convertToNodeSpace(point);
        return local.x >= 0.0f && local.x <= size.width && local.y >= 0.0f && local.y <= size.height;
    };
    const auto select = [&] {
        if (controller.tooltips != nullptr)
            controller.tooltips->selectTooltip(node, state);
    };
    // A disabled button falls through to the checks below, where it can still show a tooltip of
    // its own, and its children are walked.
    if (auto* button = dynamic_cast<ax::ui::Button*>(node); button != nullptr && button->isEnabled()) {
        // An enabled button is a leaf of the walk.
        if (contains(node)) {
            if (m_highlightState != nullptr) {
                if (ax::ui::Scale9Sprite* renderer = button->getRendererNormal())
                    renderer->setProgramState(m_highlightState);
            }
            m_hoveredButton = button;
            select();
        } else if (button == m_highlightedButton) {
            windowmanager::restorePlainProgram(button);
        }
        return;
    }
    const auto* text = dynamic_cast<ax::ui::Text*>(node);
    // A panel says what it holds when it has a tooltip of its own (the losses meters' bars).
    const bool ownTooltip = controller.tooltips != nullptr && controller.tooltips->tooltipOf(node) != nullptr;
    // The type tests come before the area test: plain layouts and empty labels do not answer to
    // the pointer themselves unless they have a tooltip of their own.
    if ((text != nullptr && !text->getString().empty()) || dynamic_cast<ax::Sprite*>(node) != nullptr ||
        dynamic_cast<ax::ui::ImageView*>(node) != nullptr || ownTooltip) {
        if (contains(node))
            select();
    }
    // The children are walked even when the pointer is outside this node, as they may reach beyond
    // its bounds.
    for (ax::Node* child : node->getChildren())
        hoverWalk(child, point, controller, state);
}

void WindowManager::genericContinue() { runAction(true); }

void WindowManager::genericCancel() { runAction(false); }

void WindowManager::runAction(bool isContinue)
{
    wincontrollers::WindowController* top = topmostController();
    if (top == nullptr)
        return;
    // A copy: the action may close the window and so free its controller's text.
    const std::string action = isContinue ? top->continueAction : top->cancelAction;
    if (action.empty())
        return;
    std::string error;
    const scripting::StatementList calls = m_services.scriptFactory->parse(action, error);
    // The text is parsed in full before anything runs, so one with a mistake in it runs none of
    // its calls.
    if (!error.empty()) {
        logger_log(LOGGER_WARNING, isContinue ? "In window continue: %s" : "In window cancel: %s", error.c_str());
        return;
    }
    m_services.commands->executeAll(calls, scripting::EvaluationContext());
}

} // namespace menuui
