/*
 * Sets up one campaign's menu and reacts to a chosen scenario. The constructor looks the campaign
 * up by window name, reads the player's progress, sets up the buttons from it and only then
 * registers the command that leads to chooseCampaignScenario. With no campaign for the window it
 * stops early, so neither buttons nor command are set up. The progress index decides both which
 * buttons are enabled and which choices are accepted later. The auto-start timer's id is shared by
 * setup, choice and destructor, with -1 meaning that none is pending.
 */
#include "wincontrollers/CampaignMenuController.h"

#include "armies/ArmyHistory.h"
#include "armies/ArmySession.h"
#include "core/Config.h"
#include "menuui/UILookup.h"
#include "menuui/WindowManager.h"
#include "scores/AchievementManager.h"
#include "scores/LocalPlayerCollection.h"
#include "scripting/CommandManager.h"
#include "scripting/Timer.h"
#include "state/SaveFiles.h"
#include "staticmodel/CampaignList.h"
#include "utils/Log.h"
#include "utils/Strings.h"
#include "wincontrollers/CampaignProgress.h"
#include "wincontrollers/ChooseDifficultyController.h"
#include "wincontrollers/ChooseForceController.h"
#include "wincontrollers/ScenarioBriefingController.h"

#include "staticmodel/WindowNames.h"
#include "studio/ComExtensionData.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

#include <memory>

