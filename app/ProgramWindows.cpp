/*
 * Carries the session's window requests to the windows on screen, and builds and takes down those
 * windows with their layers, keys, console, battle screen and loading screen. Requests enter
 * through WindowShell, whose pointers start out null; a call that finds its pointer null does
 * nothing, except that a load of resources falls back to the base class. The ProgramWindows
 * constructor makes the parts in the order they need one another and sets those pointers near its
 * end, so the shell reaches finished objects. The destructor first takes back the callbacks left
 * with the scheduler, the settings and the event dispatcher, and only then do the members go.
 */
#include "ProgramWindows.h"

#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerCustom.h"
#include "base/Layer.h"
#include "base/Node.h"
#include "base/Scene.h"
#include "base/Scheduler.h"
#include "2d/Label.h"
#include "gameui/panels/HelpUnitImages.h"
#include "gameui/input/InGameKeyBindings.h"
#include "gameui/InGameUI.h"
#include "gameui/input/InputHandler.h"
#include "menuui/MessageWindows.h"
#include "platform/FileUtils.h"
#include "core/Config.h"
#include "core/session/Game.h"
#include "staticmodel/WindowNames.h"
#include "utils/LogHistory.h"
#include "utils/MessageCatalogue.h"
#include "utils/Platform.h"
#include "wincontrollers/ArmiesListController.h"
#include "wincontrollers/ArmiesPlayControllers.h"

#include <algorithm>

void WindowShell::showWindow(const std::string& name)
{
    if (m_windows != nullptr)
        m_windows->showWindow(name);
}

void WindowShell::showWindowClosingOthers(const std::string& name)
{
    if (m_windows != nullptr)
        m_windows->showWindowClosingOthers(name);
}

void WindowShell::stateReloaded()
{
    // A battle reloaded while its window was closed (left for the start menu) gets a new one.
    const bool bound = m_windows != nullptr && m_windows->isOpen("map-overlay");
    // Shown only after the test above: once this call has opened the window, a missing binding
    // could no longer be told from an existing one.
    showWindowClosingOthers(staticmodel::window::kMapOverlay);
    if (m_inGameUI == nullptr)
        return;
    if (!bound)
        m_inGameUI->bindControls();
    m_inGameUI->stateReloaded();
}

// Adds to the names the caller has gathered and removes none. The world and the scenario play no
// part in the choice.
void WindowShell::addRequiredResources(std::set<std::string>& names, const staticmodel::World&, const std::string&)
{
    if (m_inGameUI == nullptr)
        return;
    // The sheets go by their bare names ("a" for "a.plist" and "a/a.plist"), as the map's own.
    std::set<std::string> sheets;
    m_inGameUI->addRequiredResources(sheets);
    for (std::string name : sheets) {
        // "units/units.plist" loses its six-character ending, and as both sides of the first slash
        // are then equal it becomes "units". "hud/icons.plist" stops at "hud/icons", since the
        // folder is part of what tells it apart. The size test keeps a bare ".plist" from becoming
        // an empty name.
        if (name.size() > 6 && name.compare(name.size() - 6, 6, ".plist") == 0)
            name.resize(name.size() - 6);
        const size_t slash = name.find('/');
        if (slash != std::string::npos && name.substr(slash + 1) == name.substr(0, slash))
            name.resize(slash);
        names.insert(name);
    }
}

void WindowShell::loadResources(const std::vector<std::string>& names,
    std::function<void(const std::string&)> loadOne, std::function<void()> done)
{
    if (m_loadScreen == nullptr) {
        SessionShell::loadResources(names, std::move(loadOne), std::move(done));
        return;
    }
    // The loading screen was built with m_loader and loads through it, so the function must be in
    // place before start. There is room for one: a second load begun before the first is done
    // would replace it.
    m_loader.loadOne = std::move(loadOne);
    m_loadScreen->start(names, [this, done = std::move(done)] {
        // Cleared before done runs, because done may begin another load, whose function a later
        // clearing would wipe out.
        m_loader.loadOne = nullptr;
        done();
    });
}

void WindowShell::scenarioLoaded(const staticmodel::World& world)
{
    if (m_inGameUI != nullptr)
        m_inGameUI->scenarioLoaded(world);
}

void WindowShell::scenarioClosed()
{
    if (m_inGameUI != nullptr)
        m_inGameUI->scenarioClosed();
}

void WindowShell::startPlaying()
{
    if (m_inGameUI != nullptr)
        m_inGameUI->bindControls();
}

void WindowShell::turnUploaded(bool gameOver)
{
    if (m_inGameUI != nullptr)
        m_inGameUI->turnEndedExternally(gameOver);
}

void WindowShell::closeAllWindows()
{
    if (m_windows != nullptr)
        m_windows->closeAllWindows();
}

