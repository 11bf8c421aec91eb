/*
 * Decides what the UI does after an action, at an end of turn and at the end of the game, by
 * calling the battle, window, HUD and sound roles in a set order. After an action, planned attacks
 * go first; only when none is issued does followAction settle the selection. The end of the game
 * can schedule the objectives window, and the id of that timer is the one value that changes here.
 * Whoever opens the window directly cancels the timer first, so that it does not open again later.
 */
#include "gameui/TurnFlow.h"

#include "components/TurnCounterComponent.h"
#include "core/LaunchParameters.h"
#include "core/PlayerRoster.h"
#include "gameui/common/BattleQueries.h"
#include "gameui/combat/OrderPreview.h"
#include "gameui/common/HudPorts.h"
#include "gameui/common/PulseValue.h"
#include "gameui/selection/UnitSelection.h"
#include "orders/ActionPointsDisplay.h"
#include "orders/PossibleOrders.h"
#include "scripting/CommandManager.h"
#include "scripting/Timer.h"
#include "staticmodel/WindowNames.h"
#include "systems/ReplaySystem.h"
#include "utils/Log.h"

#include <string>

namespace gameui {

TurnFlow::TurnFlow(const TurnFlowServices& services, const TurnRoles& roles, UnitSelection& selection, PulseValue& pulse)
    : m_services(services), m_roles(roles), m_selection(selection), m_pulse(pulse)
{
}

// Both timers are registered with this object as owner, and the frame timer's callback captures
// it, so neither may outlive it.
TurnFlow::~TurnFlow() { m_services.timer.cancelOwner(this); }

void TurnFlow::actionCompleted()
{
    // followAction uses the local orders without checking them, so this test is its precondition.
    // The views below are refreshed either way.
    if (m_roles.battle.localOrders() != nullptr)
        followAction();
    m_roles.actionPoints.refresh();
    m_roles.requests.refreshSidePanels();
    // Put off by one frame, so the end-turn step runs after this call and its callers have
    // finished.
    if (m_roles.hud.hasEndTurnButton())
        m_services.timer.addFrameTimer(1, [this] { m_roles.requests.continueEndTurn(); }, this);
}

void TurnFlow::followAction()
{
    // The units that could act before the planned attacks took their turn.
    const std::set<uint32_t> ready = m_roles.battle.readyUnits(orders::PlannedUnits::Leave);
    // When planned attacks were issued, the selection is left as it stands.
    if (m_roles.battle.issuePlannedAttacks())
        return;
    const int32_t selected = m_selection.selectedEntity();
    if (selected == kNoSelection) {
        m_roles.battle.localOrders()->update();
        m_selection.highlightReadyUnits(-1);
        m_roles.requests.refreshObserverLabel();
        m_pulse.reset();
        m_roles.battle.logSequenceSummary();
    } else if (!m_services.queries.exists(static_cast<uint32_t>(selected))) {
        // The action may have removed the selected unit. This case comes before the two that ask
        // the battle about the unit, so they get only an existing one.
        m_selection.clearSelection(-1);
        m_pulse.reset();
    } else if (m_roles.battle.continueAttackSequence(static_cast<uint32_t>(selected))) {
        // AfterAction hides the outcome markers, where the Fresh selection below shows them.
        m_selection.selectEntity(selected, SelectMode::AfterAction);
    } else if (m_roles.battle.keepsSelection(static_cast<uint32_t>(selected), ready)) {
        m_selection.selectEntity(selected, SelectMode::Fresh);
    } else {
        m_selection.clearSelection(-1);
    }
}

void TurnFlow::gameOver()
{
    m_selection.withdrawOffers();
    m_selection.highlightReadyUnits(-1);
    // The script that ended the battle marks its objectives; the panel shows them on the map
    // that stays under the score window.
    m_roles.requests.refreshScenarioInfo();
    const components::TurnCounterComponent* turn = m_roles.battle.turnCounter();
    // Any winner other than the local player gives the defeat sound; without a turn counter there
    // is none.
    if (turn != nullptr)
        m_roles.sounds.playSound(turn->winner == m_services.players.getLocalPlayer() ? "victory" : "defeat");
    if (m_services.players.isNetworkGame()) {
        const bool replaying = m_services.replay.getReplayMode() != 0;
        // A network game does not autosave here. Outside a replay the window is scheduled only if
        // the step count has reached the turn's step: step 12 with a count of 12 schedules it,
        // step 13 with 12 does not.
        if (replaying || (turn != nullptr && turn->stepIndex <= m_services.replay.getStepCount()))
            scheduleObjectives();
        return;
    }
    std::string error;
    // A failed autosave is only logged, and the objectives window still follows.
    if (!m_services.commands.runText("autosave();", error))
        logger_log(LOGGER_WARNING, "InGameUI: autosave failed: %s", error.c_str());
    scheduleObjectives();
}

void TurnFlow::prepareEndTurn()
{
    m_services.preview.clear();
    m_selection.offers().dropOrders();
    m_selection.clearSelection(-1);
}

void TurnFlow::turnEndedExternally(bool gameOver)
{
    if (gameOver) {
        cancelObjectives();
        m_roles.windows.showWindow(staticmodel::window::kObjectives);
        return;
    }
    const components::TurnCounterComponent* turn = m_roles.battle.turnCounter();
    const HudOrders* local = m_roles.battle.localOrders();
    // The local side's own turn needs no notice.
    if (turn != nullptr && local != nullptr && turn->phasingSide == local->side())
        return;
    if (m_services.launch.launchedForChallenge())
        m_roles.windows.showWindow(staticmodel::window::kTurnEndedExternalLauncher);
}

void TurnFlow::showObjectivesAtStart()
{
    const components::TurnCounterComponent* turn = m_roles.battle.turnCounter();
    if (turn == nullptr || turn->deploymentPending == 1 || m_services.replay.getReplayMode() != 0)
        return;
    cancelObjectives();
    m_roles.windows.showWindow(staticmodel::window::kObjectives);
    m_roles.windows.offerObjectivesContinue();
}

void TurnFlow::cancelObjectives()
{
    // Resetting the id to -1 makes a second call do nothing.
    if (m_objectivesTimer != -1) {
        m_services.timer.cancel(m_objectivesTimer);
        m_objectivesTimer = -1;
    }
}

void TurnFlow::scheduleObjectives()
{
    // The window is opened by a script command, with the name placed in quotes inside it.
    m_objectivesTimer = m_services.timer.addFrameTimerCommand(
        kObjectivesDelayFrames, std::string("showWindow(\"") + staticmodel::window::kObjectives + "\");", this);
}

} // namespace gameui