namespace wincontrollers {

namespace campaignmenu {

constexpr int32_t kAutoStartFrames = 10;
constexpr int32_t kMedals = 3;

// The returned text is what the auto-start hands to the timer as its command; a node without the
// extension gives an empty string, which auto-start passes over.
std::string nodeScript(ax::Node* node)
{
    auto* extension =
        dynamic_cast<studio::ComExtensionData*>(node->getComponent(studio::ComExtensionData::COMPONENT_NAME));
    return extension != nullptr ? extension->getCustomProperty() : std::string();
}

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    // A non-blank character is known to exist here, so the second search succeeds too: " a b " has
    // first 1 and last 3, giving length 3 and "a b".
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Counts the medals of the scenario's human side; a missing player, entry, score collection or
// score gives 0.
int32_t medalCount(const staticmodel::Campaign& campaign, size_t index, const scores::LocalPlayerSource& players)
{
    const scores::LocalPlayerCollection* player = players.current();
    const staticmodel::CampaignScenario* entry = campaign.scenarioAt(index);
    const scores::ScenarioScoreCollection* scores =
        player != nullptr && entry != nullptr ? player->find(campaign.scenarioPathOf(*entry)) : nullptr;
    const scores::ScenarioScore* score = scores != nullptr ? scores->find(entry->humanSide, true) : nullptr;
    return score != nullptr ? score->medalCount : 0;
}

} // namespace campaignmenu

CampaignMenuController::CampaignMenuController(ax::Node* root, scripting::CommandManager& commands,
    menuui::WindowManager& windows, const staticmodel::CampaignList& campaigns, const std::string& windowName,
    const scores::LocalPlayerSource& players, core::Config& config, scripting::Timer& timer,
    components::BlueprintManager& blueprints, armies::ArmySession& armies)
    : m_root(root)
    , m_windows(windows)
    , m_players(players)
    , m_config(config)
    , m_timer(timer)
    , m_windowName(windowName)
    , m_campaign(campaigns.findByWindow(windowName))
{
    if (m_campaign == nullptr) {
        logger_log(LOGGER_WARNING, "No campaign for window named '%s'", windowName.c_str());
        return;
    }
    // The "data/" prefix is dropped so that the rest can be found inside the buttons' scripts.
    std::string lastLoaded = config.getString("last-loaded-scenario");
    if (vdl::utils::startsWith(lastLoaded, "data/"))
        lastLoaded.erase(0, 5);
    // Must be set before setUpButtons, which compares each button's index with it.
    m_progress = campaignProgress(*m_campaign, players).furthest;
    setUpButtons(config.getBool("unlock-all-scenarios"), lastLoaded, blueprints, armies);
    commands.registerCommand("chooseCampaignScenario",
        [this](const std::string& path) { chooseCampaignScenario(path); }, "", this);
}

CampaignMenuController::~CampaignMenuController()
{
    // Without this the timer could still run the script after the menu is gone.
    if (m_autoStart >= 0)
        m_timer.cancel(m_autoStart);
}

void CampaignMenuController::setUpButtons(bool unlockAll, const std::string& lastLoaded,
    components::BlueprintManager& blueprints, armies::ArmySession& armies)
{
    using namespace campaignmenu;
    const bool optional = m_campaign->hasOptionalForces();
    std::unique_ptr<armies::ArmyHistory> history;
    // With optional forces, unlocking follows the army history instead of scores alone: the
    // current save's, or the autosave's when that save does not exist. With neither, history stays
    // null and no scenario after the first is enabled.
    if (optional) {
        std::string file = armies.currentSaveName();
        if (!state::campaignExists(file))
            file = state::autosaveFileName();
        if (state::campaignExists(file))
            history = std::make_unique<armies::ArmyHistory>(state::campaignPath(file), blueprints);
    }
    const bool open = (unlockAll || m_campaign->isUnordered()) && !optional;
    const std::string lastText = trimmed(lastLoaded);

    std::string firstScript;
    std::string nextScript;
    bool previousHeldLast = false;
    for (size_t i = 0; i < m_campaign->scenarioCount(); ++i) {
        const auto index = static_cast<int32_t>(i);
        // One scenario past the unbroken run is reachable: progress -1 opens only index 0,
        // progress 2 opens indices 0 to 3.
        const bool reachable = open || index <= m_progress + 1;
        bool enabled = reachable;
        // Each later scenario also needs the one before it in the army history, whatever the
        // scores say.
        if (optional && i > 0)
            enabled = reachable && history != nullptr && history->find(m_campaign->scenarioPath(i - 1)) != nullptr;
        const std::string name = "scenarioButton" + std::to_string(i + 1);
        ax::ui::Button* button = menuui::findChildButton(m_root, name);
        if (button == nullptr) {
            logger_log(LOGGER_WARNING, "Window '%s': Missing button '%s'", m_windowName.c_str(), name.c_str());
            continue;
        }
        button->setEnabled(enabled);
        const std::string script = nodeScript(button);
        if (enabled) {
            if (firstScript.empty())
                firstScript = script;
            // Starts as the first enabled script and moves on only right after the button that
            // held the last loaded scenario. With buttons 1 to 4 enabled and the last loaded one
            // at 2, it is script 1 until button 3 replaces it, and button 4 leaves it alone. If
            // the last enabled button held it, the first script stays.
            if (nextScript.empty() || previousHeldLast)
                nextScript = script;
            // An empty search text would be found in every script, hence the first test.
            previousHeldLast = !lastText.empty() && script.find(lastText) != std::string::npos;
        }
        // Scenarios beyond the unbroken run show no medals unless the whole campaign is open, even
        // if they have a score.
        const int32_t medals = open || index <= m_progress ? medalCount(*m_campaign, i, m_players) : 0;
        for (int32_t j = 1; j <= kMedals; ++j) {
            const std::string medal = "s" + std::to_string(i + 1) + "m" + std::to_string(j);
            // Sets hidden as well as shown: with 2 medals, "s1m1" and "s1m2" appear and "s1m3"
            // does not.
            if (ax::ui::ImageView* view = menuui::findChildImageView(m_root, medal))
                view->setVisible(j <= medals);
        }
    }
    if (m_config.getBool("auto-start-next-scenario")) {
        const std::string& script = !nextScript.empty() ? nextScript : firstScript;
        if (!script.empty())
            m_autoStart = m_timer.addFrameTimerCommand(kAutoStartFrames, script);
    }
}

void CampaignMenuController::chooseCampaignScenario(const std::string& path)
{
    // Any choice, even one refused below, ends the pending auto-start, so it cannot open another
    // scenario over the player's own. The reset to -1 keeps the destructor from cancelling the
    // same id again.
    if (m_autoStart >= 0)
        m_timer.cancel(m_autoStart);
    m_autoStart = -1;
    const staticmodel::CampaignScenario* entry = m_campaign->findScenario(path);
    if (entry == nullptr) {
        logger_log(LOGGER_WARNING, "Campaign for window '%s' does not contain scenario with relative path '%s'",
            m_campaign->getWindow().c_str(), path.c_str());
        return;
    }
    // Finds the position by comparing addresses, so findScenario and scenarioAt must return
    // pointers to the same entries.
    int32_t index = 0;
    while (m_campaign->scenarioAt(static_cast<size_t>(index)) != entry)
        ++index;
    // Repeats the progress limit because the path comes from a command, not from a button's state:
    // with progress 2, index 3 passes and 4 is refused.
    if (!m_config.getBool("unlock-all-scenarios") && !m_campaign->isUnordered() && m_progress + 1 < index) {
        logger_log(LOGGER_WARNING, "Have not yet got as far as scenario '%s' in campaign window '%s'", path.c_str(),
            m_campaign->getWindow().c_str());
        return;
    }
    // Optional forces take precedence over the tutorial case. In each branch the window is shown
    // first and its controller fetched afterwards to receive the scenario.
    if (!entry->optionalForces.empty()) {
        m_windows.showWindow(staticmodel::window::kChooseCampaignForce);
        if (auto* force = m_windows.getController<ChooseForceController>("choose-campaign-force"))
            force->setCampaignScenario(m_campaign, entry, m_saveName);
    } else if (m_campaign->isTutorial()) {
        m_windows.showWindow(staticmodel::window::kScenarioBriefing);
        // A tutorial skips the difficulty window, so the level is fixed here.
        if (auto* briefing = m_windows.getController<ScenarioBriefingController>("scenario-briefing"))
            briefing->setScenario(path, m_campaign, kStandard, false);
    } else {
        m_windows.showWindow(staticmodel::window::kChooseDifficultyLevel);
        if (auto* choice = m_windows.getController<ChooseDifficultyController>("choose-difficulty-level"))
            choice->setScenario(path, m_campaign);
    }
}

} // namespace wincontrollers
