// The battle screen's coordinator.
//
// Sections: construction and per-battle set-up; the frame; map taps; refresh, action completion and
// end of game; selection.
//
// The selected unit is the possible orders' selected entity. Selecting a unit sorts its possible
// orders into the hex-to-order map (gameui/HexOrderSorting.h); a tap on a hex is resolved against
// that map (gameui/TapResolution.h) and its outcome carried out here. The maps are ordered
// containers, so which entry a tap takes never depends on hash order.
#include "gameui/InGameUI.h"

#include "art/MapLayout.h"
#include "components/PlanComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "gameui/ActionFollowUp.h"
#include "gameui/ActionPointsView.h"
#include "gameui/BattleCommands.h"
#include "gameui/CameraHandler.h"
#include "gameui/CargoButtons.h"
#include "gameui/CombatAnalysis.h"
#include "gameui/DeploymentView.h"
#include "gameui/EndTurnButton.h"
#include "gameui/EventLogView.h"
#include "gameui/FacingView.h"
#include "gameui/FormationButtons.h"
#include "gameui/FullWeaponsView.h"
#include "gameui/HelpUnitImages.h"
#include "gameui/HudSupport.h"
#include "gameui/LossesMeters.h"
#include "gameui/MapTapAnswers.h"
#include "gameui/ModernUnitPanel.h"
#include "gameui/ObserverLabel.h"
#include "gameui/OffMapButtons.h"
#include "gameui/RadarDot.h"
#include "gameui/ScenarioInfoPanel.h"
#include "gameui/SelectedUnitInfo.h"
#include "gameui/SelectedUnitPanel.h"
#include "gameui/SelectionRing.h"
#include "gameui/SideFlags.h"
#include "gameui/SidePointPanels.h"
#include "gameui/SpaceStatViews.h"
#include "gameui/TerrainView.h"
#include "gameui/WeaponButtons.h"
#include "gamerules/LineOfSight.h"
#include "logic/CombatInfo.h"
#include "logic/PositionInfo.h"
#include "menuui/MessageWindows.h"
#include "menuui/UILookup.h"
#include "menuui/WindowManager.h"
#include "orders/ChargeOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/PossibleOrders.h"
#include "orders/RangedAttackOrder.h"
#include "replay/GameLog.h"
#include "scripting/CommandManager.h"
#include "scripting/EventManager.h"
#include "scripting/Timer.h"
#include "session/LauncherHandler.h"
#include "session/PlayerManager.h"
#include "sound/SoundPlayer.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"
#include "systems/OffMapEntitySystem.h"
#include "systems/PresentationSystems.h"
#include "systems/ReplaySystem.h"
#include "utils/Log.h"
#include "ui/ImageView.h"
#include "wincontrollers/ObjectivesController.h"

#include "2d/Sprite.h"
#include "base/Node.h"

#include <algorithm>
#include <climits>

