/*
 * Builds the controller for a window from the window's name. createController walks kRows from the
 * top, matches tests each row's names and its optional condition, and the first match's make
 * function constructs the controller from the shared services and the window's root node. A name
 * that no row takes gets a StandardWindowController. Whichever one is built then receives its
 * continue and cancel actions, parsed from the root's extension data, and its tooltips. A new
 * window with its own controller needs a new row, and the row's place matters where a prefix row
 * could take the same name.
 */
#include "wincontrollers/WindowControllerFactory.h"

#include "menuui/MessageWindows.h"
#include "utils/LogHistory.h"
#include "wincontrollers/AboutController.h"
#include "wincontrollers/ArmiesListController.h"
#include "wincontrollers/ArmiesPlayControllers.h"
#include "wincontrollers/ArmyBuilderScenarioControllers.h"
#include "wincontrollers/CampaignMenuController.h"
#include "wincontrollers/CampaignSelectionMapController.h"
#include "wincontrollers/CampaignVictoryController.h"
#include "wincontrollers/ChangeLogController.h"
#include "wincontrollers/ChooseCampaignController.h"
#include "wincontrollers/ChooseDifficultyController.h"
#include "wincontrollers/ChooseForceController.h"
#include "wincontrollers/DocumentationControllers.h"
#include "wincontrollers/EditArmyController.h"
#include "wincontrollers/KeyboardSettingsController.h"
#include "wincontrollers/LogInController.h"
#include "wincontrollers/MapOverlayController.h"
#include "wincontrollers/MouseSettingsController.h"
#include "wincontrollers/MultiplayerController.h"
#include "wincontrollers/NewArmyController.h"
#include "wincontrollers/ObjectivesController.h"
#include "wincontrollers/SaveLoadControllers.h"
#include "wincontrollers/ScenarioBriefingController.h"
#include "wincontrollers/ScenarioChoiceControllers.h"
#include "wincontrollers/ScoreScreenController.h"
#include "wincontrollers/ScreenResController.h"
#include "wincontrollers/SettingsController.h"
#include "wincontrollers/StartMenuController.h"
#include "wincontrollers/TestScenarioController.h"
#include "wincontrollers/UnitInfoController.h"
#include "wincontrollers/WeaponsChartController.h"
#include "menuui/TooltipCollection.h"

#include "base/Node.h"
#include "net/NetSession.h"
#include "core/session/Game.h"
#include "studio/ComExtensionData.h"

#include <array>
#include <string_view>

