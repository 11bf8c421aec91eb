// The panel of the multiplayer window on which the player issues a challenge: the scenarios of the
// first scenario pack, the chosen scenario's sides (the side the challenger plays) and the command
// "issueChallenge" that sends it. The multiplayer window shows and hides it and hears through the
// callback when a challenge has been issued.
#pragma once

#include "base/Vec2.h"
#include "wincontrollers/Forward.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace wincontrollers {

namespace issuechallenge {
// The striping of every list of the multiplayer window: even rows on a faint black.
void stripe(ax::ui::Widget* row, int32_t index);
// A touch that ends on the row calls `touched` with the row's tag (the row it shows now).
void onTouchEnded(ax::ui::Widget* row, std::function<void(int32_t)> touched);
} // namespace issuechallenge

class IssueChallengeView {
public:
    IssueChallengeView(ax::Node* root, const staticmodel::CampaignList& campaigns,
        const staticmodel::ScenarioPackList& packs, staticmodel::SideSpecList& sides,
        components::BlueprintManager& blueprints, scripting::CommandManager& commands, net::Client& client,
        std::function<void()> issued);
    virtual ~IssueChallengeView();
    IssueChallengeView(const IssueChallengeView&) = delete;
    IssueChallengeView& operator=(const IssueChallengeView&) = delete;

    void show();
    void hide();
    virtual bool mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll);
    void issueChallenge();
    void scenarioRowTouched(int32_t row);
    void sideRowTouched(int32_t row);

    bool isVisible() const;
    const std::vector<std::string>& scenarioPaths() const { return m_scenarioPaths; }
    const std::string& selectedScenarioPath() const { return m_selectedScenarioPath; }
    menuui::SelectionList* scenarioList() const { return m_scenarios.get(); }
    menuui::SelectionList* sideList() const { return m_sides.get(); }

private:
    void listScenarios();
    void selectScenario(int32_t row);
    // The scenario's sides that have a code and a side definition, ascending.
    std::vector<uint32_t> listedSides(const std::string& path) const;

    ax::Node* m_root;
    const staticmodel::CampaignList& m_campaigns;
    const staticmodel::ScenarioPackList& m_packs;
    staticmodel::SideSpecList& m_sideSpecs;
    scripting::CommandManager& m_commands;
    net::Client& m_client;
    std::function<void()> m_issued;
    std::unique_ptr<menuui::SelectionList> m_scenarios;
    std::unique_ptr<menuui::SelectionList> m_sides;
    std::string m_dataFolder;
    std::vector<std::string> m_scenarioPaths;
    std::vector<std::string> m_scenarioTitles;
    std::string m_selectedScenarioPath;
};

} // namespace wincontrollers