namespace gameui {

using components::ComponentType;
using orders::OrderType;

namespace {

constexpr float kLongPress = 0.5f;
constexpr int32_t kObjectivesDelayFrames = 120;
constexpr const char* kMapOverlay = "map-overlay";
// Within reach of a unit: nearer to its position than this (hex units).
constexpr float kReach = 0.57735026f;
constexpr uint32_t kNoUnit = 0xFFFFFFFFu; // "none" to the panels

} // namespace

// ================================================================================================
// Construction and per-battle set-up
// ================================================================================================

InGameUI::InGameUI(const InGameUIServices& services)
    : m_s(services), m_hud(m_s, m_pulse, HudParts::Ports{*this, *this, *this})
{
    m_pulse.reset();
    subscribe();
    m_overlayNode = ax::Node::create();
    m_s.layers[0]->addChild(m_overlayNode);
    m_display = std::make_unique<SelectionDisplay>(m_s, *m_overlayNode, m_pulse, m_hud.unitQueries());
    m_commands = std::make_unique<BattleCommands>(m_s, *this, m_hud, *m_display);
    m_s.facing.setInGameUI(this);
    m_radarDot = std::make_unique<RadarDot>(m_s.entities, m_s.mapFrames, *m_s.layers[5], m_s.mod, m_s.animations);
    m_s.deployment.setHud(this);
    // The camera's moves place the combat analysis's views over their units.
    m_s.camera.setViewMoved([this] {
        if (CombatAnalysis* analysis = combatAnalysis())
            analysis->positionViews();
    });
    if (m_s.mod.getEra() == staticmodel::Era::Modern)
        m_s.config.setBool("combat-analysis-enabled", false);
}

InGameUI::~InGameUI()
{
    m_s.camera.setViewMoved(nullptr);
    for (int event = 0; event < static_cast<int>(scripting::kEventTypeCount); ++event)
        m_s.events.unsubscribe(static_cast<scripting::EventTypeId>(event), this);
    m_s.timer.cancelOwner(this);
    m_s.facing.setInGameUI(nullptr);
    // The plan view outlives this object and must not reach the outline and ring it was lent.
    m_s.plan.setHexHighlight(nullptr, nullptr);
    m_s.plan.setPossibleOrders(nullptr);
    // The deployment view and the event log outlive this object.
    m_s.deployment.unbind();
    m_s.deployment.setHud(nullptr);
    m_s.deployment.setHighlight(nullptr);
    m_s.deployment.setPossibleOrders(nullptr);
    m_commands.reset();
    m_hud.unbind();
}

void InGameUI::subscribe()
{
    using E = scripting::EventTypeId;
    scripting::EventManager& events = m_s.events;
    events.subscribe(E::ActionStarted, this, [this] { m_s.facing.hideControls(); });
    events.subscribe(E::ActionCompleted, this, [this] { actionCompleted(); });
    events.subscribe(E::StartTurn, this, [this] { startTurn(); });
    events.subscribe(E::StartGame, this, [this] { startGame(); });
    events.subscribe(E::GameOver, this, [this] { gameOver(); });
    events.subscribe(E::FogOfWarChange, this, [this](uint32_t side) {
        if (m_possibleOrders != nullptr && side == m_possibleOrders->side())
            m_fogDirty = true;
    });
    events.subscribe(E::EntityDestroyed, this, [this](uint32_t entity, uint32_t) {
        if (m_possibleOrders == nullptr)
            return;
        if (static_cast<int32_t>(entity) == selectedEntity())
            clearSelection(-1);
        m_radarDot->entityRemoved(entity);
    });
    events.subscribe(E::EntityRemoved, this, [this](uint32_t) {
        const int32_t selected = selectedEntity();
        if (m_possibleOrders != nullptr && selected >= 0 && !m_s.entities.exists(static_cast<uint32_t>(selected)))
            clearSelection(-1);
    });
    events.subscribe(E::EntityWillBeDestroyed, this, [this](uint32_t entity, uint32_t) {
        if (m_possibleOrders != nullptr && static_cast<int32_t>(entity) == selectedEntity())
            clearSelection(-1);
    });
    events.subscribe(E::Join, this, [this](uint32_t, uint32_t) { clearSelection(-1); });
    events.subscribe(E::Unjoin, this, [this](uint32_t, uint32_t) { clearSelection(-1); });
    events.subscribe(E::EntitySpawned, this, [this](uint32_t, uint32_t) {
        // A burst of spawns in one frame refreshes the label once, on the next frame.
        if (m_spawnTimer != -1)
            m_s.timer.cancel(m_spawnTimer);
        m_spawnTimer = m_s.timer.addFrameTimer(1, [this] {
            m_spawnTimer = -1;
            refreshObserverLabel();
        }, this);
    });
}

void InGameUI::addRequiredResources(std::set<std::string>& names)
{
    m_hud.addRequiredResources(names);
    m_display->addRequiredResources(names);
    CombatAnalysisToggle::addRequiredResources(names);
    const staticmodel::Era era = m_s.mod.getEra();
    if (era == staticmodel::Era::Space || era == staticmodel::Era::Modern)
        m_radarDot->addRequiredResources(names);
    if (m_s.mod.usesActionPoints())
        SelectedUnitPanel::addRequiredResources(names);
    if (m_s.mod.usesDeployment())
        m_s.deployment.addRequiredResources(names);
    const std::string& sheet = m_s.mod.getOverlayButtonsTexture();
    names.insert(sheet + "/" + sheet + ".plist");
    m_s.facing.addRequiredResources(names);
}

int32_t InGameUI::selectedEntity() const
{
    return m_possibleOrders != nullptr ? m_possibleOrders->selectedEntity() : -1;
}

int32_t InGameUI::selectedPhasingUnit() const
{
    const int32_t selected = selectedEntity();
    if (selected < 0)
        return -1;
    uint32_t side = 0;
    const components::TurnCounterComponent* turn = turnCounter();
    if (turn != nullptr && (!sideOf(m_s.entities, static_cast<uint32_t>(selected), side) || side != turn->phasingSide))
        return -1;
    return selected;
}

void InGameUI::takePossibleOrders()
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

void InGameUI::scenarioLoaded(const staticmodel::World& world)
{
    m_world = &world;
    m_s.camera.setGrid(&world.grid());
    takePossibleOrders();
    m_hud.observerLabel().setPossibleOrders(m_orders.get());
    m_display->scenarioLoaded(world, m_possibleOrders);
    // The plan view draws its unit's planned hexes with the selection's outline and second ring.
    m_s.plan.setHexHighlight(m_display->outline(), m_display->ringB()->ring());
    m_s.plan.setPossibleOrders(m_possibleOrders);

    if (m_possibleOrders != nullptr)
        m_possibleOrders->clearSelection();
    m_s.camera.applyCameraEntities();
    if (const std::vector<bool>* visible = localVisibility())
        m_display->showVisibility(*visible);

    m_hud.formationButton().setPossibleOrders(m_orders.get());
    m_hud.selectedUnitInfo().setEnabled(m_possibleOrders != nullptr);
    m_hud.sideFlags().setPossibleOrders(m_orders.get());
    m_hud.setWorld(m_world);
    m_hud.offMapButton().setPossibleOrders(m_orders.get());
    if (m_orders)
        m_hud.setMetersPlayer(m_orders.get());
    if (EndTurnButton* endTurn = endTurnButton())
        endTurn->setPossibleOrders(m_orders.get());
    m_hud.setPossibleOrders(m_orders.get());
    m_s.facing.setContext(m_orders.get(), m_world);
    m_radarDot->setWorld(m_world);
    m_radarDot->setPossibleOrders(m_possibleOrders);
    m_hud.notifications().clear();
    m_s.deployment.setHighlight(this);
    m_s.deployment.setPossibleOrders(m_orders.get());
}

void InGameUI::stateReloaded()
{
    takePossibleOrders();
    if (m_possibleOrders != nullptr) {
        m_possibleOrders->clearSelection();
        if (const std::vector<bool>* visible = localVisibility())
            m_display->showVisibility(*visible);
    }
    if (BoundHud* b = m_hud.bound()) {
        if (b->scenarioInfo)
            b->scenarioInfo->refresh();
        if (b->sidePanels)
            b->sidePanels->refresh();
    }
    m_hud.observerLabel().setPossibleOrders(m_orders.get());
    m_hud.setPossibleOrders(m_orders.get());
    refreshObserverLabel();
    clearSelection(-1);
    m_s.camera.applyCameraEntities();
    if (EndTurnButton* endTurn = endTurnButton(); endTurn != nullptr && m_possibleOrders != nullptr) {
        endTurn->setPossibleOrders(m_orders.get());
        if (const components::TurnCounterComponent* turn = turnCounter())
            endTurn->show(turn->phasingSide == m_possibleOrders->side());
    }
}

void InGameUI::scenarioClosed()
{
    // A battle that closes before its objectives window was due must not open it over the next
    // screen.
    cancelObjectives();
    m_hud.unbind();
    m_world = nullptr;
    m_s.camera.setGrid(nullptr);
    m_possibleOrders = nullptr;
    m_orders.reset();
    m_hud.observerLabel().setPossibleOrders(nullptr);
    m_hexOrders.clear();
    m_chargeChoices.clear();
    m_previewTargets.clear();
    m_offMapTargets.clear();
    m_rangeHexes.clear();
    m_walkingUnit = m_walkDestination = -1;
    m_hud.formationButton().setPossibleOrders(nullptr);
    m_hud.offMapButton().setPossibleOrders(nullptr);
    m_hud.setWorld(nullptr);
    m_hud.setPossibleOrders(nullptr);
    m_display->scenarioClosed();
    m_s.plan.setPossibleOrders(nullptr);
    m_s.deployment.setPossibleOrders(nullptr);
    m_s.facing.setContext(nullptr, nullptr);
    m_radarDot->clear();
    // The next battle may come after the frame cache was emptied: its sheets are looked up anew.
    m_s.helpImages.forgetSheets();
}

void InGameUI::bindControls()
{
    wincontrollers::MapOverlayController* overlay = mapOverlay();
    if (overlay == nullptr)
        return;
    m_hud.bindButtons(*overlay, m_world, m_orders.get(), m_display->hexHighlight());
    clearSelection(-1);
    m_s.deployment.bind(menuui::findChildListView(overlay->getRootNode(), "deploymentList"), overlay->getRootNode());
    showObjectivesAtStart();
    m_hud.bindPanels(*overlay, m_world);
}

void InGameUI::overlayClosing() { m_hud.unbind(); }

void InGameUI::turnEndedExternally(bool gameOver)
{
    if (gameOver) {
        cancelObjectives();
        m_s.windows.showWindow("objectives");
        return;
    }
    const components::TurnCounterComponent* turn = turnCounter();
    if (turn != nullptr && m_possibleOrders != nullptr && turn->phasingSide == m_possibleOrders->side())
        return;
    if (m_s.launcher.isLaunchedForChallenge())
        m_s.windows.showWindow("turn-ended-external-launcher");
}

wincontrollers::MapOverlayController* InGameUI::mapOverlay() const
{
    return m_s.windows.getController<wincontrollers::MapOverlayController>(kMapOverlay);
}

components::TurnCounterComponent* InGameUI::turnCounter() const
{
    const uint32_t id = m_s.entities.firstHolder(ComponentType::TurnCounter);
    return id == state::kNoEntity ? nullptr : m_s.entities.getComponent<components::TurnCounterComponent>(id);
}

const std::vector<bool>* InGameUI::localVisibility() const
{
    if (m_possibleOrders == nullptr)
        return nullptr;
    const auto* side = m_s.entities.getComponent<components::SideComponent>(m_possibleOrders->side());
    return side != nullptr ? &side->hexVisibility : nullptr;
}

void InGameUI::controlTextChanged(ax::ui::Text* label, float, float newHeight)
{
    BoundHud* b = m_hud.bound();
    if (b == nullptr || !b->unitPanel)
        return;
    b->unitPanel->fitToName(label, newHeight);
    // The weapons panels hang under the unit panel; a panel the layout lacks leaves them in place.
    const float bottom = b->unitPanel->bottom();
    if (bottom <= 0.0f)
        return;
    if (b->miniWeapons && b->miniWeapons->isValid())
        placeTopAt(b->miniWeapons->panel(), bottom);
    if (b->fullWeapons && b->fullWeapons->isValid())
        placeTopAt(b->fullWeapons->panel(), bottom);
}

void InGameUI::controlVisibilityChanged(ax::Node* node)
{
    const BoundHud* b = m_hud.bound();
    if (b != nullptr && b->scenarioInfo && b->scenarioInfo->isVictoryPointsPanel(node))
        m_hud.placeSidePanels(b->scenarioInfo->getBottomEdge());
}

bool InGameUI::mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll)
{
    return m_s.eventLog.handleScroll(point, scroll);
}