namespace wincontrollers {

namespace windowcontrollerfactory {

using Make = std::unique_ptr<WindowController> (*)(const WindowControllerServices& services, const std::string& name,
    ax::Node* root, bool variant, bool mobile);

// One row of the name table. A row matches the whole name against each of its names, or, for a
// prefix row, any name that begins with its one name; `when` may add a condition from the mod.
struct Row {
    // Unused places are null and matches skips them, so a row may have one to three names.
    std::array<const char*, 3> names;
    // Prefix rows suit a family of windows that share one controller. The part of the name after
    // the prefix is lost unless the make function hands the name on.
    bool prefix;
    // A plain function pointer, which a lambda converts to only when it captures nothing. Whatever
    // a controller needs therefore has to come in through the services or the other arguments.
    Make make;
    // Null means no condition. When it returns false the row is passed over and the search goes
    // on; as no other row takes the names of the three conditional rows, those windows then end up
    // with a StandardWindowController.
    bool (*when)(const WindowControllerServices& services) = nullptr;
};

bool matches(const Row& row, const std::string& name, const WindowControllerServices& services)
{
    // Asked before the names, so a condition runs for every name that gets as far as its row and
    // must not assume the name is the row's own.
    if (row.when != nullptr && !row.when(services))
        return false;
    for (const char* candidate : row.names) {
        if (candidate == nullptr)
            continue;
        // Searching backwards from position 0 can succeed just at the start, so rfind gives 0 for
        // a true prefix and npos otherwise, without scanning the rest. For the prefix
        // "campaign-menu-", the name "campaign-menu-north" gives 0 and matches, while
        // "old-campaign-menu-" gives npos.
        if (row.prefix ? name.rfind(candidate, 0) == 0 : name == candidate)
            return true;
    }
    return false;
}

// Top to bottom; the first row that matches builds the controller.
const Row kRows[] = {
    // 1
    {{"objectives", nullptr, nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            core::Game& game = services.game;
            return std::make_unique<ObjectivesController>(root, game.commands(), services.windows, game.entities(),
                game.session(), game.players(), game.presentation().interfaceFrames(), game.config(), game.timer(),
                game.armySession(), game.resources(), game.replaySystem(), game.mod(), game.log());
        }},
    // 2
    {{"score-screen-victory", "score-screen-defeat", "score-screen-draw"}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            core::Game& game = services.game;
            // The three results share this controller, and the name is not handed on, so the
            // controller is not told here which of them was opened.
            return std::make_unique<ScoreScreenController>(root, game.commands(), services.windows, game.localPlayer(),
                game.mod(), game.musicPlayer(), game.achievements(), game.presentation().interfaceFrames(),
                game.config(), game.timer(), game.session(), game.players(), game.entities(), game.resources());
        }},
    // 3
    {{"start-menu", nullptr, nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            core::Game& game = services.game;
            // links is a member of the services and not of Game, so whoever fills in the services
            // has to supply it along with the game.
            return std::make_unique<StartMenuController>(root, game.session(), game.commands(), game.timer(),
                services.windows, game.musicPlayer(), game.config(), game.blueprints(), game.mod().getCampaignList(),
                game.mod(), services.links);
        }},
    // 4
    {{"test-scenario", nullptr, nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            core::Game& game = services.game;
            return std::make_unique<TestScenarioController>(root, game.session(), game.commands(), services.windows,
                game.blueprints(), game.mod().getCampaignList(), game.mod(), game.armySession(), game.fixedArmies());
        }},
    // 5
    {{"screen-res", nullptr, nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            // The mod comes before the root here, unlike in the rows above; the order of arguments
            // is each constructor's own.
            return std::make_unique<ScreenResController>(services.game.mod(), root, services.game.commands(),
                services.windows, services.game.config());
        }},
    // 6: the menu of the campaign whose "window" is the name.
    {{"campaign-menu-", nullptr, nullptr}, true,
        [](const WindowControllerServices& services, const std::string& name, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            core::Game& game = services.game;
            // The one make function that uses the name. It goes in whole, prefix included. The
            // dash at the end of the prefix keeps a bare "campaign-menu" out of this row.
            return std::make_unique<CampaignMenuController>(root, game.commands(), services.windows,
                game.mod().getCampaignList(), name,
                game.localPlayer(), game.config(), game.timer(), game.blueprints(), game.armySession());
        }},
    // 7
    {{"scenario-briefing", nullptr, nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            core::Game& game = services.game;
            return std::make_unique<ScenarioBriefingController>(root, game.commands(), services.windows, game.blueprints(),
                game.session(), game.config(), game.timer(), game.mod().getCampaignList(),
                game.mod().getScenarioPackList(), game.armySession(), game.presentation().interfaceFrames());
        }},
    // 8
    {{"campaign-victory", nullptr, nullptr}, true,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            core::Game& game = services.game;
            // A prefix row, so "campaign-victory" itself and any longer name starting with it
            // arrive here. The ending is dropped and does not reach the controller.
            return std::make_unique<CampaignVictoryController>(root, game.commands(), services.windows,
                game.localPlayer(), game.config(), game.timer());
        }},
    // 9
    {{"confirm-end-turn", "settings-general", "settings"}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            // Three windows share the settings controller. Their names match whole, which is why
            // "settings-mouse" and "settings-keyboard" pass this row and reach their own, although
            // they begin with "settings". Turning this into a prefix row would take both away from
            // them.
            return std::make_unique<SettingsController>(root, services.game.commands(), services.game.config());
        }},
    // 10
    {{"save-game", nullptr, nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            core::Game& game = services.game;
            return std::make_unique<SaveGameController>(root, game.commands(), game.session(), services.windows,
                game.blueprints(), game.mod().getCampaignList(), game.sides(), game.mod());
        }},
    // 11
    {{"load-game", nullptr, nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            core::Game& game = services.game;
            return std::make_unique<LoadGameController>(root, game.commands(), game.session(), services.windows,
                game.blueprints(), game.mod().getCampaignList(), game.sides());
        }},
    // 12
    {{"choose-difficulty-level", "choose-difficulty-level-army-builder", nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            core::Game& game = services.game;
            // Both names lead here with the same arguments, so the controller has to learn of any
            // difference between the two windows from the root or from the state of the game.
            return std::make_unique<ChooseDifficultyController>(root, game.commands(), services.windows, game.localPlayer(),
                game.config(), game.timer());
        }},
    // 13: the unit picture only with the help pictures.
    {{"unit-info", nullptr, nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            core::Game& game = services.game;
            // The controller keeps references to the frames, entities, combat, entity information
            // and help, so these must outlive the window. helpImages goes in as a pointer because
            // it may be null.
            return std::make_unique<UnitInfoController>(game.presentation().interfaceFrames(), root, game.entities(),
                game.combat(), game.entityInfo(), game.commands(), game.mod(), game.blueprintHelp(), services.helpImages);
        }},
    // 14
    {{"chart-ranged-weapons", nullptr, nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            // The chart is filled while it is constructed and keeps neither the weapons nor the
            // mod, so weapons that change later show up when the window is built again.
            return std::make_unique<WeaponsChartController>(root, services.game.commands(), services.game.weapons(),
                services.game.mod());
        }},
    // 15
    {{"scenario-menu", nullptr, nullptr}, true,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            core::Game& game = services.game;
            // Names that begin with "scenario-menu" come here, and the controller is not told
            // which one it was. "scenario-briefing" shares just the first word and has an exact
            // row of its own.
            return std::make_unique<ChooseScenarioController>(root, game.commands(), services.windows);
        }},
    // 16
    {{"choose-campaign-menu", nullptr, nullptr}, true,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            core::Game& game = services.game;
            // The prefix is longer than the plain "choose-campaign" of row 21, and that row
            // matches whole names, so neither takes the other's window whichever stands first. A
            // prefix row for "choose-campaign" placed above would take this one, and
            // "choose-campaign-force" too.
            return std::make_unique<ChooseCampaignController>(root, game.commands(), services.windows,
                game.mod().getCampaignList(), game.localPlayer());
        }},
    // 17
    {{"how-to-overlay", nullptr, nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            return std::make_unique<HowToController>(root, services.game.commands());
        }},
    // 18
    {{"settings-mouse", nullptr, nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            return std::make_unique<MouseSettingsController>(root, services.game.commands(), services.game.config());
        }},
    // 19: only with the key handler and the battle screen's bindings to edit.
    {{"settings-keyboard", nullptr, nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            // keyHandler, inGameBindings and configurableKeys are dereferenced here, which needs
            // the row's condition to have found all three non-null. A further pointer dereferenced
            // here needs its own test in that condition.
            return std::make_unique<KeyboardSettingsController>(root, services.game.commands(), services.game.mod(),
                services.game.config(), *services.keyHandler, services.keyNames, *services.inGameBindings,
                *services.configurableKeys);
        },
        [](const WindowControllerServices& services) {
            // If one of them is missing, the name falls through to the end of the table and the
            // window still opens, with the standard controller.
            return services.keyHandler != nullptr && services.inGameBindings != nullptr &&
                   services.configurableKeys != nullptr;
        }},
    // 20: only with the in-game interface to hand the input to.
    {{"map-overlay", nullptr, nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool variant,
            bool mobile) -> std::unique_ptr<WindowController> {
            // The one make function that uses variant and mobile. The condition covers just
            // mapOverlay, which is dereferenced; inGameBindings goes on as a pointer and may still
            // be null.
            return std::make_unique<MapOverlayController>(root, services.inGameBindings, variant, mobile,
                *services.mapOverlay);
        },
        [](const WindowControllerServices& services) { return services.mapOverlay != nullptr; }},
    // 21
    {{"choose-campaign", nullptr, nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            core::Game& game = services.game;
            // The bare name, matched whole, gets the single-window controller, while names
            // starting with "choose-campaign-menu" get ChooseCampaignController.
            return std::make_unique<SingleWindowChooseCampaignController>(root, game.commands(), services.windows,
                game.mod().getCampaignList(), game.armySession(), game.blueprints(), game.sides());
        }},
    // 22
    {{"choose-campaign-force", nullptr, nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            core::Game& game = services.game;
            // Without pictures: its slots do not yet fit the unit pictures to their size.
            return std::make_unique<ChooseForceController>(root, game.commands(), services.windows,
                game.fixedArmies(), game.blueprints(), game.config(), game.timer(), nullptr);
        }},
    // 23
    {{"choose-scenario", nullptr, nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            core::Game& game = services.game;
            return std::make_unique<SingleWindowChooseScenarioController>(root, game.commands(), services.windows,
                game.mod(), game.blueprints(), game.sides());
        }},
    // 24
    {{"changelog", nullptr, nullptr}, false,
        [](const WindowControllerServices&, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> { return std::make_unique<ChangeLogController>(root); }},
    // 25: only for mods that use the combined new-game window.
    {{"new-game", nullptr, nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            core::Game& game = services.game;
            // The condition is asked of the mod each time a window of this name is created, so its
            // answer is not fixed when the factory is built.
            return std::make_unique<CombinedNewGameController>(root, game.mod(), game.blueprints(), game.commands(),
                game.config(), services.windows, game.session(), game.testCommands(), game.timer(), game.sides());
        },
        [](const WindowControllerServices& services) { return services.game.mod().usesCombinedNewGameWindow(); }},
    // 26
    {{"message", nullptr, nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            return std::make_unique<MessageController>(root, services.game.timer());
        }},
    // 27
    {{"campaign-selection-map", nullptr, nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            core::Game& game = services.game;
            return std::make_unique<CampaignSelectionMapController>(root, game.mod().getCampaignList(),
                game.commands(), services.windows, game.localPlayer(), game.presentation().interfaceFrames(),
                services.shaders, game.timer());
        }},
    // 28
    {{"documentation", "rules-movement", nullptr}, false,
        [](const WindowControllerServices&, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            // This controller and the change log's need nothing but the root, so their services
            // parameter stays unnamed.
            return std::make_unique<DocumentationController>(root);
        }},
    // 29
    {{"armies-list", nullptr, nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            core::Game& game = services.game;
            return std::make_unique<ArmiesListController>(root, game.commands(), services.windows, game.armySpecs(),
                game.mod(), game.playerContent(), game.client(), game.netSession(), game.launcher());
        }},
    // 30
    {{"edit-army", nullptr, nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            core::Game& game = services.game;
            return std::make_unique<EditArmyController>(root, game.commands(), game.blueprints(),
                game.presentation().interfaceFrames(), game.armySpecs(), services.windows, game.playerContent(),
                game.mod());
        }},
    // 31
    {{"new-army", nullptr, nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            core::Game& game = services.game;
            return std::make_unique<NewArmyController>(root, game.commands(), game.armySpecs(), services.windows,
                game.mod(), game.netSession());
        }},
    // 32
    {{"choose-ai-army", nullptr, nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            core::Game& game = services.game;
            return std::make_unique<ChooseAIArmyController>(root, game.armySpecs(), services.windows,
                game.playerContent(), game.mod(), game.commands(), game.launcher());
        }},
    // 33
    {{"choose-map", nullptr, nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            core::Game& game = services.game;
            return std::make_unique<ChooseMapController>(root, game.blueprints(), game.mod().getCampaignList(),
                game.commands(), services.windows, game.presentation().interfaceFrames(), game.session(),
                game.armySession());
        }},
    // 34
    {{"choose-army-builder-scenario", nullptr, nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            core::Game& game = services.game;
            // The dereference needs a non-null scenarioTypes. The factory's constructor sees to
            // that, so this row has no condition; it would need one if the services came here by
            // another route.
            return std::make_unique<ChooseArmyBuilderScenarioController>(root, *services.scenarioTypes,
                game.blueprints(), game.mod().getCampaignList(), game.commands(), services.windows);
        }},
    // 35
    {{"multiplayer", nullptr, nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            core::Game& game = services.game;
            // The player list is the one from client().players(), and not the game.players() that
            // the objectives and score windows get.
            return std::make_unique<MultiplayerController>(root, game.commands(), services.windows, game.client(),
                game.config(), game.blueprints(), game.mod(), game.client().players(), game.session(), game.sides(),
                game.timer(), game.presentation().animations(), game.netSession().passwords(), game.netSession(),
                game.armySession(), game.playerContent());
        }},
    // 36
    {{"multiplayer-login", "multiplayer-register", nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            core::Game& game = services.game;
            // Logging in and registering share this controller, which is not handed the name of
            // the window it serves.
            return std::make_unique<LogInController>(root, game.commands(), services.windows, game.client(),
                game.config(), game.scriptMethods(), services.keyNames, game.presentation().animations(),
                game.netSession().passwords(), game.netSession(), game.launcher());
        }},
    // 37
    {{"about", nullptr, nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            // current() is called each time the window is built, so the controller gets the
            // history that is current at that moment.
            return std::make_unique<AboutController>(root, services.game.mod(), services.game.commands(),
                services.windows, services.game.timer(), vdl::utils::LogHistory::current());
        }},
    // 38
    {{"armies-play", nullptr, nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            core::Game& game = services.game;
            return std::make_unique<ArmiesPlayController>(root, game.commands(), services.windows, game.armySpecs(),
                game.mod(), game.playerContent(), game.client(), game.netSession(), game.launcher());
        }},
};

} // namespace windowcontrollerfactory