void WindowShell::showMessage(const std::string& text, const std::string& followUp)
{
    if (m_windows == nullptr)
        return;
    if (followUp.empty())
        wincontrollers::MessageController::showMessage(*m_windows, text);
    else
        wincontrollers::MessageController::showMessageThenRun(*m_windows, text, followUp);
}

void WindowShell::showNotice(const std::string& text)
{
    if (m_notices != nullptr)
        m_notices->showNotice(text);
}

void WindowShell::setArmiesListForceBuilderMode(bool on)
{
    if (m_windows == nullptr)
        return;
    // Without such a controller the mode is dropped: nothing is kept here for a list that opens
    // later.
    if (auto* list = m_windows->getController<wincontrollers::ArmiesListController>("armies-list"))
        list->setForceBuilderUpload(on);
}

void WindowShell::clearChooseAIArmyChoices()
{
    if (m_windows == nullptr)
        return;
    if (auto* chooser = m_windows->getController<wincontrollers::ChooseAIArmyController>("choose-ai-army"))
        chooser->startWithoutPlayers();
}

// The order of the steps follows the references between the parts: the key handler goes into the
// window manager's services, the manager into the battle screen, and the battle screen's parts
// into the controllers' services. A part moved up before one it uses would be handed a null or
// unfinished object.
ProgramWindows::ProgramWindows(core::Game& game, ax::Scene* menuScene, WindowShell& shell)
    : m_shell(shell)
    , m_config(game.config())
    , m_menuScene(menuScene)
    , m_gameScene(game.presentation().scene() != nullptr ? game.presentation().scene() : ax::Scene::create())
    , m_menuLayer(ax::Node::create())
    , m_hudLayer(ax::Node::create())
{
    auto* files = ax::FileUtils::getInstance();
    const auto& given = files->getGivenSearchPaths();
    // The search paths belong to the process and outlast this object, so a second ProgramWindows
    // must not add the folder again.
    if (std::find(given.begin(), given.end(), kLayoutFolder) == given.end())
        files->addSearchPath(kLayoutFolder, ax::FileUtils::SearchPathPosition::Front);

    m_menuScene->addChild(m_menuLayer.get());
    m_gameScene->addChild(m_hudLayer.get());
    // Above the windows of either scene; the window manager moves them with the running scene.
    ax::Layer* consoleLayer = ax::Layer::create();
    consoleLayer->setVisible(false);
    ax::Node* topLayer = ax::Node::create();
    consoleLayer->setLocalZOrder(1000);
    // One step over the console, so that a notice can be read while the console is open.
    topLayer->setLocalZOrder(1001);
    // Both layers come from create without an owner of their own; the scene's reference keeps them
    // alive past the engine's autorelease.
    m_menuScene->addChild(consoleLayer);
    m_menuScene->addChild(topLayer);
    menuui::WindowManagerServices services = menuui::gameWindowServices(game);
    services.hudLayer = m_hudLayer.get();
    services.menuLayer = m_menuLayer.get();
    services.gameScene = m_gameScene.get();
    services.menuScene = m_menuScene.get();
    services.keyNames = &m_keyNames;
    services.shaders = &m_shaders;
    ax::EventDispatcher* dispatcher = ax::Director::getInstance()->getEventDispatcher();
    m_keys = std::make_unique<menuui::KeyHandler>(dispatcher);
    services.keys = m_keys.get();
    m_manager = std::make_unique<menuui::WindowManager>(services);
    m_manager->setDeviceFlags({vdl::utils::isIPad(), vdl::utils::hasLargeSafeArea()});
    m_manager->setHomeWindow(kStartWindow);
    // The key descriptions and the controllers' services below both take the address of this list,
    // so it is a member and is filled before either is made.
    m_inGameKeys = gameui::defaultInGameKeyBindings(game.mod());
    m_inGameBindings = std::make_unique<vdl::utils::KeyDescriptions>(game.scriptMethods(), game.commands(),
        gameui::kInGameBindingPrefix, gameui::kInGameAlternateBindingPrefix, game.config(), &m_inGameKeys, m_keyNames);
    m_battle = std::make_unique<BattleScreen>(game, *m_manager, *m_keys, m_shaders);
    wincontrollers::WindowControllerServices controllerServices{game, *m_manager, m_keyNames, m_shaders};
    controllerServices.mapOverlay = &m_battle->inGameUI().overlayParts();
    controllerServices.keyHandler = m_keys.get();
    controllerServices.inGameBindings = m_inGameBindings.get();
    controllerServices.configurableKeys = &m_inGameKeys;
    controllerServices.helpImages = &m_battle->helpImages();
    m_factory = std::make_unique<wincontrollers::WindowControllerFactory>(controllerServices);
    // The factory's services refer to the manager, so the manager has to exist first and gets its
    // factory afterwards.
    m_manager->setWindowControllerFactory(*m_factory);
    m_console = std::make_unique<menuui::CommandInterface>(*consoleLayer, game.scriptMethods(), game.commands(), *m_keys,
        game.config(), m_keyNames, *vdl::utils::LogHistory::current());
    m_consoleLink.emplace([this, consoleLayer, topLayer](menuui::CommandInterface* console) {
        // Without the console the manager keeps none of its layers either.
        m_manager->setOverlayLayers(console != nullptr ? consoleLayer : nullptr, console != nullptr ? topLayer : nullptr,
            console);
    }, *m_console);
    m_mouse = std::make_unique<menuui::WindowMouseInput>(*dispatcher, *m_manager, game.config());
    // The screen gets the shell's own loader here, the one whose function
    // WindowShell::loadResources sets for each load.
    m_loadScreen = std::make_unique<menuui::LoadScreen>(*m_menuScene, game.mod().getLoadProgressColour(),
        m_shell.resourceLoader());
    m_windowsLink.emplace([this](menuui::WindowManager* windows) { m_shell.setWindows(windows); }, *m_manager);
    m_inGameUILink.emplace([this](gameui::InGameUI* ui) { m_shell.setInGameUI(ui); }, m_battle->inGameUI());
    m_loadScreenLink.emplace([this](menuui::LoadScreen* screen) { m_shell.setLoadScreen(screen); }, *m_loadScreen);
    // A window resized changes the visible area: the windows and the map's view follow it.
    m_viewResized = dispatcher->addCustomEventListener(ax::Director::EVENT_PROJECTION_CHANGED, [this](ax::EventCustom*) {
        m_manager->fitWindowsToView();
        m_battle->input().fitToView();
        m_battle->inGameUI().viewResized();
    });
    // This reference keeps the pointer valid for the destructor, which releases it.
    m_viewResized->retain();
    m_topLayer = topLayer;
    // A plain pointer without a link, so the destructor has to set it back to null itself.
    m_shell.setNotices(this);
    // Every change of a setting saves them all; a disk that takes none is said once, not at every
    // change, and in a line that takes no tap: a setting changed on the way (the last scenario
    // played) must not stop what the person is doing, nor a route of theirs.
    m_config.setSaveFailureListener([this](const std::string& why) {
        showNotice(std::string(vdl::utils::translate("The settings could not be saved.")) + " " + why);
    });
}

