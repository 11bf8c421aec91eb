/*
 * Shows the local side's objectives and decides what leaving the window does. The constructor
 * fills numbered widgets from the entity state and sets the buttons by whether the game is over.
 * The continue command, run by name or by the optional timer, either returns to the map or ends
 * the battle: it builds one report, logs it, records survivors after a victory and passes the
 * report to the score window. The turn counter's stage is what chooses between the two paths.
 */
#include "wincontrollers/ObjectivesController.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "armies/ArmyHistory.h"
#include "armies/ArmySession.h"
#include "art/Frames.h"
#include "components/AllegianceComponent.h"
#include "components/ObjectiveComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "menuui/UILookup.h"
#include "menuui/WindowManager.h"
#include "replay/GameLog.h"
#include "scores/BattleReport.h"
#include "scripting/CommandManager.h"
#include "scripting/Timer.h"
#include "core/session/PlayerManager.h"
#include "core/session/ResourceManager.h"
#include "core/session/Session.h"
#include "state/EntityManager.h"
#include "state/TurnCounter.h"
#include "staticmodel/WindowNames.h"
#include "ui/Button.h"
#include "ui/Text.h"
#include "utils/Log.h"
#include "wincontrollers/ScoreScreenController.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace wincontrollers {

namespace objectives {

constexpr const char* kOwner = "ObjectivesController";

std::string lowerCase(std::string text)
{
    // The character is taken as unsigned char because std::tolower is undefined for the negative
    // values a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool gameOver(const state::EntityManager& entities)
{
    // With no turn counter the answer is false, so callers treat the game as still in play.
    const auto* counter = state::turnCounter(entities);
    return counter != nullptr && counter->stage == components::TurnCounterStage::Over;
}

} // namespace objectives

std::string objectiveFrameName(uint32_t state)
{
    static const char* const kNames[] = {"Blank", "Attained", "Failed", "Info", "COUNT"};
    // State 1 gives "core-ingame/objective-attained.png". State 4 is still inside the table and
    // gives "count"; the bracketed name starts at 5.
    const std::string name = state <= 4 ? kNames[state] : "[Unknown ObjectiveState]";
    return "core-ingame/objective-" + objectives::lowerCase(name) + ".png";
}

ObjectivesController::ObjectivesController(ax::Node* root, scripting::CommandManager& commands,
    menuui::WindowManager& windows, state::EntityManager& entities, core::Session& game, core::PlayerManager& players,
    const art::Frames& frames, core::Config& config, scripting::Timer& timer, armies::ArmySession& armies,
    core::ResourceManager& resources, systems::ReplaySystem& replay, const staticmodel::Mod& mod,
    replay::GameLog& log)
    : m_root(root)
    , m_commands(commands)
    , m_windows(windows)
    , m_entities(entities)
    , m_game(game)
    , m_players(players)
    , m_timer(timer)
    , m_armies(armies)
    , m_resources(resources)
    , m_replay(replay)
    , m_mod(mod)
    , m_log(log)
{
    // Registered ahead of the early returns below, so the command exists even without a turn
    // counter or when a button is missing.
    m_commands.registerCommand("objectivesContinue", [this] { objectivesContinue(); }, "", this);
    if (state::turnCounter(m_entities) == nullptr)
        return;

    const uint32_t localSide = m_players.getLocalPlayer();
    uint32_t count = 0;
    // `count` numbers the widgets, not the entities: it moves on only for the local side's
    // objectives. If the holders are 4, 7 and 9 and 7 belongs to the opponent, 4 fills
    // "objective0" and 9 fills "objective1".
    for (const uint32_t id : m_entities.holdersInIdOrder(components::ComponentType::Objective)) {
        const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(id);
        if (allegiance == nullptr || allegiance->side != localSide)
            continue;
        // No null check here: the id comes from the holders of this very component. The allegiance
        // is a separate component that a holder may lack, so that one is checked.
        const auto* objective = m_entities.getComponent<components::ObjectiveComponent>(id);
        if (ax::ui::Text* text = menuui::findChildText(m_root, "objective" + std::to_string(count))) {
            text->setString(objective->text);
            text->setVisible(true);
        }
        if (ax::Sprite* sprite = menuui::findChildSprite(m_root, "objective_image" + std::to_string(count))) {
            const std::string frameName = objectiveFrameName(static_cast<uint32_t>(objective->state));
            if (ax::SpriteFrame* frame = ax::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName)) {
                sprite->setSpriteFrame(frame);
                sprite->setVisible(true);
                // Scaling follows the frame change, because setting a sprite frame resets the
                // sprite's size to the frame's.
                frames.scaleNodeSize(*sprite);
            } else {
                logger_log(LOGGER_WARNING, "Missing frame '%s'", frameName.c_str());
            }
        }
        ++count;
    }
    // Hides the widgets left over, starting at the first unused number. With two objectives and
    // texts 0 to 4 it hides 2, 3 and 4 and stops at 5, so the texts in the layout must be numbered
    // without a gap. The picture is handled before the stop test, so one numbered just past the
    // last text is hidden too.
    for (;; ++count) {
        ax::ui::Text* text = menuui::findChildText(m_root, "objective" + std::to_string(count));
        if (ax::Sprite* sprite = menuui::findChildSprite(m_root, "objective_image" + std::to_string(count)))
            sprite->setVisible(false);
        if (text == nullptr)
            break;
        text->setVisible(false);
    }

