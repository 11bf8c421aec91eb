// The campaign's victory screen (windows whose name starts with "campaign-victory"): shown by the
// score screen after the last scenario of a campaign is won, it names the campaign and its total
// score; "campaignVictoryContinue" goes on to the campaign's next window.
#pragma once

#include "menuui/WindowController.h"
#include "wincontrollers/Forward.h"

#include <string>

namespace wincontrollers {

// The score line: the translation of "Campaign score of %i points!" with the total rounded to
// the nearest whole number, halfway cases to the even one.
std::string campaignScoreText(float total);

class CampaignVictoryController final : public WindowController {
public:
    CampaignVictoryController(ax::Node* root, scripting::CommandManager& commands, menuui::WindowManager& windows,
        const scores::LocalPlayerSource& players, core::Config& config, scripting::Timer& timer);
    ~CampaignVictoryController() override;

    ax::Node* getRootNode() override { return m_root; }

    void setCampaign(const staticmodel::Campaign* campaign);
    void campaignVictoryContinue();

private:
    ax::Node* m_root;
    scripting::CommandManager& m_commands;
    menuui::WindowManager& m_windows;
    const scores::LocalPlayerSource& m_players;
    core::Config& m_config;
    scripting::Timer& m_timer;
    const staticmodel::Campaign* m_campaign = nullptr;
};

} // namespace wincontrollers