// The label is made at the first notice and used again after that, so a new text replaces the one
// showing instead of lying over it.
void ProgramWindows::showNotice(const std::string& text)
{
    if (m_topLayer == nullptr)
        return;
    if (m_notice == nullptr) {
        m_notice = ax::Label::createWithSystemFont("", menuui::CommandInterface::kFontName, kNoticeFontSize);
        m_notice->setTextColor(ax::Color4B(255, 236, 160, 255));
        m_notice->enableOutline(ax::Color4B(0, 0, 0, 255), 2);
        m_notice->setAlignment(ax::TextHAlignment::CENTER);
        // Anchored at the middle of its lower edge: a text of several lines grows upwards from the
        // foot of the screen.
        m_notice->setAnchorPoint(ax::Vec2(0.5f, 0.0f));
        m_topLayer->addChild(m_notice);
    }
    ax::Director* director = ax::Director::getInstance();
    const ax::Size visible = director->getVisibleSize();
    const ax::Vec2 origin = director->getVisibleOrigin();
    // A visible width of 800 leaves 800 - 36 = 764 for the text to wrap in; the lower bound keeps
    // the width positive in a very narrow view. The height of zero lets the label grow with its
    // lines.
    m_notice->setDimensions(std::max(visible.width - 2.0f * kNoticeFontSize, kNoticeFontSize), 0.0f);
    m_notice->setString(text);
    m_notice->setPosition(ax::Vec2(origin.x + 0.5f * visible.width, origin.y + kNoticeFontSize));
    m_notice->setVisible(true);
    ax::Scheduler* scheduler = director->getScheduler();
    // The timer of an earlier notice is removed first, or it would hide the new text early. The
    // new one fires once, after a delay of kNoticeSeconds.
    scheduler->unschedule(kNoticeKey, this);
    scheduler->schedule([this](float) { m_notice->setVisible(false); }, this, 0.0f, 0, kNoticeSeconds, false,
        kNoticeKey);
}

// The timer, the save listener and the event listener all hold this object's address, and so does
// the shell. They are undone while the members still exist, since a call arriving later would
// reach destroyed ones.
ProgramWindows::~ProgramWindows()
{
    ax::Director::getInstance()->getScheduler()->unschedule(kNoticeKey, this);
    m_shell.setNotices(nullptr);
    m_config.setSaveFailureListener(nullptr);
    ax::Director::getInstance()->getEventDispatcher()->removeEventListener(m_viewResized);
    m_viewResized->release();
}