// Takes a copy of the services, so filling in a default below leaves the caller's structure as it
// was. The pointers and the game reference within still lead to the caller's objects, which have
// to outlive the factory's use of them.
WindowControllerFactory::WindowControllerFactory(const WindowControllerServices& services)
    : m_services(services)
{
    // Callers may leave scenarioTypes null; the factory's own member then stands in, so row 34 can
    // dereference it. The pointer leads into this object, so it holds good while the factory lives
    // and stays where it was built.
    if (m_services.scenarioTypes == nullptr)
        m_services.scenarioTypes = &m_scenarioTypes;
}

// The caller owns the returned controller. The continue and cancel actions and the tooltips are
// assigned after the controller has been constructed, so a controller's constructor cannot rely on
// them. variant and mobile are passed to the row's make function and are otherwise unused.
std::unique_ptr<WindowController> WindowControllerFactory::createController(const std::string& name, ax::Node* root,
    bool variant, bool mobile)
{
    std::unique_ptr<WindowController> controller;
    for (const windowcontrollerfactory::Row& row : windowcontrollerfactory::kRows) {
        if (windowcontrollerfactory::matches(row, name, m_services)) {
            controller = row.make(m_services, name, root, variant, mobile);
            // The break is what makes the first match win; without it a later matching row would
            // replace a controller already built.
            break;
        }
    }
    // The make functions in the table all return a new object, so null here means that no row
    // matched, be it for an unlisted name or a failed condition.
    if (controller == nullptr)
        controller = std::make_unique<StandardWindowController>(root);

    // Both a null root and a root without that component leave extension null, since dynamic_cast
    // of a null pointer gives null. The cast also yields null for a component of another type
    // under the same name, where a static cast would hand back a wrong pointer.
    auto* extension = root != nullptr
        ? dynamic_cast<studio::ComExtensionData*>(root->getComponent(studio::ComExtensionData::COMPONENT_NAME))
        : nullptr;
    // Without extension data the parser is given an empty string, so both actions are still
    // assigned below from its result.
    WindowActionSpec actions = parseWindowActionSpec(extension != nullptr ? extension->getCustomProperty() : "");
    controller->continueAction = std::move(actions.continueAction);
    controller->cancelAction = std::move(actions.cancelAction);
    // Done for the standard controller as well, so tooltips do not depend on the window having a
    // row. root can still be null at this point.
    controller->tooltips = std::make_unique<TooltipCollection>(root);
    return controller;
}

} // namespace wincontrollers
