#include "wincontrollers/WindowControllerFactory.h"

#include "menuui/MessageWindows.h"
#include "utils/LogHistory.h"
#include "wincontrollers/AboutController.h"
#include "wincontrollers/CampaignMenuController.h"
#include "wincontrollers/CampaignSelectionMapController.h"
#include "wincontrollers/CampaignVictoryController.h"
#include "wincontrollers/ChangeLogController.h"
#include "wincontrollers/ChooseCampaignController.h"
#include "wincontrollers/ChooseForceController.h"
#include "wincontrollers/KeyboardSettingsController.h"
#include "wincontrollers/MapOverlayController.h"
#include "wincontrollers/MouseSettingsController.h"
#include "wincontrollers/ScreenResController.h"
#include "wincontrollers/SettingsController.h"
#include "wincontrollers/WeaponsChartController.h"
#include "menuui/TooltipCollection.h"

#include "base/Node.h"
#include "session/Game.h"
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
    std::array<const char*, 3> names;
    bool prefix;
    Make make;
    bool (*when)(const WindowControllerServices& services) = nullptr;
};

bool matches(const Row& row, const std::string& name, const WindowControllerServices& services)
{
    if (row.when != nullptr && !row.when(services))
        return false;
    for (const char* candidate : row.names) {
        if (candidate == nullptr)
            continue;
        if (row.prefix ? name.rfind(candidate, 0) == 0 : name == candidate)
            return true;
    }
    return false;
}

// Top to bottom; the first row that matches builds the controller. The screens not built yet fall
// to the standard window controller until their rows are added in their place:
//   1 "objectives" (objectives), 2 "score-screen-defeat" / "-victory" / "-draw" (score screen),
//   3 "start-menu" (start menu), 4 "test-scenario",
//   7 "scenario-briefing", 10 "save-game", 11 "load-game",
//   12 "choose-difficulty-level" / "choose-difficulty-level-army-builder", 13 "unit-info",
//   15 prefix "scenario-menu",
//   17 "how-to-overlay", 23 "choose-scenario", 25 "new-game" when the mod uses the combined
//   new-game window, 28 "documentation" / "rules-movement",
//   29 "armies-list", 30 "edit-army", 31 "new-army", 32 "choose-ai-army", 33 "choose-map",
//   34 "choose-army-builder-scenario", 35 "multiplayer", 36 "multiplayer-login" /
//   "multiplayer-register", 38 "armies-play".
const Row kRows[] = {
    // 5
    {{"screen-res", nullptr, nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            return std::make_unique<ScreenResController>(services.game.mod(), root, services.game.commands(),
                services.windows, services.game.config());
        }},
    // 6: the menu of the campaign whose "window" is the name.
    {{"campaign-menu-", nullptr, nullptr}, true,
        [](const WindowControllerServices& services, const std::string& name, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            core::Game& game = services.game;
            return std::make_unique<CampaignMenuController>(root, game.commands(), services.windows,
                game.mod().getCampaignList(), name,
                game.localPlayer(), game.config(), game.timer(), game.blueprints(), game.armySession());
        }},
    // 8
    {{"campaign-victory", nullptr, nullptr}, true,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            core::Game& game = services.game;
            return std::make_unique<CampaignVictoryController>(root, game.commands(), services.windows,
                game.localPlayer(), game.config(), game.timer());
        }},
    // 9
    {{"confirm-end-turn", "settings-general", "settings"}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            return std::make_unique<SettingsController>(root, services.game.commands(), services.game.config());
        }},
    // 14
    {{"chart-ranged-weapons", nullptr, nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            return std::make_unique<WeaponsChartController>(root, services.game.commands(), services.game.weapons(),
                services.game.mod());
        }},
    // 16
    {{"choose-campaign-menu", nullptr, nullptr}, true,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            core::Game& game = services.game;
            return std::make_unique<ChooseCampaignController>(root, game.commands(), services.windows,
                game.mod().getCampaignList(), game.localPlayer());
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
            return std::make_unique<KeyboardSettingsController>(root, services.game.commands(), services.game.mod(),
                services.game.config(), *services.keyHandler, services.keyNames, *services.inGameBindings,
                *services.configurableKeys);
        },
        [](const WindowControllerServices& services) {
            return services.keyHandler != nullptr && services.inGameBindings != nullptr &&
                   services.configurableKeys != nullptr;
        }},
    // 20: only with the in-game interface to hand the input to.
    {{"map-overlay", nullptr, nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool variant,
            bool mobile) -> std::unique_ptr<WindowController> {
            return std::make_unique<MapOverlayController>(root, services.inGameBindings, variant, mobile,
                *services.inGameUI);
        },
        [](const WindowControllerServices& services) { return services.inGameUI != nullptr; }},
    // 21
    {{"choose-campaign", nullptr, nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            core::Game& game = services.game;
            return std::make_unique<SingleWindowChooseCampaignController>(root, game.commands(), services.windows,
                game.mod().getCampaignList(), game.armySession(), game.blueprints());
        }},
    // 22
    {{"choose-campaign-force", nullptr, nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            core::Game& game = services.game;
            return std::make_unique<ChooseForceController>(root, game.commands(), services.windows,
                game.fixedArmies(), game.blueprints(), game.config(), game.timer(), services.helpImages);
        }},
    // 24
    {{"changelog", nullptr, nullptr}, false,
        [](const WindowControllerServices&, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> { return std::make_unique<ChangeLogController>(root); }},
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
    // 37
    {{"about", nullptr, nullptr}, false,
        [](const WindowControllerServices& services, const std::string&, ax::Node* root, bool,
            bool) -> std::unique_ptr<WindowController> {
            return std::make_unique<AboutController>(root, services.game.mod(), services.game.commands(),
                services.windows, services.game.timer(), vdl::utils::LogHistory::current());
        }},
};

} // namespace windowcontrollerfactory

WindowControllerFactory::WindowControllerFactory(const WindowControllerServices& services)
    : m_services(services)
{
}

std::unique_ptr<WindowController> WindowControllerFactory::createController(const std::string& name, ax::Node* root,
    bool variant, bool mobile)
{
    std::unique_ptr<WindowController> controller;
    for (const windowcontrollerfactory::Row& row : windowcontrollerfactory::kRows) {
        if (windowcontrollerfactory::matches(row, name, m_services)) {
            controller = row.make(m_services, name, root, variant, mobile);
            break;
        }
    }
    if (controller == nullptr)
        controller = std::make_unique<StandardWindowController>(root);

    auto* extension = root != nullptr
        ? dynamic_cast<studio::ComExtensionData*>(root->getComponent(studio::ComExtensionData::COMPONENT_NAME))
        : nullptr;
    WindowActionSpec actions = parseWindowActionSpec(extension != nullptr ? extension->getCustomProperty() : "");
    controller->continueAction = std::move(actions.continueAction);
    controller->cancelAction = std::move(actions.cancelAction);
    controller->tooltips = std::make_unique<TooltipCollection>(root);
    return controller;
}

} // namespace wincontrollers
