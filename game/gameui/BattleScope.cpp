/*
 * Moves the battle screen from one scenario or turn to the next by replacing two pointers, the
 * world and the local player's possible orders, and handing the new values to the parts that use
 * them. Loading, starting a turn and closing keep the same order: the pointers change, lend passes
 * them on, and the remaining resets and redraws follow. The queries look up the turn counter and
 * the visible hexes at each call, and answer null, false, -1 or an empty set when there is no
 * battle or local player. The planned attacks, the attack sequence, keepsSelection and the
 * sequence summary use the orders unchecked, so they need a local player first.
 */
#include "gameui/BattleScope.h"

#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "gameui/common/BattleQueries.h"
#include "gameui/input/CameraHandler.h"
#include "gameui/combat/CombatAnalysis.h"
#include "gameui/panels/DeploymentView.h"
#include "gameui/hud/EndTurnButton.h"
#include "gameui/overlays/FacingView.h"
#include "gameui/panels/HelpUnitImages.h"
#include "gameui/hud/HudParts.h"
#include "gameui/common/NotificationView.h"
#include "gameui/overlays/RadarDot.h"
#include "gameui/panels/ScenarioInfoPanel.h"
#include "gameui/selection/SelectionDisplay.h"
#include "gameui/overlays/SelectionRing.h"
#include "gameui/input/StackManager.h"
#include "gameui/common/HudSupport.h"
#include "gameui/hud/SidePointPanels.h"
#include "orders/PossibleOrders.h"
#include "replay/GameLog.h"
#include "core/session/PlayerManager.h"
#include "state/EntityManager.h"
#include "staticmodel/World.h"
#include "systems/OffMapEntitySystem.h"
#include "systems/PresentationSystems.h"

#include "2d/Sprite.h"

