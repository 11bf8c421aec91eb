// The screens that choose a single (non-campaign) scenario: the scenario menus (windows whose name
// begins "scenario-menu"), whose layout buttons name their scenario and open the briefing at
// Standard; and "choose-scenario", which pages through the mod's scenario packs, shows up to six
// scenario buttons of a pack with the chosen scenario's title, description and factions, and hands
// the choice to the level choice; and "new-game" (for mods that use it), one screen listing the
// first pack's scenarios that also takes the computer's level, the player's side and pro mode and
// starts the battle itself.
#pragma once

#include "menuui/WindowController.h"

#include "base/Color3B.h"
#include "wincontrollers/Forward.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wincontrollers {

// The title of a scenario's state file, read from the file's start only (the parse stops at the
// top-level "title"); empty when the file has none or cannot be read.
std::string scenarioTitle(const std::string& statePath);

// How the new-game list shows its rows: the mod's font, size and colour.
struct ScenarioRowStyle {
    std::string font;
    float fontSize = 0.0f;
    ax::Color3B colour;
};
// One touchable row per scenario of `pack`, titled from its state file, appended to `list`;
// `touched` is told the row's index when a touch ends on it.
std::vector<ax::ui::Widget*> addScenarioRows(ax::ui::ListView& list, const staticmodel::ScenarioPack& pack,
    const ScenarioRowStyle& style, const std::function<void(uint32_t)>& touched);

class CombinedNewGameController final : public WindowController {
public:
    CombinedNewGameController(ax::Node* root, const staticmodel::Mod& mod, components::BlueprintManager& blueprints,
        scripting::CommandManager& commands, core::Config& config, menuui::WindowManager& windows,
        core::Session& game, scripting::TestCommands& tests, scripting::Timer& timer,
        staticmodel::SideSpecList& sides);
    ~CombinedNewGameController() override;

    ax::Node* getRootNode() override { return m_root; }
    void windowClosing() override;
    bool mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll) override;

    void selectScenario(uint32_t row);
    void changeDifficultyLevel(uint32_t level);
    void selectSide(uint32_t side);
    void play();

    // The unattended run: the scenario after the one last loaded is played 10 frames later; after
    // the pack's last the run ends. Started by the constructor when "auto-start-next-scenario" is on.
    void startAutomaticRun();

    const std::vector<ax::ui::Widget*>& rows() const { return m_rows; }
    // The data path of the chosen scenario; empty before a choice.
    std::string selectedPath() const;

private:
    void setSideImages(ax::ui::CheckBox* box, const std::string& code);

    ax::Node* m_root;
    const staticmodel::Mod& m_mod;
    components::BlueprintManager& m_blueprints;
    scripting::CommandManager& m_commands;
    core::Config& m_config;
    menuui::WindowManager& m_windows;
    core::Session& m_game;
    scripting::TestCommands& m_tests;
    scripting::Timer& m_timer;
    staticmodel::SideSpecList& m_sides;
    const staticmodel::ScenarioPack* m_pack;
    std::optional<size_t> m_selected;
    float m_rowHeight = 0.0f;
    std::vector<ax::ui::Widget*> m_rows;
    // The briefings of the scenario's first two sides, in side order.
    std::vector<std::string> m_sideDescriptions;
    // For each of the first two sides chosen, the place (0 or 1, else none) of the side that then
    // moves first: a world may let the person's side move first whichever it is.
    std::vector<std::optional<size_t>> m_movesFirstWhenChosen;
    int32_t m_playTimer = -1;
    ax::ui::ListView* m_list;
    ax::ui::Text* m_description;
    ax::ui::Text* m_title;
    ax::ui::ImageView* m_highlight;
    ax::ui::CheckBox* m_casual;
    ax::ui::CheckBox* m_standard;
    ax::ui::CheckBox* m_hard;
    ax::ui::CheckBox* m_proMode;
    ax::ui::CheckBox* m_side0;
    ax::ui::CheckBox* m_side1;
    ax::ui::ScrollView* m_descriptionView;
    ax::ui::Text* m_playsFirst0;
    ax::ui::Text* m_playsFirst1;
};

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