void InGameUI::showMessageThenRun(const std::string& text, const std::string& command)
{
    wincontrollers::MessageController::showMessageThenRun(m_s.windows, text, command);
}

void InGameUI::cancelObjectives()
{
    if (m_objectivesTimer != -1) {
        m_s.timer.cancel(m_objectivesTimer);
        m_objectivesTimer = -1;
    }
}

void InGameUI::scheduleObjectives()
{
    m_objectivesTimer = m_s.timer.addFrameTimerCommand(kObjectivesDelayFrames, "showWindow(\"objectives\");", this);
}

void InGameUI::showObjectivesAtStart()
{
    const components::TurnCounterComponent* turn = turnCounter();
    if (turn == nullptr || turn->deploymentPending == 1 || m_s.replay.getReplayMode() != 0)
        return;
    cancelObjectives();
    m_s.windows.showWindow("objectives");
    if (auto* controller = m_s.windows.getController<wincontrollers::ObjectivesController>("objectives"))
        controller->showContinueButton();
}

// ---- The parts, for the commands and tests ----

const HexHighlight* InGameUI::hexHighlight() const { return m_display->hexHighlight(); }
const art::HexOutlineOverlay* InGameUI::outline() const { return m_display->outline(); }
const MoveArrows* InGameUI::moveArrows() const { return m_display->moveArrows(); }
const SelectionRing* InGameUI::ringA() const { return m_display->ringA(); }

