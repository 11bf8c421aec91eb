// The campaign choices. `ChooseCampaignController` (windows whose name starts with
// "choose-campaign-menu"): a portal of campaigns laid out in the layout, each with its score and
// progress, opening a campaign's menu window. `SingleWindowChooseCampaignController`
// ("choose-campaign"): six campaign buttons a page with the selected campaign's details; starts a
// campaign or continues its saved forces.
#pragma once

#include "menuui/WindowController.h"
#include "wincontrollers/Forward.h"

#include <string>
#include <vector>

namespace wincontrollers {

// "Score: " and the total truncated toward zero; empty when that is not above 0 (the label hides).
std::string campaignScoreLabel(float total);

// What the campaign window says of each battle of `campaign`, a line each: its title and the side the
// player takes there, which need not be the campaign's first ("Ligny: you play Prussia against
// France"). Sides are named by `sides`; a battle whose file cannot be read is left out.
std::string campaignBattleSides(const staticmodel::Campaign& campaign, const staticmodel::CampaignList& campaigns,
    staticmodel::SideSpecList& sides);

class ChooseCampaignController final : public WindowController {
public:
    ChooseCampaignController(ax::Node* root, scripting::CommandManager& commands, menuui::WindowManager& windows,
        const staticmodel::CampaignList& campaigns, const scores::LocalPlayerSource& players);
    ~ChooseCampaignController() override;

    ax::Node* getRootNode() override { return m_root; }

    void chooseCampaign(const std::string& window);
    void campaignNext();
    void campaignPrevious();

private:
    ax::Node* m_root;
    menuui::WindowManager& m_windows;
    const staticmodel::CampaignList& m_campaigns;
};

class SingleWindowChooseCampaignController final : public WindowController {
public:
    static constexpr int kButtons = 6;
    // Paging is offered once the campaigns do not fit on the buttons.
    SingleWindowChooseCampaignController(ax::Node* root, scripting::CommandManager& commands,
        menuui::WindowManager& windows, const staticmodel::CampaignList& campaigns, armies::ArmySession& armies,
        components::BlueprintManager& blueprints, staticmodel::SideSpecList& sides);
    ~SingleWindowChooseCampaignController() override;

    ax::Node* getRootNode() override { return m_root; }

    void selectCampaign(const std::string& number);
    void playCampaign();
    void nextCampaignList();
    void previousCampaignList();

    const staticmodel::Campaign* selected() const { return m_selected; }
    int page() const { return m_page; }

private:
    const staticmodel::Campaign* campaignWithUid(int uid) const;

    ax::Node* m_root;
    menuui::WindowManager& m_windows;
    const staticmodel::CampaignList& m_campaigns;
    armies::ArmySession& m_armies;
    components::BlueprintManager& m_blueprints;
    staticmodel::SideSpecList& m_sides;
    ax::ui::Text* m_title = nullptr;
    ax::ui::Text* m_description = nullptr;
    ax::ui::Text* m_friendly = nullptr;
    ax::ui::Text* m_enemy = nullptr;
    ax::ui::Text* m_battleSides = nullptr;
    ax::ui::ImageView* m_playerPanel = nullptr;
    ax::ui::ImageView* m_enemyPanel = nullptr;
    // (button number 1 to 6, button) of the buttons the layout has.
    std::vector<std::pair<int, ax::ui::Button*>> m_buttons;
    int m_page = 0;
    const staticmodel::Campaign* m_selected = nullptr;
};

} // namespace wincontrollers
