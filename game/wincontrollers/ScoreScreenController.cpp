/*
 * Shows the outcome of a finished battle and decides which window comes after it. setBattleReport
 * must run first: it plays the music, records the score, fills the scores and outcome picture, and
 * remembers the campaign or scenario pack the battle belonged to. scoreScreenContinue later reads
 * those remembered members to choose the next window, after closing the scenario and freeing its
 * resources. scoreScreenViewMap goes back to the map instead and leaves the scenario open. Both
 * are reached as script commands, which the constructor registers.
 */
#include "wincontrollers/ScoreScreenController.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "art/Frames.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "menuui/MessageWindows.h"
#include "menuui/UILookup.h"
#include "menuui/WindowManager.h"
#include "platform/FileUtils.h"
#include "scores/AchievementManager.h"
#include "scores/BattleReport.h"
#include "scores/BattleScore.h"
#include "scores/LocalPlayerCollection.h"
#include "scripting/CommandManager.h"
#include "scripting/Timer.h"
#include "core/session/PlayerManager.h"
#include "core/session/ResourceManager.h"
#include "core/session/Session.h"
#include "sound/MusicPlayer.h"
#include "state/EntityManager.h"
#include "state/SaveFiles.h"
#include "state/TurnCounter.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ScenarioPackList.h"
#include "staticmodel/SideSpec.h"
#include "staticmodel/WindowNames.h"
#include "ui/Layout.h"
#include "ui/Text.h"
#include "utils/Log.h"
#include "utils/MessageCatalogue.h"
#include "wincontrollers/CampaignMenuController.h"
#include "wincontrollers/CampaignVictoryController.h"
#include "wincontrollers/ScenarioChoiceControllers.h"
#include "utils/Strings.h"
#include "wincontrollers/ScreenTexts.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace wincontrollers {

namespace scorescreen {

constexpr const char* kOwner = "ScoreScreenController";

std::string outcomeWord(scores::GameOutcome outcome)
{
    // The word becomes part of image folder names, so it is lowered here to match them.
    std::string word = scores::gameOutcomeName(outcome);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold.
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return word;
}

// Looks a frame up after loading its sheet "<base>/<base>.plist" when that file exists.
ax::SpriteFrame* frameFromSheet(const std::string& base, const std::string& frameName, bool checkSheet)
{
    const std::string sheet = base + "/" + base + ".plist";
    ax::SpriteFrameCache* cache = ax::SpriteFrameCache::getInstance();
    // With checkSheet false the sheet is loaded without asking whether it exists. Either way the
    // frame is then looked up by name in the shared cache, and the result can be null, which
    // callers must handle.
    if (!checkSheet || ax::FileUtils::getInstance()->isFileExist(sheet))
        cache->addSpriteFramesWithFile(sheet);
    return cache->getSpriteFrameByName(frameName);
}

// Null both when the report has no local side and when that side has no spec; callers test the one
// result for both cases.
const staticmodel::SideSpec* localSideSpec(const scores::BattleReport& report)
{
    const scores::SideReport* local = report.localSideReport();
    return local != nullptr ? local->side().sideSpec : nullptr;
}

} // namespace scorescreen

ScoreScreenController::ScoreScreenController(ax::Node* root, scripting::CommandManager& commands,
    menuui::WindowManager& windows, const scores::LocalPlayerSource& localPlayers, const staticmodel::Mod& mod,
    sound::MusicPlayer* music, scores::AchievementManager& achievements, const art::Frames& frames,
    core::Config& config, scripting::Timer& timer, core::Session& game, core::PlayerManager& players,
    state::EntityManager& entities, core::ResourceManager& resources)
    : m_root(root)
    , m_commands(commands)
    , m_windows(windows)
    , m_localPlayers(localPlayers)
    , m_mod(mod)
    , m_music(music)
    , m_achievements(achievements)
    , m_frames(frames)
    , m_game(game)
    , m_players(players)
    , m_entities(entities)
    , m_resources(resources)
{
    // The commands capture this and are registered with it as owner. The automatic run below calls
    // the first one by its name, so the two names must stay the same.
    m_commands.registerCommand("scoreScreenContinue", [this] { scoreScreenContinue(); }, "", this);
    m_commands.registerCommand("scoreScreenViewMap", [this] { scoreScreenViewMap(); }, "", this);
    // Owned by this window: dropped when it closes, so it never continues from a screen gone.
    if (config.getBool("auto-start-next-scenario"))
        timer.addFrameTimerCommand(10, "scoreScreenContinue();", this);
}