#define VANDREL_BOUND_PART(Type, name, member)                                                             \
    Type* InGameUI::name() const                                                                           \
    {                                                                                                      \
        const BoundHud* b = m_hud.bound();                                                                 \
        return b != nullptr ? b->member.get() : nullptr;                                                   \
    }
VANDREL_BOUND_PART(WeaponButtons, weaponButtons, weaponButtons)
VANDREL_BOUND_PART(EndTurnButton, endTurnButton, endTurnButton)
VANDREL_BOUND_PART(CombatAnalysis, combatAnalysis, combatAnalysis)
VANDREL_BOUND_PART(CombatAnalysisPanel, combatAnalysisPanel, combatPanel)
VANDREL_BOUND_PART(const LossesMeterCollection, lossesMeters, lossesMeters)
VANDREL_BOUND_PART(const ScenarioInfoPanel, scenarioInfo, scenarioInfo)
VANDREL_BOUND_PART(const SelectedUnitPanel, selectedUnitPanel, selectedUnitPanel)
VANDREL_BOUND_PART(const MiniWeaponsView, miniWeapons, miniWeapons)
VANDREL_BOUND_PART(const FullWeaponsView, fullWeapons, fullWeapons)
#undef VANDREL_BOUND_PART

// ================================================================================================
// The frame
// ================================================================================================

void InGameUI::update(float dt)
{
    if (m_fogDirty && m_possibleOrders != nullptr && m_display->fog() != nullptr) {
        if (const std::vector<bool>* visible = localVisibility()) {
            m_display->showVisibility(*visible);
            m_fogDirty = false;
        }
    }
    m_pulse.advance(dt);
    m_hud.notifications().update(dt);
    m_hud.update(m_pulse);
    m_s.camera.update();
    m_radarDot->update(dt);
    m_display->update(dt);
}

void InGameUI::mouseHover(ax::Vec2 mapPoint)
{
    m_s.facing.dragTo(art::mapPosition(m_s.mod, mapPoint));
}

void InGameUI::refreshObserverLabel() { m_hud.refreshObserverLabel(); }

// ================================================================================================
// Map taps
// ================================================================================================

bool InGameUI::hasCombatAnalysis() const { return combatAnalysis() != nullptr || combatAnalysisPanel() != nullptr; }

std::shared_ptr<orders::Order> InGameUI::previewedOrder() const
{
    if (const CombatAnalysis* analysis = combatAnalysis())
        return analysis->getOrder();
    const CombatAnalysisPanel* panel = combatAnalysisPanel();
    return panel != nullptr ? panel->getOrder() : nullptr;
}

bool InGameUI::previewOrder(const std::shared_ptr<orders::Order>& order)
{
    if (CombatAnalysis* analysis = combatAnalysis())
        return analysis->showOrder(order);
    CombatAnalysisPanel* panel = combatAnalysisPanel();
    return panel != nullptr && panel->showOrder(order);
}

std::shared_ptr<orders::PossibleOrder> InGameUI::recordFor(const std::shared_ptr<orders::Order>& order) const
{
    for (const auto& [hex, entry] : m_hexOrders) {
        if (entry->order == order)
            return entry;
    }
    for (const auto& [target, entry] : m_offMapTargets) {
        if (entry->order == order)
            return entry;
    }
    // Readers cast a record by its order's kind: a ranged attack needs the record of its kind.
    if (order->getType() == OrderType::RangedAttack)
        return std::make_shared<orders::PossibleRangedAttack>(order, 1.0f, 1.0f, false);
    return std::make_shared<orders::PossibleOrder>(order);
}

void InGameUI::clearPreviews()
{
    if (CombatAnalysis* analysis = combatAnalysis()) {
        analysis->hide();
        m_s.camera.setExtentX(analysis->leftExtent(), analysis->rightExtent());
    }
    if (CombatAnalysisPanel* panel = combatAnalysisPanel())
        panel->hide();
}

