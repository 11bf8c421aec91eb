// The last two steps of an army-builder game. "choose-army-builder-scenario" lists the kinds of
// army-builder scenario with the selected one's description and opens "choose-map"; "choose-map"
// lists the data packs' maps of that kind with a preview, title and size, and starts the game
// with the chosen forces. A challenge-mode choice is stored and changes nothing here: challenges
// are issued from the multiplayer window.
#pragma once

#include "armies/ArmyBuilderScenarioList.h"
#include "armies/ArmySession.h"
#include "menuui/WindowController.h"
#include "staticmodel/DataPackList.h"
#include "wincontrollers/Forward.h"

#include <memory>
#include <string>
#include <vector>

namespace wincontrollers {

// Rows of a list placed from its first row downwards (the list's inner container made tall enough,
// row 0 the template itself, the others clones), each with a "lblTitle" and a touch that selects it.
struct TopDownRows {
    ax::ui::ListView* list = nullptr;
    ax::ui::Layout* model = nullptr;
    std::vector<ax::ui::Layout*> rows;
};

class ChooseArmyBuilderScenarioController final : public WindowController {
public:
    ChooseArmyBuilderScenarioController(ax::Node* root, armies::ArmyBuilderScenarioList& types,
        components::BlueprintManager& blueprints, const staticmodel::CampaignList& campaigns,
        scripting::CommandManager& commands, menuui::WindowManager& windows);
    ~ChooseArmyBuilderScenarioController() override;

    bool mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll) override;
    ax::Node* getRootNode() override { return m_root; }

    void setPlayerChoices(const std::vector<armies::PlayerChoice>& choices);
    void setChallengeArmy(const std::string& armyName);
    void select(int32_t index);
    void confirmScenarioChoice();

    const std::vector<armies::PlayerChoice>& playerChoices() const { return m_playerChoices; }
    bool challengeMode() const { return m_challengeMode; }
    int32_t selectedIndex() const { return m_selectedIndex; }
    const TopDownRows& rows() const { return m_rows; }

private:
    void updateSelection();

    ax::Node* m_root;
    armies::ArmyBuilderScenarioList& m_types;
    // The kinds of m_types that have a map, in m_types' order: the rows.
    std::vector<armies::ArmyBuilderScenarioType> m_offered;
    menuui::WindowManager& m_windows;
    std::vector<armies::PlayerChoice> m_playerChoices;
    bool m_challengeMode = false;
    ax::ui::ImageView* m_highlight = nullptr;
    ax::ui::Text* m_description = nullptr;
    TopDownRows m_rows;
    int32_t m_selectedIndex = 0;
};

class ChooseMapController final : public WindowController {
public:
    ChooseMapController(ax::Node* root, components::BlueprintManager& blueprints,
        const staticmodel::CampaignList& campaigns, scripting::CommandManager& commands,
        menuui::WindowManager& windows, const art::Frames& frames, core::Session& session,
        armies::ArmySession& armySession);
    ~ChooseMapController() override;

    bool mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll) override;
    ax::Node* getRootNode() override { return m_root; }

    void setup(const std::vector<armies::PlayerChoice>& choices, const std::string& scenarioType, bool challengeMode);
    void select(int32_t index);
    void confirmMapChoice();
    // `path`: the scenario's state file relative to "data/".
    void startLocalGame(const std::string& path);

    const std::vector<std::string>& mapEntries() const { return m_mapEntries; }
    const std::vector<armies::PlayerChoice>& playerChoices() const { return m_playerChoices; }
    bool challengeMode() const { return m_challengeMode; }
    int32_t selectedIndex() const { return m_selectedIndex; }
    const TopDownRows& rows() const { return m_rows; }

private:
    void updateSelection();
    void showPreview(const std::string& entry, const std::string& worldFolder);

    ax::Node* m_root;
    components::BlueprintManager& m_blueprints;
    const staticmodel::CampaignList& m_campaigns;
    scripting::CommandManager& m_commands;
    menuui::WindowManager& m_windows;
    const art::Frames& m_frames;
    core::Session& m_session;
    armies::ArmySession& m_armySession;
    staticmodel::DataPackList m_packs;
    std::vector<armies::PlayerChoice> m_playerChoices;
    std::string m_scenarioType;
    bool m_challengeMode = false;
    std::vector<std::string> m_mapEntries;
    int32_t m_selectedIndex = 0;
    ax::ui::ImageView* m_highlight = nullptr;
    ax::Sprite* m_preview = nullptr;
    ax::ui::Text* m_description = nullptr;
    ax::ui::Text* m_size = nullptr;
    TopDownRows m_rows;
};

} // namespace wincontrollers