ScoreScreenController::~ScoreScreenController() = default;

// Takes ownership of the report, which is destroyed on return, so nothing kept in a member may
// point into it. A null report changes nothing on the screen.
void ScoreScreenController::setBattleReport(std::unique_ptr<scores::BattleReport> report)
{
    if (report == nullptr)
        return;
    if (m_music != nullptr) {
        const staticmodel::SideSpec* spec = scorescreen::localSideSpec(*report);
        // Every outcome other than Victory gets the defeat music.
        if (report->localOutcome() != scores::GameOutcome::Victory) {
            m_music->play("defeat");
        } else {
            // For a side with code "xy" this asks for "victory-xy" and falls back to "victory"
            // when there is no such music. Without a spec the lookup is skipped and "victory"
            // plays.
            const std::string own = "victory-" + (spec != nullptr ? spec->code : std::string());
            m_music->play(spec != nullptr && m_music->hasMusic(own) ? own : "victory");
        }
    }
    m_networkGame = report->isNetworkGame();
    // What ended the battle, as its scenario tells it; a layout without the text shows the scores only.
    if (ax::ui::Text* ending = menuui::findChildText(m_root, "endingText"))
        ending->setString(m_game.endingText());
    std::string unsaved;
    // A failure to save is reported through the text in unsaved, apart from the returned flag; the
    // player sees a message and the screen is still filled in.
    const bool recorded = scores::recordBattleScore(*report, m_localPlayers.current(), m_achievements, &unsaved);
    if (!unsaved.empty())
        MessageController::showMessage(
            m_windows, std::string(vdl::utils::translate("The score could not be saved.")) + "\n" + unsaved);
    // scoreScreenContinue needs this flag before it treats a campaign as finished, so a battle
    // between people never counts towards that.
    m_victoryRecorded = recorded && report->isAIGame();
    if (report->isAIGame())
        showAIGameResult(*report);
    else
        showHumanGameResult(*report);

    ax::ui::Layout* buttons = menuui::findChildLayout(m_root, "buttonsPanel");
    ax::ui::Layout* multiplayer = menuui::findChildLayout(m_root, "buttonsPanelMultiplayer");
    // The panels are swapped only when the layout has both; exactly one of them is then visible.
    if (buttons != nullptr && multiplayer != nullptr) {
        const auto* counter = state::turnCounter(m_entities);
        // A missing turn counter counts as not finished, so the ordinary buttons stay.
        const bool finishedNetworkGame =
            m_networkGame && counter != nullptr && counter->stage == components::TurnCounterStage::Over;
        multiplayer->setVisible(finishedNetworkGame);
        buttons->setVisible(!finishedNetworkGame);
    } else if (m_networkGame) {
        logger_log(LOGGER_WARNING,
            "This is a network game, but the score screen does not have the necessary UI elements.");
    }
}

void ScoreScreenController::showSideScores(const scores::BattleReport& report)
{
    for (int32_t i = 0; i < report.count(); ++i) {
        ax::ui::Text* text = menuui::findChildTextOrWarn(m_root, "scoreSide" + std::to_string(i), scorescreen::kOwner);
        const scores::SideReport* side = report.sideReport(i);
        // Skips just this side: a layout with fewer texts than sides still shows the scores it has
        // room for.
        if (text == nullptr || side == nullptr || side->side().sideSpec == nullptr)
            continue;
        // The score is rounded to a whole number, so 12.6 reads as 13.
        text->setString(formatMessage("%s Score: %.0f",
            vdl::utils::translate(side->side().sideSpec->displayName.c_str()), static_cast<double>(side->score())));
    }
}