void InGameUI::mapTouched(ax::Vec2 mapPoint, bool moved, bool mouse, float held)
{
    if (m_world == nullptr || !hasCombatAnalysis() || !m_display->isBuilt() || moved)
        return;
    const ax::Vec2 point = art::mapPosition(m_s.mod, mapPoint);
    if (m_s.facing.mapTouched(point) || m_s.plan.mapTouched(point))
        return;
    const staticmodel::Hex* tapped = m_world->hexAtPoint(point);
    if (CombatAnalysis* analysis = combatAnalysis(); analysis != nullptr && analysis->handleTap(mapPoint)) {
        m_s.camera.setExtentX(analysis->leftExtent(), analysis->rightExtent());
        return;
    }
    m_choiceOffered = false;
    if (tapped == nullptr) {
        tapOffMap(point);
        return;
    }
    const bool longPress = held >= kLongPress || mouse;
    MapTapAnswers answers(*this, m_s);
    const TapState state{tapped->index(), longPress, m_hexOrders, m_chargeChoices, previewedOrder(),
        m_s.config.getBool("combat-analysis-enabled"), selectedEntity(), m_walkingUnit, m_walkDestination};
    const TapOutcome outcome = resolveTap(state, answers);
    if (outcome.walkRepeated) {
        m_walkingUnit = m_walkDestination = -1;
        return;
    }
    if (outcome.chargeChoicesDropped)
        m_chargeChoices.clear();
    if (outcome.offer)
        showOffer(*outcome.offer);
    const staticmodel::Hex* hex = m_world->hexAt(outcome.hex);
    switch (outcome.action) {
    case TapAction::None:
    case TapAction::OfferCharges:
        return;
    case TapAction::Deselect:
        resetTap(false, false, -1, hex, longPress);
        return;
    case TapAction::Select:
        selectEntity(outcome.unit, false, false);
        return;
    case TapAction::Face:
        selectEntity(outcome.unit, false, false);
        m_s.facing.beginFacingDrag(outcome.unit);
        return;
    case TapAction::Preview:
        showOrderPreview();
        return;
    case TapAction::Issue: break;
    }
    const std::shared_ptr<orders::Order>& chosen = outcome.order;
    const bool valid = chosen->deselectsAfterIssue(m_s.entities, m_s.combat.combat, *m_world, m_s.combat.entityInfo,
        m_s.moves, m_s.mod);
    const int32_t entity = valid ? static_cast<int32_t>(chosen->getEntity()) : -1;
    if (chosen->getType() == OrderType::Move) {
        m_walkingUnit = static_cast<int32_t>(chosen->getEntity());
        m_walkDestination = outcome.hex;
    } else {
        m_walkingUnit = m_walkDestination = -1;
    }
    if (m_possibleOrders != nullptr)
        m_possibleOrders->issueOrder(chosen, {});
    clearPreviews();
    resetTap(true, valid, entity, hex, longPress);
}

void InGameUI::showOffer(const ChargeOffer& offer)
{
    m_chargeChoices = offer.charges;
    std::map<int32_t, const staticmodel::Hex*> targets;
    for (int32_t attacked : offer.attackedHexes)
        targets[attacked] = m_world->hexAt(attacked);
    m_display->showPath(offer.path, targets);
    m_choiceOffered = true;
    HexOrderMap offered;
    for (const auto& [attacked, charge] : m_chargeChoices)
        offered.emplace(attacked, recordFor(charge));
    m_display->showHexOrders(offered, {});
}

void InGameUI::resetTap(bool issued, bool valid, int32_t entity, const staticmodel::Hex* hex, bool longPress)
{
    if (m_choiceOffered)
        return; // the choice of charges stays on offer until the next tap
    m_hexOrders.clear();
    m_chargeChoices.clear();
    m_offMapTargets.clear();
    m_display->showHexOrders(m_hexOrders, {});
    m_rangeHexes.clear();
    m_display->hideOutcomeMarkers();
    const components::TurnCounterComponent* turn = turnCounter();
    const bool pregame = turn != nullptr && turn->stage == components::TurnCounterStage::Pregame;
    if (!issued || (valid && !pregame))
        clearSelection(entity);
    if (issued) {
        m_display->showOutlines(m_rangeHexes);
        return;
    }
    highlightReadyUnits(-1);
    refreshObserverLabel();
    if (hex != nullptr)
        m_hud.terrainView().update(static_cast<uint32_t>(hex->index()));
    if (hex != nullptr && longPress) {
        std::set<int32_t> sight;
        collectSightHexes(hex->index(), sight);
        m_display->showOutlines(sight);
        m_display->showSightRing(hex->index());
    } else {
        m_display->showOutlines(m_rangeHexes);
    }
}

void InGameUI::tapOffMap(ax::Vec2 point)
{
    for (const auto& [target, entry] : m_offMapTargets) {
        const auto* position = m_s.entities.getComponent<components::PositionComponent>(target);
        if (position == nullptr || typeOf(entry) != OrderType::RangedAttack)
            continue;
        const ax::Vec2 at(position->position.x, position->position.y);
        if (at.distance(point) >= kReach)
            continue;
        std::shared_ptr<orders::Order> order = entry->order;
        const bool valid = order->deselectsAfterIssue(m_s.entities, m_s.combat.combat, *m_world, m_s.combat.entityInfo,
            m_s.moves, m_s.mod);
        m_walkingUnit = m_walkDestination = -1;
        m_possibleOrders->issueOrder(order, {});
        clearPreviews();
        m_hexOrders.clear();
        m_chargeChoices.clear();
        m_offMapTargets.clear();
        if (valid)
            clearSelection(static_cast<int32_t>(order->getEntity()));
        return;
    }
    selectOffMapEntityAt(point);
}

void InGameUI::selectOffMapEntityAt(ax::Vec2 point)
{
    for (uint32_t id : m_s.entities.holdersInIdOrder(ComponentType::Selectable)) {
        if (!m_s.offMap.isOffMapEntity(id))
            continue;
        const auto* position = m_s.entities.getComponent<components::PositionComponent>(id);
        if (position != nullptr && ax::Vec2(position->position.x, position->position.y).distance(point) < kReach) {
            selectEntity(static_cast<int32_t>(id), false, false);
            return;
        }
    }
}

