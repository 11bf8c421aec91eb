/*
 * Offers two ways to pick a campaign, both driven by registered commands. The portal fills its
 * score and progress labels once, when built, then turns pages and opens campaign windows. The
 * single window keeps a page number and a selected campaign: button number and page together give
 * the campaign's id, selectCampaign shows its details, and playCampaign resumes a save, opens the
 * campaign's own menu or goes on to the choice of forces. For its paging to match the buttons,
 * campaign ids have to run from 1 in list order.
 */
#include "wincontrollers/ChooseCampaignController.h"

#include "armies/ArmyHistory.h"
#include "armies/ArmySession.h"
#include "menuui/UILookup.h"
#include "menuui/WindowManager.h"
#include "scripting/CommandManager.h"
#include "state/SaveFiles.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/ScenarioDetails.h"
#include "staticmodel/SideSpecList.h"
#include "staticmodel/SideSpec.h"
#include "utils/Log.h"
#include "wincontrollers/CampaignMenuController.h"
#include "wincontrollers/CampaignProgress.h"
#include "wincontrollers/ChooseForceController.h"

#include "staticmodel/WindowNames.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/PageView.h"
#include "ui/Text.h"

#include <cmath>

namespace wincontrollers {

std::string campaignScoreLabel(float total)
{
    // Truncating before the test drops small fractions: 0.9 becomes 0 and gives an empty string,
    // 1234.7 gives "Score: 1234". The integer cast keeps std::to_string from adding decimals.
    const float whole = std::trunc(total);
    return whole > 0.0f ? "Score: " + std::to_string(static_cast<long long>(whole)) : std::string();
}

std::string campaignBattleSides(const staticmodel::Campaign& campaign, const staticmodel::CampaignList& campaigns,
    staticmodel::SideSpecList& sides)
{
    // Empty for a side without a code, a code that `sides` does not know or a spec without a
    // display name. The loop below takes an empty name as the sign to leave the side, or the whole
    // battle, out.
    const auto nameOf = [&sides](const staticmodel::ScenarioDetails& details, uint32_t side) {
        const auto code = details.sideCodes().find(side);
        const staticmodel::SideSpec* spec = code != details.sideCodes().end() ? sides.get(code->second) : nullptr;
        return spec != nullptr ? spec->displayName : std::string();
    };
    std::string text;
    for (size_t i = 0; i < campaign.scenarioCount(); ++i) {
        const staticmodel::ScenarioDetails details(campaign.scenarioPath(i), campaigns);
        const std::string player = nameOf(details, campaign.scenarioAt(i)->humanSide);
        if (details.title().empty() || player.empty())
            continue;
        std::string line = details.title() + ": you play " + player;
        std::string others;
        for (const uint32_t side : details.sideEntityIds()) {
            // Nameless sides are passed over, so `others` can stay empty and the line then ends
            // after the player's side. Two sides that share a name are both listed.
            if (side == campaign.scenarioAt(i)->humanSide || nameOf(details, side).empty())
                continue;
            others += (others.empty() ? "" : " and ") + nameOf(details, side);
        }
        if (!others.empty())
            line += " against " + others;
        text += (text.empty() ? "" : "\n") + line;
    }
    return text;
}

// ---- The portal ----

ChooseCampaignController::ChooseCampaignController(ax::Node* root, scripting::CommandManager& commands,
    menuui::WindowManager& windows, const staticmodel::CampaignList& campaigns, const scores::LocalPlayerSource& players)
    : m_root(root)
    , m_windows(windows)
    , m_campaigns(campaigns)
{
    commands.registerCommand("chooseCampaign", [this](const std::string& window) { chooseCampaign(window); }, "", this);
    commands.registerCommand("campaignNext", [this] { campaignNext(); }, "", this);
    commands.registerCommand("campaignPrevious", [this] { campaignPrevious(); }, "", this);

    std::vector<const staticmodel::Campaign*> all;
    campaigns.allCampaigns(all);
    // Labels are found by campaign id: campaign "3" fills "lblScore-3" and "lblProgress-3". A
    // label the layout lacks is skipped.
    for (const staticmodel::Campaign* campaign : all) {
        const CampaignProgress progress = campaignProgress(*campaign, players);
        if (ax::ui::Text* score = menuui::findChildText(root, "lblScore-" + campaign->getUniqueId())) {
            const std::string text = campaignScoreLabel(progress.total);
            if (text.empty()) {
                score->setVisible(false);
            } else {
                score->setString(text);
                score->setVisible(true);
            }
        }
        if (ax::ui::Text* count = menuui::findChildText(root, "lblProgress-" + campaign->getUniqueId()))
            count->setString(std::to_string(progress.completed) + " / " + std::to_string(campaign->scenarioCount()));
    }
}

ChooseCampaignController::~ChooseCampaignController() = default;

void ChooseCampaignController::chooseCampaign(const std::string& window)
{
    if (m_campaigns.findByWindow(window) == nullptr) {
        logger_log(LOGGER_WARNING, "ChooseCampaignController: No such campaign: %s", window.c_str());
        return;
    }
    m_windows.showWindowClosingOthers(window);
}

void ChooseCampaignController::campaignNext()
{
    if (ax::ui::PageView* portal = menuui::findChildPageView(m_root, "Portal")) {
        const int64_t page = portal->getCurrentPageIndex();
        // An index of -1 counts as the first page, so the step leads to page 1; plain adding would
        // land on page 0.
        portal->setCurrentPageIndex(page == -1 ? 1 : page + 1);
    }
}

void ChooseCampaignController::campaignPrevious()
{
    if (ax::ui::PageView* portal = menuui::findChildPageView(m_root, "Portal")) {
        const int64_t page = portal->getCurrentPageIndex();
        if (page > 0)
            portal->setCurrentPageIndex(page - 1);
    }
}

// ---- The single window ----

SingleWindowChooseCampaignController::SingleWindowChooseCampaignController(ax::Node* root,
    scripting::CommandManager& commands, menuui::WindowManager& windows, const staticmodel::CampaignList& campaigns,
    armies::ArmySession& armies, components::BlueprintManager& blueprints, staticmodel::SideSpecList& sides)
    : m_root(root)
    , m_windows(windows)
    , m_campaigns(campaigns)
    , m_armies(armies)
    , m_blueprints(blueprints)
    , m_sides(sides)
{
    commands.registerCommand("selectCampaign", [this](const std::string& number) { selectCampaign(number); }, "", this);
    commands.registerCommand("playCampaign", [this] { playCampaign(); }, "", this);
    // Page whenever the campaigns outnumber the buttons, or the seventh could never be chosen.
    if (campaigns.size() <= static_cast<size_t>(kButtons)) {
        for (const char* name : {"btnListPrev", "btnListNext"}) {
            if (ax::Node* button = menuui::findChildButton(root, name))
                button->setVisible(false);
        }
    } else {
        commands.registerCommand("nextCampaignList", [this] { nextCampaignList(); }, "", this);
        commands.registerCommand("previousCampaignList", [this] { previousCampaignList(); }, "", this);
    }
    m_title = menuui::findChildText(root, "textCampaignTitle");
    m_description = menuui::findChildText(root, "textCampaignDesc");
    m_friendly = menuui::findChildText(root, "textFactionFriendly");
    m_enemy = menuui::findChildText(root, "textFactionEnemy");
    m_battleSides = menuui::findChildText(root, "textBattleSides");
    m_playerPanel = menuui::findChildImageView(root, "panelPlayerSide");
    m_enemyPanel = menuui::findChildImageView(root, "panelEnemySide");
    for (int number = 1; number <= kButtons; ++number) {
        // Kept in rising number, which both paging methods count on: one fills the buttons
        // forwards, the other backwards.
        if (ax::ui::Button* button = menuui::findChildButton(root, "btnCampaign" + std::to_string(number)))
            m_buttons.emplace_back(number, button);
    }
    std::vector<const staticmodel::Campaign*> all;
    campaigns.allCampaigns(all);
    // Starts with the first campaign in list order that has a button. This has to follow the
    // lookups above, because selectCampaign writes into those fields and skips the ones still
    // null.
    for (const staticmodel::Campaign* campaign : all) {
        if (menuui::findChildButton(root, "btnCampaign" + campaign->getUniqueId()) != nullptr) {
            selectCampaign(campaign->getUniqueId());
            break;
        }
    }
}

SingleWindowChooseCampaignController::~SingleWindowChooseCampaignController() = default;

const staticmodel::Campaign* SingleWindowChooseCampaignController::campaignWithUid(int uid) const
{
    return uid < 1 ? nullptr : m_campaigns.findByUniqueId(std::to_string(uid));
}

void SingleWindowChooseCampaignController::selectCampaign(const std::string& number)
{
    int button = 0;
    try {
        button = std::stoi(number);
    } catch (const std::exception&) {
        button = 0;
    }
    // `number` is the button's place on the page, not the campaign's id: button 3 is campaign "3"
    // on page 0 and 3 + 6 * 1, campaign "9", on page 1.
    const std::string uid = std::to_string(button + kButtons * m_page);
    const staticmodel::Campaign* campaign = m_campaigns.findByUniqueId(uid);
    // Stored before the null test, so an unknown id also clears the selection and playCampaign
    // then does nothing.
    m_selected = campaign;
    if (campaign == nullptr) {
        logger_log(LOGGER_WARNING, "No campaign with unique identifier '%s'", uid.c_str());
        return;
    }
    if (m_title != nullptr)
        m_title->setString(campaign->getTitle());
    if (m_description != nullptr)
        m_description->setString(campaign->getDescription());
    if (const staticmodel::SideSpec* side = campaign->getPrimaryHumanSide(); side != nullptr && m_friendly != nullptr) {
        m_friendly->setString(side->displayName);
        menuui::setImageViewImage(m_playerPanel, sidePanelFrame(*side, true));
    }
    if (const staticmodel::SideSpec* side = campaign->getPrimaryAISide(); side != nullptr && m_enemy != nullptr) {
        m_enemy->setString(side->displayName);
        menuui::setImageViewImage(m_enemyPanel, sidePanelFrame(*side, false));
    }
    // The panels name the campaign's first sides; a battle fought by another (an ally) says so here.
    if (m_battleSides != nullptr)
        m_battleSides->setString(campaignBattleSides(*campaign, m_campaigns, m_sides));
    for (int n = 1; n <= kButtons; ++n) {
        if (ax::ui::Button* other = menuui::findChildButton(m_root, "btnCampaign" + std::to_string(n)))
            other->setHighlighted(false);
    }
    // Goes by the button's number, not the id, since the buttons keep their names from page to
    // page: campaign "9" lights "btnCampaign3".
    if (ax::ui::Button* chosen = menuui::findChildButton(m_root, "btnCampaign" + number))
        chosen->setHighlighted(true);
}

// Tries three ways in turn: resume the recent save, open the campaign's own menu, or choose forces
// for the first scenario. The save goes first so that forces already carried along are taken up
// again.
void SingleWindowChooseCampaignController::playCampaign()
{
    if (m_selected == nullptr)
        return;
    const std::string save = m_armies.recentSaveFor(*m_selected);
    if (!save.empty() && state::campaignExists(save)) {
        const armies::ArmyHistory history(state::campaignPath(save), m_blueprints);
        const std::string first = history.firstKey();
        const auto found = first.empty() ? std::nullopt : m_campaigns.findScenarioCampaign(first);
        // The save counts when its first recorded scenario belongs to the selected campaign,
        // compared by address. A history without a first key falls through to the ways below.
        if (found && found->first == m_selected) {
            m_armies.setSaveName(save);
            m_windows.showWindow(m_selected->getWindow());
            if (auto* menu = m_windows.getController<CampaignMenuController>(m_selected->getWindow()))
                menu->setCampaignSaveName(save);
            return;
        }
    }
    // A campaign that carries no forces from one scenario to the next has nothing to choose: its
    // own menu offers the scenarios reached so far.
    if (!m_selected->hasOptionalForces() && m_windows.windowExists(m_selected->getWindow())) {
        m_windows.showWindowClosingOthers(m_selected->getWindow());
        return;
    }
    // On top of this window, so that its way back leads here.
    m_windows.showWindow(staticmodel::window::kChooseCampaignForce);
    // Scenario 0 with an empty save name means a fresh campaign: ChooseForceController then takes
    // the core units from the campaign's fixed army, not from a history. Without that controller
    // the start menu is shown instead.
    if (auto* force = m_windows.getController<ChooseForceController>("choose-campaign-force"))
        force->setCampaignScenario(m_selected, m_selected->scenarioAt(0), std::string());
    else
        m_windows.showWindowClosingOthers(staticmodel::window::kStartMenu);
}

void SingleWindowChooseCampaignController::nextCampaignList()
{
    // The last campaign of this page leads to the next page: on page 0 that is id 6. A page that
    // is not full has no such id, so the method returns before m_page changes.
    const staticmodel::Campaign* last = campaignWithUid(kButtons * m_page + kButtons);
    const staticmodel::Campaign* next = last != nullptr ? m_campaigns.nextCampaign(last) : nullptr;
    if (next == nullptr)
        return;
    ++m_page;
    // `next` runs along the list as the buttons are filled, and once it is null the rest are
    // hidden. With 8 campaigns, page 1 shows the last two on buttons 1 and 2 and hides 3 to 6.
    for (const auto& [number, button] : m_buttons) {
        (void)number;
        button->setVisible(next != nullptr);
        if (next != nullptr) {
            button->setTitleText(next->getTitle());
            next = m_campaigns.nextCampaign(next);
        }
    }
    // Needs the new m_page: "1" now means id 1 + 6 * 1 = 7. The titles above follow list order
    // while this lookup goes by id, so the two orders have to agree.
    selectCampaign("1");
}

void SingleWindowChooseCampaignController::previousCampaignList()
{
    if (campaignWithUid(kButtons * m_page + 1) == nullptr || m_page <= 0)
        return;
    const int oldPage = m_page;
    // Lowered before the loop, because selectCampaign adds the page to the button's number.
    --m_page;
    // The old page times six is the last id of the page returned to: leaving page 2 gives 12, so
    // buttons 6 down to 1 get 12 down to 7. This counts on the layout having all six buttons.
    int uid = kButtons * oldPage;
    // Runs backwards so that button 1 is selected last and its campaign stays chosen, as after
    // paging forwards.
    for (auto it = m_buttons.rbegin(); it != m_buttons.rend(); ++it, --uid) {
        const staticmodel::Campaign* campaign = campaignWithUid(uid);
        it->second->setVisible(campaign != nullptr);
        if (campaign != nullptr) {
            it->second->setTitleText(campaign->getTitle());
            selectCampaign(std::to_string(it->first));
        }
    }
}

} // namespace wincontrollers