void ScoreScreenController::showAIGameResult(const scores::BattleReport& report)
{
    showSideScores(report);

    bool foreground = false;
    // The first name takes the background picture; the second is tried only when the layout lacks
    // the first, and switches the file names to the foreground form.
    ax::Sprite* sprite = menuui::findChildSprite(m_root, "sideSpecificOutcomeSprite");
    if (sprite == nullptr) {
        sprite = menuui::findChildSprite(m_root, "sideSpecificOutcomeSpriteForeground");
        foreground = sprite != nullptr;
    }
    const staticmodel::SideSpec* spec = scorescreen::localSideSpec(report);
    if (sprite != nullptr && spec != nullptr) {
        ax::FileUtils* files = ax::FileUtils::getInstance();
        // A side may have no picture of its own, so missing files are expected here and must not
        // raise a popup. The setting is shared by the whole program, so no path may leave this
        // block before it is switched back on.
        files->setPopupNotify(false);
        const std::string outcome = scorescreen::outcomeWord(report.localOutcome());
        std::vector<std::string> tried;
        // With outcome "victory" and code "xy" the background form gives the frame
        // "score-screen-background-victory-xy/background.png", and the foreground form
        // "score-screen-victory-xy/foreground.png".
        const std::string base =
            std::string(foreground ? "score-screen-" : "score-screen-background-") + outcome + "-" + spec->code;
        std::string frameName = base + (foreground ? "/foreground.png" : "/background.png");
        ax::SpriteFrame* frame = scorescreen::frameFromSheet(base, frameName, true);
        tried.push_back(frameName);
        // The fallback side is tried only after the side's own picture was not found, and only
        // when the spec names one.
        if (frame == nullptr && !spec->fallbackCode.empty()) {
            const std::string fallback = "score-screen-background-" + outcome + "-" + spec->fallbackCode;
            frameName = fallback + "/background.png";
            frame = scorescreen::frameFromSheet(fallback, frameName, true);
            tried.push_back(frameName);
        }
        if (frame != nullptr) {
            sprite->setSpriteFrame(frame);
            m_frames.scaleNodeSize(*sprite);
        } else {
            // The sprite keeps the picture from the layout; the warning lists each name tried.
            logger_log(LOGGER_WARNING, "Did not find a side-specific outcome image. Tried: %s",
                vdl::utils::joinStrings(tried, ", ", 0, tried.size()).c_str());
        }
        files->setPopupNotify(true);
    }

    const staticmodel::CampaignList& campaigns = m_mod.getCampaignList();
    // The campaign id comes from the session, so this has to happen before scoreScreenContinue
    // closes the scenario.
    m_campaign = campaigns.findByUniqueId(m_game.campaignId());
    if (m_campaign != nullptr) {
        for (size_t i = 0; i < m_campaign->scenarioCount(); ++i) {
            // The first scenario with the same path wins, should a campaign list one twice.
            if (m_campaign->scenarioPath(i) == report.scenarioPath()) {
                m_campaignIndex = i;
                break;
            }
        }
    } else {
        // Looked up only for battles outside a campaign; a null result sends scoreScreenContinue
        // to the start menu.
        m_scenarioPack = m_mod.getScenarioPackList().findScenarioPack(report.scenarioPath());
    }
}

