#include "gameui/TurnFlow.h"

#include "components/TurnCounterComponent.h"
#include "gameui/ActionFollowUp.h"
#include "gameui/ActionPointsView.h"
#include "gameui/BattleScope.h"
#include "gameui/EndTurnButton.h"
#include "gameui/HudParts.h"
#include "gameui/PulseValue.h"
#include "gameui/ScenarioInfoPanel.h"
#include "gameui/SelectionDisplay.h"
#include "gameui/SidePointPanels.h"
#include "menuui/WindowManager.h"
#include "orders/PossibleOrders.h"
#include "replay/GameLog.h"
#include "scripting/CommandManager.h"
#include "scripting/Timer.h"
#include "session/LauncherHandler.h"
#include "session/PlayerManager.h"
#include "sound/SoundPlayer.h"
#include "state/EntityManager.h"
#include "staticmodel/WindowNames.h"
#include "systems/ReplaySystem.h"
#include "utils/Log.h"
#include "wincontrollers/ObjectivesController.h"

#include <set>
#include <string>

namespace gameui {

namespace {

constexpr int32_t kObjectivesDelayFrames = 120;

} // namespace

TurnFlow::TurnFlow(const TurnFlowServices& services, HudParts& hud, SelectionDisplay& display, BattleScope& battle,
    SelectionControl& selection, PulseValue& pulse)
    : m_s(services), m_hud(hud), m_display(display), m_battle(battle), m_selection(selection), m_pulse(pulse)
{
}

TurnFlow::~TurnFlow() { m_s.timer.cancelOwner(this); }

void TurnFlow::actionCompleted()
{
    orders::PossibleOrders* possible = m_battle.possibleOrders();
    if (possible != nullptr) {
        const FollowUpServices followUp{m_s.entities, m_s.combat, m_s.replay, m_s.log};
        std::set<uint32_t> ready;
        possible->collectActiveUnits(ready, orders::ActiveScope::Strict, orders::PlannedUnits::Leave);
        if (!issuePlannedAttacks(*possible, followUp)) {
            const int32_t selected = m_selection.selectedEntity();
            if (selected < 0) {
                possible->update();
                m_selection.highlightReadyUnits(-1);
                m_selection.refreshObserverLabel();
                m_pulse.reset();
                m_s.log.logAttackSequenceSummary(possible->side());
            } else if (!m_s.entities.exists(static_cast<uint32_t>(selected))) {
                m_selection.clearSelection(-1);
                m_pulse.reset();
            } else if (continueAttackSequence(*possible, followUp, m_battle.world(), static_cast<uint32_t>(selected))) {
                m_selection.selectEntity(selected, SelectMode::AfterAction);
            } else if (keepsSelection(*possible, m_s.entities, static_cast<uint32_t>(selected), ready)) {
                m_selection.selectEntity(selected, SelectMode::Fresh);
            } else {
                m_selection.clearSelection(-1);
            }
        }
    }
    m_s.actionPoints.refresh();
    BoundHud* b = m_hud.bound();
    if (b != nullptr) {
        if (b->sidePanels)
            b->sidePanels->refresh();
        if (b->scenarioInfo)
            b->scenarioInfo->refresh();
    }
    if (b != nullptr && b->endTurnButton)
        m_s.timer.addFrameTimer(1, [this] {
            if (BoundHud* bound = m_hud.bound(); bound != nullptr && bound->endTurnButton)
                bound->endTurnButton->continueEndTurn();
        }, this);
}

void TurnFlow::startGame()
{
    if (BoundHud* b = m_hud.bound(); b != nullptr && b->endTurnButton)
        b->endTurnButton->setEnabled(true);
    m_battle.beginTurn();
}

void TurnFlow::gameOver()
{
    m_selection.withdrawOffers();
    m_selection.highlightReadyUnits(-1);
    // The script that ended the battle marks its objectives; the panel shows them on the map
    // that stays under the score window.
    if (BoundHud* b = m_hud.bound(); b != nullptr && b->scenarioInfo)
        b->scenarioInfo->refresh();
    const components::TurnCounterComponent* turn = m_battle.turnCounter();
    if (turn != nullptr && m_s.sounds != nullptr)
        m_s.sounds->playSound(turn->winner == m_s.players.getLocalPlayer() ? "victory" : "defeat");
    if (m_s.players.isNetworkGame()) {
        if (m_s.replay.getReplayMode() != 0 ||
            (turn != nullptr && turn->stepIndex <= m_s.replay.getLastRemoteStepIndex() + 1))
            scheduleObjectives();
        return;
    }
    std::string error;
    if (!m_s.commands.runText("autosave();", error))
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
        m_s.windows.showWindow(staticmodel::window::kObjectives);
        return;
    }
    const components::TurnCounterComponent* turn = m_battle.turnCounter();
    const orders::PossibleOrders* possible = m_battle.possibleOrders();
    if (turn != nullptr && possible != nullptr && turn->phasingSide == possible->side())
        return;
    if (m_s.launcher.isLaunchedForChallenge())
        m_s.windows.showWindow(staticmodel::window::kTurnEndedExternalLauncher);
}

void TurnFlow::showObjectivesAtStart()
{
    const components::TurnCounterComponent* turn = m_battle.turnCounter();
    if (turn == nullptr || turn->deploymentPending == 1 || m_s.replay.getReplayMode() != 0)
        return;
    cancelObjectives();
    m_s.windows.showWindow(staticmodel::window::kObjectives);
    if (auto* controller = m_s.windows.getController<wincontrollers::ObjectivesController>("objectives"))
        controller->showContinueButton();
}

void TurnFlow::cancelObjectives()
{
    if (m_objectivesTimer != -1) {
        m_s.timer.cancel(m_objectivesTimer);
        m_objectivesTimer = -1;
    }
}

void TurnFlow::scheduleObjectives()
{
    m_objectivesTimer = m_s.timer.addFrameTimerCommand(
        kObjectivesDelayFrames, std::string("showWindow(\"") + staticmodel::window::kObjectives + "\");", this);
}

} // namespace gameui
