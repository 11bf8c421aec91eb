// The screens that choose a single (non-campaign) scenario: the scenario menus (windows whose name
// begins "scenario-menu"), whose layout buttons name their scenario and open the briefing at
// Standard; and "choose-scenario", which pages through the mod's scenario packs, shows up to six
// scenario buttons of a pack with the chosen scenario's title, description and factions, and hands
// the choice to the level choice.
#pragma once

#include "menuui/WindowController.h"

#include <string>

namespace components {
class BlueprintManager;
}
namespace menuui {
class WindowManager;
}
namespace scripting {
class CommandManager;
}
namespace staticmodel {
class Mod;
class ScenarioPack;
class ScenarioPackList;
class SideSpecList;
struct PackScenario;
} // namespace staticmodel

namespace wincontrollers {

class ChooseScenarioController final : public WindowController {
public:
    ChooseScenarioController(ax::Node* root, scripting::CommandManager& commands, menuui::WindowManager& windows);
    ~ChooseScenarioController() override;

    ax::Node* getRootNode() override { return m_root; }
    // `path` is the scenario's data path without the leading "data/".
    void chooseStandaloneScenario(const std::string& path);

private:
    ax::Node* m_root;
    menuui::WindowManager& m_windows;
};

class SingleWindowChooseScenarioController final : public WindowController {
public:
    SingleWindowChooseScenarioController(ax::Node* root, scripting::CommandManager& commands,
        menuui::WindowManager& windows, const staticmodel::Mod& mod, components::BlueprintManager& blueprints,
        staticmodel::SideSpecList& sides);
    ~SingleWindowChooseScenarioController() override;

    ax::Node* getRootNode() override { return m_root; }

    // Makes `pack` current (null is ignored) and presses its first scenario button.
    void setScenarioPack(const staticmodel::ScenarioPack* pack);
    // `name` is the scenario file's name after the pack's folder; its leading digits number the button.
    void selectScenario(const std::string& name);
    void playSelectedScenario();
    void previousScenarioPack();
    void nextScenarioPack();

    const staticmodel::ScenarioPack* currentPack() const { return m_pack; }
    const staticmodel::PackScenario* selected() const { return m_selected; }

private:
    void pressFirstScenarioButton();
    void showPack(const staticmodel::ScenarioPack* pack);

    ax::Node* m_root;
    scripting::CommandManager& m_commands;
    menuui::WindowManager& m_windows;
    const staticmodel::Mod& m_mod;
    components::BlueprintManager& m_blueprints;
    staticmodel::SideSpecList& m_sides;
    const staticmodel::ScenarioPackList& m_packs;
    const staticmodel::ScenarioPack* m_pack = nullptr;
    const staticmodel::PackScenario* m_selected = nullptr;
};

} // namespace wincontrollers
