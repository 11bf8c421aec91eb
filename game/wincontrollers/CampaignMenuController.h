// One campaign's menu (windows whose name starts with "campaign-menu-", the campaign's "window"):
// its scenario buttons, unlocked by the local player's progress, with up to three medals each.
// A chosen scenario leads to the force choice, the briefing or the difficulty window.
#pragma once

#include "menuui/WindowController.h"
#include "wincontrollers/Forward.h"

#include <cstdint>
#include <string>

namespace wincontrollers {

class CampaignMenuController final : public WindowController {
public:
    CampaignMenuController(ax::Node* root, scripting::CommandManager& commands, menuui::WindowManager& windows,
        const staticmodel::CampaignList& campaigns, const std::string& windowName, const scores::LocalPlayerSource& players,
        core::Config& config, scripting::Timer& timer, components::BlueprintManager& blueprints,
        armies::ArmySession& armies);
    ~CampaignMenuController() override;

    ax::Node* getRootNode() override { return m_root; }

    // The army-history file a later force choice continues.
    void setCampaignSaveName(const std::string& name) { m_saveName = name; }
    const std::string& campaignSaveName() const { return m_saveName; }
    void chooseCampaignScenario(const std::string& path);

    const staticmodel::Campaign* campaign() const { return m_campaign; }
    int32_t progress() const { return m_progress; }

private:
    void setUpButtons(bool unlockAll, const std::string& lastLoaded, components::BlueprintManager& blueprints,
        armies::ArmySession& armies);

    ax::Node* m_root;
    menuui::WindowManager& m_windows;
    const scores::LocalPlayerSource& m_players;
    core::Config& m_config;
    scripting::Timer& m_timer;
    std::string m_windowName;
    const staticmodel::Campaign* m_campaign = nullptr;
    int32_t m_progress = -1;
    int32_t m_autoStart = -1;
    std::string m_saveName;
};

} // namespace wincontrollers
