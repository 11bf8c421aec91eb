/*
 * Shows a won campaign's name and total score, then leads on to the window that follows it. The
 * constructor registers the continue command and may also schedule it; setCampaign fills the
 * labels and stores the campaign. It has to run before the command does, since without a campaign
 * the command ends at the start menu.
 */
#include "wincontrollers/CampaignVictoryController.h"

#include "core/Config.h"
#include "menuui/UILookup.h"
#include "menuui/WindowManager.h"
#include "scripting/CommandManager.h"
#include "scripting/Timer.h"
#include "staticmodel/Campaign.h"
#include "utils/Log.h"
#include "utils/MessageCatalogue.h"
#include "wincontrollers/CampaignProgress.h"

#include "staticmodel/WindowNames.h"
#include "ui/Text.h"
#include "ui/TextBMFont.h"

#include <fmt/printf.h>

#include <cmath>

namespace wincontrollers {

std::string campaignScoreText(float total)
{
    // The default rounding mode rounds halfway cases to the even neighbour.
    const int points = static_cast<int>(std::nearbyint(total));
    // The translated text serves as the format, so each translation must keep a placeholder that
    // accepts an int.
    return fmt::sprintf(vdl::utils::translate("Campaign score of %i points!"), points);
}

CampaignVictoryController::CampaignVictoryController(ax::Node* root, scripting::CommandManager& commands,
    menuui::WindowManager& windows, const scores::LocalPlayerSource& players, core::Config& config,
    scripting::Timer& timer)
    : m_root(root)
    , m_commands(commands)
    , m_windows(windows)
    , m_players(players)
    , m_config(config)
    , m_timer(timer)
{
    m_commands.registerCommand("campaignVictoryContinue", [this] { campaignVictoryContinue(); }, "", this);
    // Runs the command registered above after ten frames, which is the time left for setCampaign
    // to be called.
    if (m_config.getBool("auto-start-next-scenario"))
        m_timer.addFrameTimerCommand(10, "campaignVictoryContinue();");
}

CampaignVictoryController::~CampaignVictoryController() = default;

void CampaignVictoryController::setCampaign(const staticmodel::Campaign* campaign)
{
    // Only the pointer is kept, so the campaign must outlive its use in campaignVictoryContinue.
    // Null is stored too, and leaves the labels as they are.
    m_campaign = campaign;
    if (campaign == nullptr)
        return;
    const std::string score = campaignScoreText(campaignProgress(*campaign, m_players).total);
    // The label may be either kind of text widget, so the second lookup runs only when the first
    // finds nothing.
    if (ax::ui::Text* text = menuui::findChildText(m_root, "scoreLabel"))
        text->setString(score);
    else if (ax::ui::TextBMFont* font = menuui::findChildTextBMFont(m_root, "scoreLabel"))
        font->setString(score);
    else
        logger_log(LOGGER_WARNING, "Missing label '%s'", "scoreLabel");
    if (ax::ui::Text* name = menuui::findChildText(m_root, "campaignNameLabel"))
        name->setString(fmt::sprintf(vdl::utils::translate("%s completed!"), campaign->getTitle()));
}

void CampaignVictoryController::campaignVictoryContinue()
{
    m_windows.closeAllWindows();
    if (m_campaign == nullptr) {
        logger_log(LOGGER_WARNING, "CampaignVictoryController: missing campaign");
        m_windows.showWindow(staticmodel::window::kStartMenu);
        return;
    }
    const std::string& next = m_campaign->getNextWindow();
    // A campaign with no next window, or with one that does not exist, falls back to the start
    // menu.
    if (!next.empty() && m_windows.windowExists(next))
        m_windows.showWindowClosingOthers(next);
    else
        m_windows.showWindow(staticmodel::window::kStartMenu);
}

} // namespace wincontrollers