namespace gameui {

BattleScope::BattleScope(const BattleScopeServices& services, HudParts& hud, SelectionDisplay& display, RadarDot& radar,
    BattleQueries& queries)
    : m_services(services), m_hud(hud), m_display(display), m_radar(radar),
      m_queries(queries)
{
}

BattleScope::~BattleScope() = default;

// The result compares sides, with kNoEntity standing for no player: side 3 to side 4, side 3 to
// none and none to side 3 give true, while none to none gives false.
bool BattleScope::followLocalPlayer()
{
    // Read before the pointer is replaced, as the old side can't be asked for afterwards.
    const uint32_t before = m_possibleOrders != nullptr ? m_possibleOrders->side() : state::kNoEntity;
    m_possibleOrders = m_services.players.getLocalPossibleOrders();
    if (m_possibleOrders == nullptr)
        return before != state::kNoEntity;
    if (m_orders)
        m_orders->retarget(*m_possibleOrders);
    else
        m_orders = std::make_unique<LocalPossibleOrders>(*m_possibleOrders);
    return m_possibleOrders->side() != before;
}

// Run this after either pointer changes. Some parts take the adapter and others the possible
// orders themselves, but both are null together, so no part sees a player that another lacks.
void BattleScope::lend()
{
    HudOrders* local = localOrders();
    m_queries.setWorld(m_world);
    m_hud.setWorld(m_world);
    m_hud.setPossibleOrders(local);
    m_services.facing.setContext(local, m_world);
    // The highlight belongs to the display and is lent only along with a world, so close takes it
    // back here before the display is told that the scenario closed.
    m_services.deployment.setHighlight(m_world != nullptr ? m_display.hexHighlight() : nullptr);
    m_services.deployment.setPossibleOrders(local);
    m_display.setPossibleOrders(m_possibleOrders);
    m_services.plan.setPossibleOrders(m_possibleOrders);
    m_radar.setPossibleOrders(m_possibleOrders);
}

void BattleScope::showLocalVisibility()
{
    // Without a local player the display isn't called, so the visibility it was last given stays.
    if (const std::vector<bool>* visible = localVisibility())
        m_display.showVisibility(*visible);
}

bool BattleScope::issuePlannedAttacks() { return gameui::issuePlannedAttacks(*m_possibleOrders, m_services.followUp); }

bool BattleScope::continueAttackSequence(uint32_t unit)
{
    return gameui::continueAttackSequence(*m_possibleOrders, m_services.followUp, m_world, unit);
}

bool BattleScope::keepsSelection(uint32_t unit, const std::set<uint32_t>& ready) const
{
    return gameui::keepsSelection(*m_possibleOrders, m_services.entities, unit, ready);
}

void BattleScope::logSequenceSummary() { m_services.followUp.log.logAttackSequenceSummary(m_possibleOrders->side()); }

std::set<uint32_t> BattleScope::readyUnits(orders::PlannedUnits planned) const
{
    std::set<uint32_t> ready;
    if (m_possibleOrders != nullptr)
        m_possibleOrders->collectActiveUnits(ready, orders::ActiveScope::Strict, planned);
    // The collected units include ones still off the map, so these are removed afterwards. Without
    // a local player the set is already empty.
    std::erase_if(ready, [&](uint32_t unit) { return m_services.offMap.awaitsArrival(unit); });
    return ready;
}

bool BattleScope::isSeen(int32_t hex) const
{
    const std::vector<bool>* visible = localVisibility();
    // The bounds are tested before the element is read: with 100 hexes, hex 99 is looked up, while
    // -1 and 100 count as unseen.
    return visible != nullptr && hex >= 0 && static_cast<size_t>(hex) < visible->size() && (*visible)[static_cast<size_t>(hex)];
}

int32_t BattleScope::stackTop(int32_t hex, int32_t selected)
{
    const staticmodel::Hex* at = m_world != nullptr ? m_world->hexAt(hex) : nullptr;
    if (at == nullptr)
        return -1;
    int32_t top = m_services.stacks.topOfStack(at);
    // If unit 7 is on top and selected, the stack is turned once and its top read again; if unit 7
    // is on top and unit 5 is selected, 7 is returned with the stack unturned. The -1 test keeps
    // an empty stack from matching when -1 is passed as the selection.
    if (top != -1 && top == selected) {
        m_services.stacks.cycle(at);
        top = m_services.stacks.topOfStack(at);
    }
    return top;
}

bool BattleScope::selectToFace(int32_t unit)
{
    if (m_possibleOrders == nullptr)
        return false;
    // canFace takes no unit and answers for the current selection, so the unit has to be selected
    // to be tested. The earlier selection is remembered to be put back on refusal.
    const int32_t remembered = m_possibleOrders->selectedEntity();
    m_possibleOrders->selectEntity(unit);
    if (m_possibleOrders->canFace())
        return true;
    m_possibleOrders->selectEntity(remembered);
    return false;
}

bool BattleScope::maySelect(int32_t unit) const
{
    const components::TurnCounterComponent* turn = turnCounter();
    if (turn == nullptr)
        return false;
    uint32_t side = 0;
    // A battle that is over still lets units be selected, and in neither of these stages does the
    // unit's side matter.
    const bool playing = turn->stage == components::TurnCounterStage::Playing ||
                         turn->stage == components::TurnCounterStage::Over;
    // With deployment pending and side 3 phasing, a unit of side 3 may be selected and one of side
    // 4 may not. The side is compared only after sideOf succeeds, so its initial 0 is never taken
    // for a real side.
    const bool deploying = turn->stage == components::TurnCounterStage::Pregame && turn->deploymentPending == 1 &&
                           sideOf(m_services.entities, static_cast<uint32_t>(unit), side) && side == turn->phasingSide;
    return playing || deploying;
}

bool BattleScope::mapReady() const { return m_world != nullptr && m_display.isBuilt(); }

// The adapter can outlast the player it points at, so the orders decide whether it is handed out.
HudOrders* BattleScope::localOrders() const { return m_possibleOrders != nullptr ? m_orders.get() : nullptr; }

components::TurnCounterComponent* BattleScope::turnCounter() const
{
    const uint32_t id = m_services.entities.firstHolder(components::ComponentType::TurnCounter);
    return id == state::kNoEntity ? nullptr : m_services.entities.getComponent<components::TurnCounterComponent>(id);
}

const std::vector<bool>* BattleScope::localVisibility() const
{
    if (m_possibleOrders == nullptr)
        return nullptr;
    // The side's number is also the id of the entity that holds its SideComponent. The result
    // points into that component and is not a copy.
    const auto* side = m_services.entities.getComponent<components::SideComponent>(m_possibleOrders->side());
    return side != nullptr ? &side->hexVisibility : nullptr;
}

void BattleScope::load(const staticmodel::World& world)
{
    m_world = &world;
    m_services.camera.setGrid(&world.grid());
    // The result can be ignored, as the visibility is shown below whether or not the side changed.
    followLocalPlayer();
    // Comes before the outline, ring and hex highlight are taken from the display, here and in
    // lend.
    m_display.scenarioLoaded(world);
    // The plan view draws its unit's planned hexes with the selection's outline and second ring.
    m_services.plan.setHexHighlight(m_display.outline(), m_display.ringB()->ring());
    m_radar.setWorld(m_world);
    lend();
    if (m_possibleOrders != nullptr)
        m_possibleOrders->clearSelection();
    m_services.camera.applyCameraEntities();
    showLocalVisibility();
    m_hud.notifications().clear();
}

void BattleScope::reload()
{
    // Every part is set from the loaded battle, as at the start of its turn, whatever the battle
    // shown before left on screen: the orders, the selection and the offers, the rings, the ready
    // units, the side's flag, the end-turn button and the panels.
    // The unit selected before the load is not the loaded battle's: its panels, buttons and labels go.
    startTurn(false);
    // startTurn shows the visibility only when the local side changed, but a state written back
    // may change what the same side sees.
    showLocalVisibility();
    BoundHud* b = m_hud.bound();
    if (b == nullptr)
        return;
    if (b->sidePanels)
        b->sidePanels->refresh();
    if (b->endTurnButton) {
        const components::TurnCounterComponent* turn = turnCounter();
        // The button is disabled only in the pregame while deployment is pending; without a turn
        // counter it is enabled.
        b->endTurnButton->setEnabled(turn == nullptr || turn->stage != components::TurnCounterStage::Pregame ||
                                     turn->deploymentPending == 0);
    }
}

void BattleScope::beginTurn() { startTurn(true); }

void BattleScope::startTurn(bool mayKeepSelection)
{
    // In a hot-seat battle the map now shows what the new player sees.
    if (followLocalPlayer())
        showLocalVisibility();
    lend();
    if (m_possibleOrders != nullptr)
        m_possibleOrders->clearSelection();
    m_services.plan.select(false, state::kNoEntity);
    m_display.hideRings();
    const components::TurnCounterComponent* turn = turnCounter();
    BoundHud* b = m_hud.bound();
    EndTurnButton* endTurn = b != nullptr ? b->endTurnButton.get() : nullptr;
    // True only when the button is bound and the phasing side is the local player's.
    const bool shown = endTurn != nullptr && turn != nullptr && m_possibleOrders != nullptr &&
                       turn->phasingSide == m_possibleOrders->side();
    // Raised after lend, the cleared selection and the hidden rings, so listeners find the new
    // player's orders in place. A reload passes false even when the local side is playing.
    turnBegan(mayKeepSelection && shown);
    m_services.camera.applyCameraEntities();
    if (endTurn != nullptr && turn != nullptr)
        endTurn->show(shown);
    if (BoundHud* bound = m_hud.bound()) {
        if (bound->combatPanel)
            bound->combatPanel->hide();
        if (bound->scenarioInfo)
            bound->scenarioInfo->refresh();
    }
}

void BattleScope::close()
{
    m_hud.unbind();
    m_world = nullptr;
    m_services.camera.setGrid(nullptr);
    m_possibleOrders = nullptr;
    lend();
    // Destroyed only after lend has replaced the parts' pointers to it with null.
    m_orders.reset();
    m_display.scenarioClosed();
    m_radar.clear();
    // The next battle may come after the frame cache was emptied: its sheets are looked up anew.
    m_services.helpImages.forgetSheets();
}

} // namespace gameui
