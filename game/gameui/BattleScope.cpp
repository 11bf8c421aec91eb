#include "gameui/BattleScope.h"

#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "gameui/CameraHandler.h"
#include "gameui/CombatAnalysis.h"
#include "gameui/DeploymentView.h"
#include "gameui/EndTurnButton.h"
#include "gameui/FacingView.h"
#include "gameui/FormationButtons.h"
#include "gameui/HelpUnitImages.h"
#include "gameui/HudParts.h"
#include "gameui/InGameUI.h"
#include "gameui/ObserverLabel.h"
#include "gameui/OffMapButtons.h"
#include "gameui/RadarDot.h"
#include "gameui/ScenarioInfoPanel.h"
#include "gameui/SelectedUnitInfo.h"
#include "gameui/SelectionDisplay.h"
#include "gameui/SelectionRing.h"
#include "gameui/SideFlags.h"
#include "gameui/SidePointPanels.h"
#include "orders/PossibleOrders.h"
#include "session/PlayerManager.h"
#include "state/EntityManager.h"
#include "staticmodel/World.h"
#include "systems/PresentationSystems.h"

#include "2d/Sprite.h"

namespace gameui {

BattleScope::BattleScope(const InGameUIServices& services, HudParts& hud, SelectionDisplay& display, RadarDot& radar,
    SelectionControl& selection, HexHighlightPort& highlight)
    : m_s(services), m_hud(hud), m_display(display), m_radar(radar), m_selection(selection), m_highlight(highlight)
{
}

BattleScope::~BattleScope() = default;

void BattleScope::takePossibleOrders()
{
    orders::PossibleOrders* current = m_s.players.getLocalPossibleOrders();
    if (current != m_possibleOrders || (current != nullptr && !m_orders)) {
        m_possibleOrders = current;
        m_orders = current != nullptr ? std::make_unique<LocalPossibleOrders>(*current) : nullptr;
        // The panels that keep the adapter take the new one.
        m_s.deployment.setPossibleOrders(m_orders.get());
        m_hud.setMetersPlayer(m_orders.get());
    }
}

components::TurnCounterComponent* BattleScope::turnCounter() const
{
    const uint32_t id = m_s.entities.firstHolder(components::ComponentType::TurnCounter);
    return id == state::kNoEntity ? nullptr : m_s.entities.getComponent<components::TurnCounterComponent>(id);
}

const std::vector<bool>* BattleScope::localVisibility() const
{
    if (m_possibleOrders == nullptr)
        return nullptr;
    const auto* side = m_s.entities.getComponent<components::SideComponent>(m_possibleOrders->side());
    return side != nullptr ? &side->hexVisibility : nullptr;
}

void BattleScope::load(const staticmodel::World& world)
{
    m_world = &world;
    m_s.camera.setGrid(&world.grid());
    takePossibleOrders();
    m_hud.observerLabel().setPossibleOrders(m_orders.get());
    m_display.scenarioLoaded(world, m_possibleOrders);
    // The plan view draws its unit's planned hexes with the selection's outline and second ring.
    m_s.plan.setHexHighlight(m_display.outline(), m_display.ringB()->ring());
    m_s.plan.setPossibleOrders(m_possibleOrders);

    if (m_possibleOrders != nullptr)
        m_possibleOrders->clearSelection();
    m_s.camera.applyCameraEntities();
    if (const std::vector<bool>* visible = localVisibility())
        m_display.showVisibility(*visible);

    m_hud.formationButton().setPossibleOrders(m_orders.get());
    m_hud.selectedUnitInfo().setEnabled(m_possibleOrders != nullptr);
    m_hud.sideFlags().setPossibleOrders(m_orders.get());
    m_hud.setWorld(m_world);
    m_hud.offMapButton().setPossibleOrders(m_orders.get());
    if (m_orders)
        m_hud.setMetersPlayer(m_orders.get());
    if (BoundHud* b = m_hud.bound(); b != nullptr && b->endTurnButton)
        b->endTurnButton->setPossibleOrders(m_orders.get());
    m_hud.setPossibleOrders(m_orders.get());
    m_s.facing.setContext(m_orders.get(), m_world);
    m_radar.setWorld(m_world);
    m_radar.setPossibleOrders(m_possibleOrders);
    m_hud.notifications().clear();
    m_s.deployment.setHighlight(&m_highlight);
    m_s.deployment.setPossibleOrders(m_orders.get());
}

void BattleScope::reload()
{
    takePossibleOrders();
    if (m_possibleOrders != nullptr) {
        m_possibleOrders->clearSelection();
        if (const std::vector<bool>* visible = localVisibility())
            m_display.showVisibility(*visible);
    }
    if (BoundHud* b = m_hud.bound()) {
        if (b->scenarioInfo)
            b->scenarioInfo->refresh();
        if (b->sidePanels)
            b->sidePanels->refresh();
    }
    m_hud.observerLabel().setPossibleOrders(m_orders.get());
    m_hud.setPossibleOrders(m_orders.get());
    m_selection.refreshObserverLabel();
    m_selection.clearSelection(-1);
    m_s.camera.applyCameraEntities();
    BoundHud* b = m_hud.bound();
    if (b != nullptr && b->endTurnButton && m_possibleOrders != nullptr) {
        b->endTurnButton->setPossibleOrders(m_orders.get());
        if (const components::TurnCounterComponent* turn = turnCounter())
            b->endTurnButton->show(turn->phasingSide == m_possibleOrders->side());
    }
}

void BattleScope::beginTurn()
{
    takePossibleOrders();
    m_hud.setPossibleOrders(m_orders.get());
    m_s.plan.setPossibleOrders(m_possibleOrders);
    m_hud.observerLabel().setPossibleOrders(m_orders.get());
    m_hud.sideFlags().setPossibleOrders(m_orders.get());
    if (m_possibleOrders != nullptr)
        m_possibleOrders->clearSelection();
    m_s.plan.select(false, state::kNoEntity);
    m_display.hideRings();
    offers.hexOrders.clear();
    offers.rangeHexes.clear();
    m_display.hideOutcomeMarkers();
    m_display.showOutlines(offers.rangeHexes);
    m_selection.highlightReadyUnits(-1);
    m_s.camera.applyCameraEntities();
    m_selection.refreshObserverLabel();
    m_hud.formationButton().setPossibleOrders(m_orders.get());
    m_hud.offMapButton().setPossibleOrders(m_orders.get());
    const components::TurnCounterComponent* turn = turnCounter();
    BoundHud* b = m_hud.bound();
    EndTurnButton* endTurn = b != nullptr ? b->endTurnButton.get() : nullptr;
    if (endTurn != nullptr && turn != nullptr) {
        endTurn->setPossibleOrders(m_orders.get());
        const bool shown = m_possibleOrders != nullptr && turn->phasingSide == m_possibleOrders->side();
        endTurn->show(shown);
        if (!shown)
            m_selection.clearSelection(-1);
    } else {
        m_selection.clearSelection(-1);
    }
    m_radar.setPossibleOrders(m_possibleOrders);
    if (BoundHud* bound = m_hud.bound()) {
        if (bound->combatPanel)
            bound->combatPanel->hide();
        if (bound->scenarioInfo)
            bound->scenarioInfo->refresh();
        if (bound->attackHexButton)
            bound->attackHexButton->setPossibleOrders(m_orders.get());
    }
}

void BattleScope::close()
{
    m_hud.unbind();
    m_world = nullptr;
    m_s.camera.setGrid(nullptr);
    m_possibleOrders = nullptr;
    m_orders.reset();
    m_hud.observerLabel().setPossibleOrders(nullptr);
    offers = {};
    m_hud.formationButton().setPossibleOrders(nullptr);
    m_hud.offMapButton().setPossibleOrders(nullptr);
    m_hud.setWorld(nullptr);
    m_hud.setPossibleOrders(nullptr);
    m_display.scenarioClosed();
    m_s.plan.setPossibleOrders(nullptr);
    m_s.deployment.setPossibleOrders(nullptr);
    m_s.facing.setContext(nullptr, nullptr);
    m_radar.clear();
    // The next battle may come after the frame cache was emptied: its sheets are looked up anew.
    m_s.helpImages.forgetSheets();
}

} // namespace gameui