    ax::ui::Button* continueButton = menuui::findChildButtonOrWarn(m_root, "continueButton", objectives::kOwner);
    ax::ui::Button* backButton = menuui::findChildButtonOrWarn(m_root, "backButton", objectives::kOwner);
    if (continueButton == nullptr || backButton == nullptr)
        return;
    const bool over = objectives::gameOver(m_entities);
    continueButton->setVisible(over);
    backButton->setVisible(!over);
    // The timer runs the command registered above, by name, after 10 frames. Its handle is kept so
    // that closing the window can cancel it; -1 stands for no timer.
    if (config.getBool("auto-start-next-scenario"))
        m_autoContinueTimer = m_timer.addFrameTimerCommand(10, "objectivesContinue();", this);
    m_viewReplayButton = menuui::findChildButton(m_root, "viewReplayButton");
    m_skipReplayButton = menuui::findChildButton(m_root, "skipReplayButton");
    // A replay of the opponent's turn is a network game's; the replay system offers none here, so
    // the continue button stands alone.
    if (m_viewReplayButton != nullptr && m_skipReplayButton != nullptr) {
        m_viewReplayButton->setVisible(false);
        m_skipReplayButton->setVisible(false);
    }
}

ObjectivesController::~ObjectivesController() = default;

void ObjectivesController::windowClosing()
{
    m_timer.cancel(m_autoContinueTimer);
    m_autoContinueTimer = -1;
}

void ObjectivesController::showContinueButton()
{
    // The two buttons are swapped together or not at all, so the window is not left with both or
    // neither through a missing widget.
    ax::ui::Button* continueButton = menuui::findChildButtonOrWarn(m_root, "continueButton", objectives::kOwner);
    ax::ui::Button* backButton = menuui::findChildButtonOrWarn(m_root, "backButton", objectives::kOwner);
    if (continueButton == nullptr || backButton == nullptr)
        return;
    continueButton->setVisible(true);
    backButton->setVisible(false);
}

void ObjectivesController::objectivesContinue()
{
    // Cancels the automatic continue first, so that a continue by hand is not followed by a second
    // one from the timer.
    windowClosing();
    if (!objectives::gameOver(m_entities)) {
        m_windows.showWindowClosingOthers(staticmodel::window::kMapOverlay);
        return;
    }
    // Held by a unique pointer because the score window takes it over at the end; everything read
    // from it here has to come before that move.
    auto report = std::make_unique<scores::BattleReport>(m_entities, m_players, m_game.getScenarioPath(), m_mod);
    m_log.logBattleReport(*report);
    std::ostringstream text;
    text << *report;
    logger_log(LOGGER_INFO, "%s", text.str().c_str());
    if (report->localOutcome() == scores::GameOutcome::Victory)
        m_armies.recordCoreForce(armies::survivingCoreForce(m_entities, m_players.getLocalPlayer()),
            m_game.getScenarioPath());
    // The battle stays loaded under the score window, which offers its map once more; leaving the
    // score window closes it.
    const std::string outcome = objectives::lowerCase(scores::gameOutcomeName(report->localOutcome()));
    const std::string window = staticmodel::scoreScreenWindow(outcome);
    m_windows.showWindow(window);
    // The window is shown before its controller is looked up. If none is found, the report is
    // simply freed on return.
    if (auto* score = m_windows.getController<ScoreScreenController>(window))
        score->setBattleReport(std::move(report));
}

} // namespace wincontrollers
