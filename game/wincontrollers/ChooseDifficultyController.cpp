/*
 * Takes a scenario and any forces carried into it, lets the player pick one of three levels and
 * hands it all to the briefing window. setScenario, and setForces where units are carried, have to
 * be called before the level is chosen, as chooseDifficulty reads what they stored. A frame timer
 * may make the choice by itself, so its handle is dropped both when a choice is made and when the
 * window closes.
 */
#include "wincontrollers/ChooseDifficultyController.h"

#include "core/Config.h"
#include "menuui/UILookup.h"
#include "menuui/WindowManager.h"
#include "scores/AchievementManager.h"
#include "scores/LocalPlayerCollection.h"
#include "scores/ScenarioScore.h"
#include "scripting/CommandManager.h"
#include "scripting/Timer.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/WindowNames.h"
#include "ui/CheckBox.h"
#include "ui/Text.h"
#include "utils/Log.h"
#include "wincontrollers/ScenarioBriefingController.h"
#include "wincontrollers/ScreenTexts.h"

namespace wincontrollers {

ChooseDifficultyController::ChooseDifficultyController(ax::Node* root, scripting::CommandManager& commands,
    menuui::WindowManager& windows, const scores::LocalPlayerSource& localPlayers, core::Config& config,
    scripting::Timer& timer)
    : m_root(root)
    , m_commands(commands)
    , m_windows(windows)
    , m_localPlayers(localPlayers)
    , m_config(config)
    , m_timer(timer)
{
    m_commands.registerCommand("chooseDifficulty", [this](uint32_t level) { chooseDifficulty(level); }, "", this);
    // With automatic starts on, level 1 is chosen by command after 10 frames unless the timer is
    // cancelled first. setScenario has to have run by then, as the command passes on m_path as it
    // stands.
    if (m_config.getBool("auto-start-next-scenario"))
        m_autoChoiceTimer = m_timer.addFrameTimerCommand(10, "chooseDifficulty(1);", this);
    if (ax::ui::CheckBox* box = menuui::findChildCheckBox(m_root, "check-disable-loss-smoothing"))
        box->setSelected(m_config.getBool("disable-loss-smoothing"));
}

ChooseDifficultyController::~ChooseDifficultyController() = default;

void ChooseDifficultyController::windowClosing()
{
    // A command left pending could still open the briefing after the player had left this window.
    m_timer.cancel(m_autoChoiceTimer);
    m_autoChoiceTimer = -1;
}

void ChooseDifficultyController::setScenario(const std::string& path, const staticmodel::Campaign* campaign)
{
    m_path = path;
    m_campaign = campaign;
    ax::ui::Text* text = menuui::findChildText(m_root, "alreadyCompletedText");
    if (text == nullptr)
        return;
    std::string shown;
    // Each lookup depends on the one before, so a missing campaign entry, player or score leaves
    // `shown` empty, and the setString below then clears an older result.
    const staticmodel::CampaignScenario* entry = campaign != nullptr ? campaign->findScenario(path) : nullptr;
    const scores::LocalPlayerCollection* player = entry != nullptr ? m_localPlayers.current() : nullptr;
    const scores::ScenarioScoreCollection* scores = player != nullptr ? player->find("data/" + path) : nullptr;
    const scores::ScenarioScore* score = scores != nullptr ? scores->find(entry->humanSide, true) : nullptr;
    if (score != nullptr) {
        shown = formatMessage("Already completed: %s", difficultyDisplayName(score->greatestDifficulty).c_str()) + "\n" +
                formatMessage("Score: %i", score->score);
    }
    text->setString(shown);
}

void ChooseDifficultyController::setForces(std::optional<armies::CarriedUnits> core,
    std::optional<armies::CarriedUnits> support, const std::string& campaignSaveName)
{
    m_core = std::move(core);
    m_support = std::move(support);
    m_campaignSaveName = campaignSaveName;
}

void ChooseDifficultyController::chooseDifficulty(uint32_t level)
{
    m_timer.cancel(m_autoChoiceTimer);
    m_autoChoiceTimer = -1;
    if (level > 2) {
        logger_log(LOGGER_WARNING, "Invalid difficulty index %d", static_cast<int>(level));
        return;
    }
    bool lossSmoothingOff = false;
    // Without the box in the layout the briefing gets false and the stored setting stays as it
    // was.
    if (ax::ui::CheckBox* box = menuui::findChildCheckBox(m_root, "check-disable-loss-smoothing")) {
        lossSmoothingOff = box->isSelected();
        m_config.setBool("disable-loss-smoothing", lossSmoothingOff);
    }
    m_windows.showWindow(staticmodel::window::kScenarioBriefing);
    auto* briefing = m_windows.getController<ScenarioBriefingController>("scenario-briefing");
    if (briefing == nullptr)
        return;
    briefing->setScenario(m_path, m_campaign, static_cast<AIDifficulty>(level), lossSmoothingOff);
    // Both parts have to be present or the briefing gets neither. Moving from an optional leaves
    // it holding a value, so the resets are what makes holdsForces return false afterwards.
    if (m_core.has_value() && m_support.has_value()) {
        briefing->setForces(std::move(m_core), std::move(m_support), m_campaignSaveName);
        m_core.reset();
        m_support.reset();
    }
}

} // namespace wincontrollers