// Unlike the result against the computer, this looks up neither campaign nor pack and tries no
// fallback picture.
void ScoreScreenController::showHumanGameResult(const scores::BattleReport& report)
{
    showSideScores(report);
    ax::Sprite* sprite = menuui::findChildSprite(m_root, "sideSpecificOutcomeSprite");
    const staticmodel::SideSpec* spec = scorescreen::localSideSpec(report);
    if (sprite == nullptr || spec == nullptr)
        return;
    const std::string base = "score-screen-background-" + scorescreen::outcomeWord(report.localOutcome()) + "-" + spec->code;
    const std::string frameName = base + "/background.png";
    if (ax::SpriteFrame* frame = scorescreen::frameFromSheet(base, frameName, false)) {
        sprite->setSpriteFrame(frame);
        m_frames.applyScale(*sprite);
    } else {
        logger_log(LOGGER_WARNING, "Missing side-specific outcome image: '%s'", frameName.c_str());
    }
}

// Opens the campaign's victory window when finished, otherwise its ordinary window. The controller
// is fetched by window name after the window is shown, and a missing one leaves the window open
// without the extra setup.
void showCampaignWindow(menuui::WindowManager& windows, const staticmodel::Campaign& campaign, bool finished)
{
    if (finished) {
        const std::string& window = campaign.getVictoryWindow();
        windows.showWindow(window);
        if (auto* victory = windows.getController<CampaignVictoryController>(window))
            victory->setCampaign(&campaign);
        else
            logger_log(LOGGER_WARNING, "ScoreScreen: Did not get a CampaignVictoryController");
        return;
    }
    const std::string& window = campaign.getWindow();
    windows.showWindow(window);
    auto* menu = windows.getController<CampaignMenuController>(window);
    // Only campaigns with optional forces are given the autosave's name.
    if (menu != nullptr && campaign.hasOptionalForces())
        menu->setCampaignSaveName(state::autosaveFileName());
}

void ScoreScreenController::scoreScreenContinue()
{
    // A quick battle was chosen on the start menu, not in the new-game list: it leads back there.
    const bool quickBattle = m_game.battleKind() == core::battlekind::kQuickBattle;
    m_game.closeScenario();
    m_resources.freeResources(false);
    // Checked first, so a network game goes to the multiplayer window whatever campaign or pack is
    // remembered.
    if (m_networkGame) {
        m_windows.showWindowClosingOthers(staticmodel::window::kMultiplayer);
        return;
    }
    if (m_campaign != nullptr) {
        // Indexes start at 0: in a campaign of 5 scenarios, index 4 is the last and index 3 is
        // not.
        const bool last = m_campaignIndex >= static_cast<uint64_t>(m_campaign->scenarioCount()) - 1u;
        m_windows.closeAllWindows();
        // Playing the last scenario is not enough: without a recorded victory the player returns
        // to the campaign's ordinary window.
        const bool finished = last && m_victoryRecorded;
        if (finished)
            m_achievements.checkCampaignCompleted(*m_campaign);
        showCampaignWindow(m_windows, *m_campaign, finished);
        return;
    }
    m_windows.closeAllWindows();
    if (m_scenarioPack == nullptr || quickBattle) {
        m_windows.showWindow(staticmodel::window::kStartMenu);
    } else if (m_mod.usesCombinedNewGameWindow()) {
        m_windows.showWindow(staticmodel::window::kNewGame);
    } else {
        m_windows.showWindow(staticmodel::window::kChooseScenario);
        // The pack just played is made current again, which also presses its first scenario
        // button. If the window has no such controller, the start menu is shown instead.
        if (auto* choice = m_windows.getController<SingleWindowChooseScenarioController>("choose-scenario"))
            choice->setScenarioPack(m_scenarioPack);
        else
            m_windows.showWindow(staticmodel::window::kStartMenu);
    }
}

void ScoreScreenController::scoreScreenViewMap()
{
    // Back to the finished battle's own window: its menu leads to the start menu and its objectives
    // button to this window again.
    m_windows.showWindowClosingOthers(staticmodel::window::kMapOverlay);
}

} // namespace wincontrollers