void InGameUI::collectSightHexes(int32_t from, std::set<int32_t>& out) const
{
    const components::TurnCounterComponent* turn = turnCounter();
    const staticmodel::Hex* origin = m_world != nullptr ? m_world->hexAt(from) : nullptr;
    if (turn == nullptr || origin == nullptr)
        return;
    gamerules::LineOfSightRule* rule = gamerules::LineOfSightRule::acquire(m_s.mod, *m_world, m_s.entities,
        m_s.combat.positions, false, false);
    if (rule == nullptr)
        return;
    for (int32_t i = 0; i < m_world->hexCount(); ++i) {
        const staticmodel::Hex* hex = m_world->hexAt(i);
        if (origin->distanceTo(*hex) <= turn->sightRange &&
            gamerules::LineOfSightRule::traceBetweenHexes(*m_world, from, 0, i, 0, *rule))
            out.insert(i);
    }
    gamerules::LineOfSightRule::release(rule);
}

// ================================================================================================
// Refresh, action completion and end of game
// ================================================================================================

void InGameUI::prepareEndTurn()
{
    clearPreviews();
    m_hexOrders.clear();
    m_chargeChoices.clear();
    m_offMapTargets.clear();
    clearSelection(-1);
}

void InGameUI::actionCompleted()
{
    if (m_possibleOrders != nullptr) {
        std::set<uint32_t> ready;
        m_possibleOrders->collectActiveUnits(ready, false, false);
        if (!issuePlannedAttacks(*m_possibleOrders, m_s)) {
            const int32_t selected = selectedEntity();
            if (selected < 0) {
                m_possibleOrders->update();
                highlightReadyUnits(-1);
                refreshObserverLabel();
                m_pulse.reset();
                m_s.log.logAttackSequenceSummary(m_possibleOrders->side());
            } else if (!m_s.entities.exists(static_cast<uint32_t>(selected))) {
                clearSelection(-1);
                m_pulse.reset();
            } else if (continueAttackSequence(*m_possibleOrders, m_s, m_world, static_cast<uint32_t>(selected))) {
                selectEntity(selected, false, true);
            } else if (keepsSelection(*m_possibleOrders, m_s.entities, static_cast<uint32_t>(selected), ready)) {
                selectEntity(selected, false, false);
            } else {
                clearSelection(-1);
            }
        }
    }
    m_s.actionPoints.refresh();
    if (BoundHud* b = m_hud.bound()) {
        if (b->sidePanels)
            b->sidePanels->refresh();
        if (b->scenarioInfo)
            b->scenarioInfo->refresh();
    }
    if (endTurnButton() != nullptr)
        m_s.timer.addFrameTimer(1, [this] {
            if (EndTurnButton* endTurn = endTurnButton())
                endTurn->continueEndTurn();
        }, this);
}

void InGameUI::startTurn()
{
    takePossibleOrders();
    m_hud.setPossibleOrders(m_orders.get());
    m_s.plan.setPossibleOrders(m_possibleOrders);
    m_hud.observerLabel().setPossibleOrders(m_orders.get());
    m_hud.sideFlags().setPossibleOrders(m_orders.get());
    if (m_possibleOrders != nullptr)
        m_possibleOrders->clearSelection();
    m_s.plan.select(false, state::kNoEntity);
    m_display->hideRings();
    m_hexOrders.clear();
    m_rangeHexes.clear();
    m_display->hideOutcomeMarkers();
    m_display->showOutlines(m_rangeHexes);
    highlightReadyUnits(-1);
    m_s.camera.applyCameraEntities();
    refreshObserverLabel();
    m_hud.formationButton().setPossibleOrders(m_orders.get());
    m_hud.offMapButton().setPossibleOrders(m_orders.get());
    const components::TurnCounterComponent* turn = turnCounter();
    EndTurnButton* endTurn = endTurnButton();
    if (endTurn != nullptr && turn != nullptr) {
        endTurn->setPossibleOrders(m_orders.get());
        const bool shown = m_possibleOrders != nullptr && turn->phasingSide == m_possibleOrders->side();
        endTurn->show(shown);
        if (!shown)
            clearSelection(-1);
    } else {
        clearSelection(-1);
    }
    m_radarDot->setPossibleOrders(m_possibleOrders);
    if (BoundHud* b = m_hud.bound()) {
        if (b->combatPanel)
            b->combatPanel->hide();
        if (b->scenarioInfo)
            b->scenarioInfo->refresh();
        if (b->attackHexButton)
            b->attackHexButton->setPossibleOrders(m_orders.get());
    }
}

void InGameUI::startGame()
{
    if (EndTurnButton* endTurn = endTurnButton())
        endTurn->setEnabled(true);
    startTurn();
}

