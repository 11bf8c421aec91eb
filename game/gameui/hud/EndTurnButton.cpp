/*
 * Carries out the end-turn and objectives commands that the constructors register and the
 * destructors remove, since their callbacks capture the object. Ending a turn is a loop spread
 * over several calls: moveOrEnd issues one compulsory move and switches the end-of-turn mode in
 * HudOrders on, continueEndTurn returns to it after a completed action, and the pass that finds no
 * further move issues the EndTurn order. The mode is therefore the loop's only memory between
 * calls.
 */
#include "gameui/hud/EndTurnButton.h"

#include "2d/Sprite.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "gameui/common/HudPorts.h"
#include "gameui/common/HudSupport.h"
#include "scripting/CommandManager.h"
#include "state/EntityManager.h"
#include "staticmodel/WindowNames.h"
#include "ui/Button.h"
#include "utils/Log.h"

#include <string>

namespace gameui {

namespace {
constexpr float kEndTurnOffScreen = 5000.0f;
} // namespace

EndTurnButton::EndTurnButton(ax::ui::Button& button, ax::Sprite& highlight, const PulseValue& pulse,
    scripting::CommandManager& commands, core::Config& config, HudWindows& windows, const state::EntityManager& entities,
    HudSignals& signals)
    : m_commands(commands)
    , m_button(button)
    , m_highlight(highlight)
    , m_pulse(pulse)
    , m_config(config)
    , m_windows(windows)
    , m_savedX(button.getPositionX())
    , m_signals(signals)
    , m_entities(entities)
{
    m_commands.registerCommand("endTurn", [this] { endTurn(); }, "", this);
    m_commands.registerCommand("endTurnConfirmed", [this] { endTurnConfirmed(); }, "", this);
    m_highlight.setVisible(false);
    const state::EntityID counter = entities.firstHolder(components::ComponentType::TurnCounter);
    const auto* turn = entities.getComponent<components::TurnCounterComponent>(counter);
    if (turn != nullptr && turn->stage == components::TurnCounterStage::Pregame && turn->deploymentPending != 0)
        m_button.setEnabled(false);
}

EndTurnButton::~EndTurnButton()
{
    m_commands.removeCommand("endTurn");
    m_commands.removeCommand("endTurnConfirmed");
}

void EndTurnButton::show(bool shown)
{
    // Both positions derive from the X saved at construction, not the current one, so repeated
    // calls do not add up: with a saved X of 900, hiding gives -4100 however often it is called.
    m_button.setPositionX(shown ? m_savedX : m_savedX - kEndTurnOffScreen);
    m_highlight.setVisible(shown && m_highlighted);
}

void EndTurnButton::setEnabled(bool enabled) { m_button.setEnabled(enabled); }

void EndTurnButton::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    m_highlight.setVisible(highlighted);
}

void EndTurnButton::updatePulse() { applyPulse(&m_highlight, m_pulse); }

void EndTurnButton::endTurn()
{
    // The button and its key answer in the deployment too: they end it, as End deployment does.
    const auto* turn = m_entities.getComponent<components::TurnCounterComponent>(
        m_entities.firstHolder(components::ComponentType::TurnCounter));
    // Ends the deployment only when the local orders belong to the phasing side. The branch
    // returns even if the command fails, so a deployment never falls through to the EndTurn order
    // below.
    if (turn != nullptr && turn->stage == components::TurnCounterStage::Pregame && turn->deploymentPending == 1 &&
        m_orders != nullptr && turn->phasingSide == m_orders->side()) {
        std::string error;
        if (!m_commands.runText("endDeployment();", error))
            logger_log(LOGGER_WARNING, "End turn in the deployment: %s", error.c_str());
        return;
    }
    const orders::PossibleOrder* order = lastOrderOf(m_orders, orders::OrderType::EndTurn);
    if (order == nullptr)
        return;
    if (m_config.getBool("confirm-end-turn-enabled") && !m_highlighted) {
        m_windows.showWindow(staticmodel::window::kConfirmEndTurn);
        return;
    }
    moveOrEnd(*order);
}

void EndTurnButton::endTurnConfirmed()
{
    m_windows.closeWindow(staticmodel::window::kConfirmEndTurn);
    // Looked up afresh on every pass: the list may have been rebuilt while the confirmation was
    // open or by the end-of-turn move just made.
    const orders::PossibleOrder* order = lastOrderOf(m_orders, orders::OrderType::EndTurn);
    if (order != nullptr)
        moveOrEnd(*order);
}

void EndTurnButton::continueEndTurn()
{
    if (m_orders != nullptr && m_orders->endOfTurnMovesMode())
        endTurnConfirmed();
}

void EndTurnButton::moveOrEnd(const orders::PossibleOrder& endTurnOrder)
{
    // Held before the moves rebuild the list the entry lives in.
    std::shared_ptr<orders::Order> order = endTurnOrder.order;
    // With two moves due, the first two passes each issue one and return; the third finds none and
    // issues the order. The mode is cleared before that, or continueEndTurn would start another
    // round once the EndTurn action completes.
    const bool moved = m_orders->issueNextEndOfTurnMove();
    m_orders->setEndOfTurnMovesMode(moved);
    if (moved) {
        m_signals.turnEnding();
        return;
    }
    m_orders->issue(std::move(order));
}

ObjectivesButton::ObjectivesButton(ax::ui::Button& button, ax::Sprite& highlight, const PulseValue& pulse,
    scripting::CommandManager& commands, HudWindows& windows)
    : m_commands(commands), m_highlight(highlight), m_pulse(pulse), m_windows(windows)
{
    m_commands.registerCommand("showObjectives", [this] { showObjectives(); }, "", this);
}

ObjectivesButton::~ObjectivesButton() { m_commands.removeCommand("showObjectives"); }

void ObjectivesButton::showObjectives()
{
    m_windows.showWindow(staticmodel::window::kObjectives);
    m_highlight.setVisible(false);
}

void ObjectivesButton::updatePulse() { applyPulse(&m_highlight, m_pulse); }

} // namespace gameui
