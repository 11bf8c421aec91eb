#include "gameui/TurnFlow.h"

#include "components/TurnCounterComponent.h"
#include "gameui/ActionFollowUp.h"
#include "gameui/hud/ActionPointsView.h"
#include "gameui/BattleQueries.h"
#include "gameui/BattleScope.h"
#include "gameui/combat/CombatServices.h"
#include "gameui/hud/EndTurnButton.h"
#include "gameui/hud/HudParts.h"
#include "gameui/hud/PulseValue.h"
#include "gameui/panels/ScenarioInfoPanel.h"
#include "gameui/panels/SideColumn.h"
#include "menuui/WindowManager.h"
#include "orders/PossibleOrders.h"
#include "replay/GameLog.h"
#include "scripting/CommandManager.h"
#include "scripting/Timer.h"
#include "net/launcher/LauncherHandler.h"
#include "core/session/PlayerManager.h"
#include "sound/SoundPlayer.h"
#include "state/EntityManager.h"
#include "staticmodel/WindowNames.h"
#include "systems/ReplaySystem.h"
#include "utils/Log.h"
#include "wincontrollers/ObjectivesController.h"

#include <string>

namespace gameui {

TurnFlow::TurnFlow(const TurnFlowServices& services, TurnPorts& ports, SelectionControl& selection, PulseValue& pulse)
    : m_services(services), m_ports(ports), m_selection(selection), m_pulse(pulse)
{
}

TurnFlow::~TurnFlow() { m_services.timer.cancelOwner(this); }

void TurnFlow::actionCompleted()
{
    if (m_ports.hasLocalPlayer())
        followAction();
    m_ports.refreshPanels();
    if (m_ports.hasEndTurnButton())
        m_services.timer.addFrameTimer(1, [this] { m_ports.continueEndTurn(); }, this);
}

void TurnFlow::followAction()
{
    // The units that could act before the planned attacks took their turn.
    const std::set<uint32_t> ready = m_ports.readyUnits();
    if (m_ports.issuePlannedAttacks())
        return;
    const int32_t selected = m_selection.selectedEntity();
    if (selected == kNoSelection) {
        m_ports.updateOrders();
        m_selection.highlightReadyUnits(-1);
        m_selection.refreshObserverLabel();
        m_pulse.reset();
        m_ports.logSequenceSummary();
    } else if (!m_services.queries.exists(static_cast<uint32_t>(selected))) {
        m_selection.clearSelection(-1);
        m_pulse.reset();
    } else if (m_ports.continueAttackSequence(static_cast<uint32_t>(selected))) {
        m_selection.selectEntity(selected, SelectMode::AfterAction);
    } else if (m_ports.keepsSelection(static_cast<uint32_t>(selected), ready)) {
        m_selection.selectEntity(selected, SelectMode::Fresh);
    } else {
        m_selection.clearSelection(-1);
    }
}

void TurnFlow::startGame()
{
    m_ports.enableEndTurn();
    m_ports.beginTurn();
}

void TurnFlow::gameOver()
{
    m_selection.withdrawOffers();
    m_selection.highlightReadyUnits(-1);
    // The script that ended the battle marks its objectives; the panel shows them on the map
    // that stays under the score window.
    m_ports.refreshScenarioInfo();
    const components::TurnCounterComponent* turn = m_ports.turnCounter();
    if (turn != nullptr)
        m_ports.playSound(turn->winner == m_ports.localPlayer() ? "victory" : "defeat");
    if (m_ports.isNetworkGame()) {
        if (m_ports.replaying() || (turn != nullptr && turn->stepIndex <= m_ports.stepCount()))
            scheduleObjectives();
        return;
    }
    std::string error;
    if (!m_services.commands.runText("autosave();", error))
        logger_log(LOGGER_WARNING, "InGameUI: autosave failed: %s", error.c_str());
    scheduleObjectives();
}

void TurnFlow::prepareEndTurn()
{
    m_selection.clearPreviews();
    m_selection.dropOffers();
    m_selection.clearSelection(-1);
}

void TurnFlow::turnEndedExternally(bool gameOver)
{
    if (gameOver) {
        cancelObjectives();
        m_ports.showWindow(staticmodel::window::kObjectives);
        return;
    }
    const components::TurnCounterComponent* turn = m_ports.turnCounter();
    if (turn != nullptr && m_ports.hasLocalPlayer() && turn->phasingSide == m_ports.localSide())
        return;
    if (m_ports.launchedForChallenge())
        m_ports.showWindow(staticmodel::window::kTurnEndedExternalLauncher);
}

void TurnFlow::showObjectivesAtStart()
{
    const components::TurnCounterComponent* turn = m_ports.turnCounter();
    if (turn == nullptr || turn->deploymentPending == 1 || m_ports.replaying())
        return;
    cancelObjectives();
    m_ports.showWindow(staticmodel::window::kObjectives);
    m_ports.offerObjectivesContinue();
}

void TurnFlow::cancelObjectives()
{
    if (m_objectivesTimer != -1) {
        m_services.timer.cancel(m_objectivesTimer);
        m_objectivesTimer = -1;
    }
}

void TurnFlow::scheduleObjectives()
{
    m_objectivesTimer = m_services.timer.addFrameTimerCommand(
        kObjectivesDelayFrames, std::string("showWindow(\"") + staticmodel::window::kObjectives + "\");", this);
}

// ================================================================================================
// BattleTurnAnswers
// ================================================================================================

const components::TurnCounterComponent* BattleTurnAnswers::turnCounter() const { return m_battle.turnCounter(); }

void BattleTurnAnswers::beginTurn() { m_battle.beginTurn(); }

bool BattleTurnAnswers::hasLocalPlayer() const { return m_battle.possibleOrders() != nullptr; }

uint32_t BattleTurnAnswers::localSide() const { return m_battle.possibleOrders()->side(); }

std::set<uint32_t> BattleTurnAnswers::readyUnits() const { return m_battle.readyUnits(orders::PlannedUnits::Leave); }

void BattleTurnAnswers::updateOrders() { m_battle.possibleOrders()->update(); }

bool BattleTurnAnswers::issuePlannedAttacks()
{
    return gameui::issuePlannedAttacks(*m_battle.possibleOrders(), {m_services.combat, m_services.replay, m_services.log});
}

bool BattleTurnAnswers::continueAttackSequence(uint32_t unit)
{
    return gameui::continueAttackSequence(*m_battle.possibleOrders(), {m_services.combat, m_services.replay, m_services.log},
        m_battle.world(), unit);
}

bool BattleTurnAnswers::keepsSelection(uint32_t unit, const std::set<uint32_t>& ready) const
{
    return gameui::keepsSelection(*m_battle.possibleOrders(), m_services.combat.entities, unit, ready);
}

void BattleTurnAnswers::logSequenceSummary() { m_services.log.logAttackSequenceSummary(localSide()); }

uint32_t BattleTurnAnswers::localPlayer() const { return m_services.players.getLocalPlayer(); }

bool BattleTurnAnswers::isNetworkGame() const { return m_services.players.isNetworkGame(); }

bool BattleTurnAnswers::replaying() const { return m_services.replay.getReplayMode() != 0; }

int32_t BattleTurnAnswers::stepCount() const { return m_services.replay.getStepCount(); }

bool BattleTurnAnswers::launchedForChallenge() const { return m_services.launcher.isLaunchedForChallenge(); }

void BattleTurnAnswers::playSound(const std::string& name)
{
    if (m_services.sounds != nullptr)
        m_services.sounds->playSound(name);
}

void BattleTurnAnswers::showWindow(const std::string& name) { m_services.windows.showWindow(name); }

void BattleTurnAnswers::offerObjectivesContinue()
{
    if (auto* controller = m_services.windows.getController<wincontrollers::ObjectivesController>("objectives"))
        controller->showContinueButton();
}

void BattleTurnAnswers::refreshPanels()
{
    m_services.actionPoints.refresh();
    if (BoundHud* b = m_hud.bound())
        SideColumn::refresh(*b);
}

void BattleTurnAnswers::refreshScenarioInfo()
{
    if (BoundHud* b = m_hud.bound(); b != nullptr && b->scenarioInfo)
        b->scenarioInfo->refresh();
}

bool BattleTurnAnswers::hasEndTurnButton() const
{
    const BoundHud* b = m_hud.bound();
    return b != nullptr && b->endTurnButton;
}

void BattleTurnAnswers::continueEndTurn()
{
    if (BoundHud* b = m_hud.bound(); b != nullptr && b->endTurnButton)
        b->endTurnButton->continueEndTurn();
}

void BattleTurnAnswers::enableEndTurn()
{
    if (BoundHud* b = m_hud.bound(); b != nullptr && b->endTurnButton)
        b->endTurnButton->setEnabled(true);
}

} // namespace gameui