void InGameUI::gameOver()
{
    m_hexOrders.clear();
    m_rangeHexes.clear();
    m_display->hideOutcomeMarkers();
    m_display->showOutlines(m_rangeHexes);
    highlightReadyUnits(-1);
    const components::TurnCounterComponent* turn = turnCounter();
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

// ================================================================================================
// Selection
// ================================================================================================

void InGameUI::collectRangeHexes(uint32_t entity, const staticmodel::RangedWeaponSpec* only)
{
    const staticmodel::Hex* origin = m_s.combat.positions.getHex(entity);
    if (origin == nullptr || m_world == nullptr)
        return;
    std::vector<logic::WeaponHolder> holders;
    m_s.combat.combat.getRangedWeapons(entity, holders);
    int32_t reach = 0;
    int32_t nearest = INT_MAX;
    for (const staticmodel::RangedWeaponSpec* spec : rangedWeaponsOf(holders)) {
        if (spec == nullptr || (only != nullptr && spec != only))
            continue;
        reach = std::max(reach, spec->maximumRange);
        nearest = std::min(nearest, spec->minimumRange);
    }
    if (reach <= 0)
        return;
    for (int32_t i = 0; i < m_world->hexCount(); ++i) {
        const int distance = origin->distanceTo(*m_world->hexAt(i));
        if (distance > 0 && distance <= reach && distance >= nearest)
            m_rangeHexes.insert(i);
    }
}

void InGameUI::preselectWeapon(int32_t entity, bool meleeLike, bool rangedLike)
{
    BoundHud& b = *m_hud.bound();
    // A weapon group the player chose on the Space panels keeps the weapon choice.
    const bool groupChosen = b.spaceStats && b.spaceStats->wasWeaponGroupChosen();
    WeaponButtons& weapons = *b.weaponButtons;
    if (rangedLike && !meleeLike && !groupChosen) {
        if (weapons.selectedRangedWeapon() == nullptr && weapons.firstRangedWeaponIndex() >= 0)
            weapons.selectIndex(weapons.firstRangedWeaponIndex());
    } else if (meleeLike && !rangedLike) {
        // With the ancient troop list the close weapon waits until an enemy stands around the unit.
        bool enemyAround = !staticmodel::usesAncientTroops(m_s.mod.getEra());
        if (!enemyAround) {
            std::vector<uint32_t> around;
            m_s.combat.positions.findEntitiesAroundHex(m_s.combat.positions.getHex(static_cast<uint32_t>(entity)),
                components::componentBit(ComponentType::Allegiance) |
                    components::componentBit(ComponentType::AncientDefence),
                around);
            for (uint32_t other : around) {
                uint32_t side = 0;
                if (sideOf(m_s.entities, other, side) && side != m_s.players.getLocalPlayer())
                    enemyAround = true;
            }
        }
        if (enemyAround && weapons.selectedCloseWeapon() == nullptr && weapons.firstCloseWeaponIndex() >= 0)
            weapons.selectIndex(weapons.firstCloseWeaponIndex());
    }
}

SortedHexOrders InGameUI::sortSelectedOrders(bool hasPlan, bool loadModeArmed)
{
    BoundHud& b = *m_hud.bound();
    const orders::PossibleOrderList& list = m_possibleOrders->getOrders();
    const bool groupChosen = b.spaceStats && b.spaceStats->wasWeaponGroupChosen();
    if (b.spaceStats && !groupChosen) {
        std::set<const staticmodel::RangedWeaponSpec*> offered;
        for (const auto& entry : list) {
            if (typeOf(entry) == OrderType::RangedAttack)
                offered.insert(static_cast<const orders::RangedAttackOrder&>(*entry->order).getWeapon());
        }
        if (offered.count(b.weaponButtons->selectedRangedWeapon()) == 0)
            b.weaponButtons->preferWeaponIn(offered);
    }
    if (hasPlan)
        return {};
    HexOrderChoices choices;
    choices.mergeMode = b.leaderButtons->mode();
    choices.actionPoints = m_s.mod.usesActionPoints();
    choices.loadModeArmed = loadModeArmed;
    choices.closeWeaponChosen = b.weaponButtons->selectedCloseWeapon() != nullptr;
    choices.rangedWeapon = b.weaponButtons->selectedRangedWeapon();
    choices.autoSelectRangedWeapon = m_s.mod.autoSelectRangedWeapon();
    choices.attackHexButton = !b.attackHexButton             ? AttackHexButtonState::Absent
                              : b.attackHexButton->isArmed() ? AttackHexButtonState::Armed
                                                             : AttackHexButtonState::Idle;
    return sortOrdersByHex(list, choices, MapTapAnswers(*this, m_s));
}

void InGameUI::selectEntity(int32_t entity, bool keepWeapon, bool afterAction)
{
    BoundHud* b = m_hud.bound();
    if (m_possibleOrders == nullptr || !hasCombatAnalysis() || b == nullptr || !b->weaponButtons || !b->leaderButtons ||
        !m_display->isBuilt())
        return;
    m_display->hideArrows();
    b->weaponButtons->refresh(entity);
    b->leaderButtons->refresh(entity);
    // Read before the load button follows the new selection, which may disarm it.
    const bool loadModeArmed = b->loadButton && b->loadButton->isLoadModeArmed();
    if (entity != selectedEntity())
        clearPreviews();
    m_possibleOrders->selectEntity(entity);
    m_hud.refreshUnitButtons(entity);
    m_hexOrders.clear();
    m_offMapTargets.clear();

    const bool hasPlan = entity >= 0 && m_s.entities.getComponent<components::PlanComponent>(static_cast<uint32_t>(entity));
    m_s.plan.select(hasPlan, entity >= 0 ? static_cast<uint32_t>(entity) : state::kNoEntity);
    bool meleeLike = false;
    bool rangedLike = false;
    if (!hasPlan) {
        for (const auto& entry : m_possibleOrders->getOrders()) {
            const OrderType type = typeOf(entry);
            meleeLike = meleeLike || type == OrderType::Charge || type == OrderType::Melee;
            rangedLike = rangedLike || type == OrderType::RangedAttack || type == OrderType::AttackHex;
        }
    }
    if (!keepWeapon)
        preselectWeapon(entity, meleeLike, rangedLike);
    SortedHexOrders sorted = sortSelectedOrders(hasPlan, loadModeArmed);
    const bool worthShowing = sorted.worthShowing();
    m_hexOrders = std::move(sorted.byHex);
    m_offMapTargets = std::move(sorted.offMapTargets);
    const staticmodel::RangedWeaponSpec* rangedWeapon = b->weaponButtons->selectedRangedWeapon();

    m_rangeHexes.clear();
    if (worthShowing) {
        m_display->showHexOrders(m_hexOrders, sorted.spannedHexes);
        std::set<uint32_t> offMap;
        for (const auto& [target, entry] : m_offMapTargets)
            offMap.insert(target);
        m_display->showOffMapTargets(offMap);
    } else {
        highlightReadyUnits(-1);
    }
    if (entity >= 0) {
        if (m_s.mod.autoSelectRangedWeapon())
            collectRangeHexes(static_cast<uint32_t>(entity), nullptr);
        else if (rangedWeapon != nullptr)
            collectRangeHexes(static_cast<uint32_t>(entity), rangedWeapon);
    }
    m_display->showOutlines(m_rangeHexes);
    if (afterAction)
        m_display->hideOutcomeMarkers();
    else
        m_display->showOutcomes(m_hexOrders, m_offMapTargets);
    m_display->showRing(entity);
    m_display->hideSecondRing();
    uint32_t side = 0;
    const components::TurnCounterComponent* turn = turnCounter();
    const bool phasing = entity >= 0 && turn != nullptr && sideOf(m_s.entities, entity, side) && side == turn->phasingSide;
    m_hud.showSelection(entity, rangedWeapon, phasing, meleeLike, mapOverlay());
    m_s.events.fire(scripting::EventData::make(scripting::EventTypeId::EntitySelected, static_cast<uint32_t>(entity)));
}

void InGameUI::offerHexOrders(HexOrderMap orders)
{
    m_hexOrders = std::move(orders);
    m_display->showHexOrders(m_hexOrders, {});
}

void InGameUI::clearSelection(int32_t entity)
{
    if (m_possibleOrders != nullptr) {
        m_possibleOrders->clearSelection();
        clearPreviews();
        m_hexOrders.clear();
    }
    m_display->hideRings();
    m_display->hideOutcomeMarkers();
    m_display->hideArrows();
    highlightReadyUnits(entity);
    m_rangeHexes.clear();
    m_display->showOutlines(m_rangeHexes);
    m_hud.showNoSelection(entity, mapOverlay());
    m_s.plan.select(false, state::kNoEntity);
    refreshObserverLabel();
}

void InGameUI::showOrderPreview()
{
    m_previewTargets.clear();
    std::shared_ptr<orders::Order> order = previewedOrder();
    if (!order || m_world == nullptr)
        return;
    uint32_t target = state::kNoEntity;
    if (order->getType() == OrderType::RangedAttack) {
        target = static_cast<const orders::RangedAttackOrder&>(*order).getTarget();
        m_display->hideArrows();
    } else {
        int32_t destination = -1;
        if (order->getType() == OrderType::Charge) {
            target = static_cast<const orders::ChargeOrder&>(*order).getTarget();
            destination = static_cast<const orders::ChargeOrder&>(*order).getDestination();
        } else if (order->getType() == OrderType::Melee) {
            target = static_cast<const orders::MeleeOrder&>(*order).getTarget();
            if (const staticmodel::Hex* hex = m_s.combat.positions.getHex(order->getEntity()))
                destination = hex->index();
        }
        std::vector<const staticmodel::Hex*> path;
        orders::ChargeOrder::findChargePath(path, order->getEntity(), destination, m_s.entities, *m_world, m_s.mod,
            m_s.combat.entityInfo);
        std::map<int32_t, const staticmodel::Hex*> targets;
        if (const staticmodel::Hex* at = m_s.combat.positions.getHex(target))
            targets[at->index()] = at;
        if (!path.empty())
            m_display->showPath(path, targets);
    }
    if (const staticmodel::Hex* at = m_s.combat.positions.getHex(target)) {
        m_previewTargets.emplace(at->index(), recordFor(order));
        m_display->showHexOrders(m_previewTargets, {});
    }
    m_display->showOutlines({});
    if (CombatAnalysis* analysis = combatAnalysis())
        m_s.camera.setExtentX(analysis->leftExtent(), analysis->rightExtent());
}

void InGameUI::highlightReadyUnits(int32_t leftOut)
{
    if (!m_display->canHighlightUnits())
        return;
    std::set<uint32_t> ready;
    if (m_possibleOrders != nullptr)
        m_possibleOrders->collectActiveUnits(ready, false, false);
    if (leftOut >= 0)
        ready.erase(static_cast<uint32_t>(leftOut));
    m_display->highlightUnits(ready);
}

void InGameUI::highlightFacingHexes(ax::Vec2 direction)
{
    if (m_possibleOrders == nullptr || m_world == nullptr)
        return;
    m_display->showFacingSectors(selectedEntity(), direction);
}

void InGameUI::clearFacingHexes() { m_display->clearFacingSectors(); }

// ---- The information panels' ports ----

void InGameUI::selectWeaponByName(int32_t entity, const staticmodel::RangedWeaponSpec* weapon)
{
    if (WeaponButtons* weapons = weaponButtons())
        weapons->selectIndex(weapons->indexOf(entity, weapon));
}

void InGameUI::selectFirstCloseWeapon()
{
    WeaponButtons* weapons = weaponButtons();
    if (weapons == nullptr)
        return;
    const int32_t index = weapons->firstCloseWeaponIndex();
    if (index >= 0)
        weapons->selectIndex(index);
}

void InGameUI::showUnitInfo(uint32_t entity) { m_commands->showUnitInfo(entity); }

void InGameUI::highlight(const std::set<int32_t>& hexes) { m_display->highlightHexes(hexes); }

} // namespace gameui
