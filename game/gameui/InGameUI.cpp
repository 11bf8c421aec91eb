// The battle screen's controller.
//
// Sections: construction and per-battle set-up; control binding; the frame; the commands; map
// taps; refresh, action completion and end of game; selection and its display.
//
// The selected unit is the possible orders' selected entity. Selecting a unit sorts its possible
// orders into the hex-to-order map (the hex a tap must hit to issue each); a tap on a hex issues
// the one order entered there, previews it under the combat analysis first, offers a choice when
// several charges lead into the hex, or selects the unit on top of the hex's stack. The maps are
// ordered containers, so which entry a tap takes never depends on hash order.
#include "gameui/InGameUI.h"

#include "art/Frames.h"
#include "art/HexOutlineOverlay.h"
#include "art/MapLayout.h"
#include "behaviours/PathMoveAction.h"
#include "combat/EraFactory.h"
#include "combat/RangedCombat.h"
#include "components/MovementAbility.h"
#include "components/RangedWeaponComponent.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/CameraComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/DeploymentComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PlanComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "gameui/ActionPointsView.h"
#include "gameui/AttackOutcomeMarkers.h"
#include "gameui/CameraHandler.h"
#include "gameui/CargoButtons.h"
#include "gameui/CombatAnalysis.h"
#include "gameui/CombatOutcomeTexts.h"
#include "gameui/DeploymentView.h"
#include "gameui/EndTurnButton.h"
#include "gameui/EventLogView.h"
#include "gameui/FacingView.h"
#include "gameui/FogOverlay.h"
#include "gameui/FormationButtons.h"
#include "gameui/FullWeaponsView.h"
#include "gameui/HudSupport.h"
#include "gameui/HelpUnitImages.h"
#include "gameui/JoinButtons.h"
#include "gameui/LossesMeters.h"
#include "gameui/MiniWeaponsView.h"
#include "gameui/ModernUnitPanel.h"
#include "gameui/MoveArrows.h"
#include "gameui/ObserverLabel.h"
#include "gameui/OffMapButtons.h"
#include "gameui/OffScreenArrows.h"
#include "gameui/RadarDot.h"
#include "gameui/ScenarioInfoPanel.h"
#include "gameui/SelectedUnitInfo.h"
#include "gameui/SelectedUnitPanel.h"
#include "gameui/SelectionRing.h"
#include "gameui/SideFlags.h"
#include "gameui/SidePointPanels.h"
#include "gameui/SpaceStatViews.h"
#include "gameui/StackManager.h"
#include "gameui/TerrainView.h"
#include "gameui/WeaponButtons.h"
#include "gamerules/LineOfSight.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "menuui/MessageWindows.h"
#include "menuui/UILookup.h"
#include "menuui/WindowController.h"
#include "menuui/WindowManager.h"
#include "orders/AttackHexOrder.h"
#include "orders/ChargeOrder.h"
#include "orders/DeploymentOrder.h"
#include "orders/ForceMarchRollOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/MoveOrder.h"
#include "orders/PossibleOrders.h"
#include "orders/RangedAttackOrder.h"
#include "orders/RallyOrder.h"
#include "replay/GameLog.h"
#include "scripting/CommandManager.h"
#include "scripting/EventManager.h"
#include "scripting/Timer.h"
#include "session/LauncherHandler.h"
#include "session/PlayerManager.h"
#include "sound/SoundPlayer.h"
#include "state/EntityManager.h"
#include "state/TurnRecords.h"
#include "staticmodel/Hex.h"
#include "staticmodel/AncientTroopList.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/NapoleonicTroopList.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"
#include "systems/OffMapEntitySystem.h"
#include "systems/PresentationSystems.h"
#include "systems/ReplaySystem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/Text.h"
#include "utils/Log.h"
#include "utils/MessageCatalogue.h"
#include "wincontrollers/ObjectivesController.h"
#include "wincontrollers/UnitInfoController.h"

#include "2d/Sprite.h"
#include "base/Node.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace gameui {

using components::ComponentType;
using orders::OrderType;

namespace {

// A highlight that shows a picture of the art set is scaled to the art's size; one without a picture
// keeps the size its layout gives in points.
void scaleArt(ax::Sprite& sprite, float artScale)
{
    if (sprite.getTexture() != nullptr)
        sprite.setScale(sprite.getScaleX() * artScale, sprite.getScaleY() * artScale);
}

constexpr float kEpsilon = 1.1920929e-7f;
constexpr float kLongPress = 0.5f;
constexpr int32_t kObjectivesDelayFrames = 120;
constexpr const char* kMapOverlay = "map-overlay";
// Within reach of a unit: nearer to its position than this (hex units).
constexpr float kReach = 0.57735026f;

// The highlights that pulse with the HUD's pulse when the layout has them.
constexpr const char* kPulsingSprites[] = {"addReinforcementHighlight", "animate-formation", "animate-general",
    "animation-button-airstrike", "animation-formation", "animation-generalmerge", "animation-generalselect",
    "animation-selected-unit-info", "animation-weapon-melee", "animation-weapon-ranged", "animation-weapon-shoot",
    "forceMarchHighlight", "generalmerge-highlight", "meleeButtonHighlight", "rallyButtonHighlight",
    "select-transport-highlight", "terrainPanelHighlight", "toggle-pre-combat-info-highlight",
    "unitJoinButtonHighlight"};

// The possible-order records are made with their kind's own type (orders/PossibleOrder.h).
const orders::PossibleRangedAttack* asRanged(const orders::PossibleOrder& entry)
{
    return entry.order->getType() == OrderType::RangedAttack ? static_cast<const orders::PossibleRangedAttack*>(&entry)
                                                              : nullptr;
}

float valueOf(const orders::PossibleOrder& entry)
{
    const orders::PossibleRangedAttack* ranged = asRanged(entry);
    return ranged != nullptr ? ranged->expectedResult : 0.0f;
}

bool outOfArc(const orders::PossibleOrder& entry)
{
    const orders::PossibleRangedAttack* ranged = asRanged(entry);
    return ranged != nullptr && ranged->outOfArc;
}

// The ranged weapons of the holders, in holder and mount order.
std::vector<const staticmodel::RangedWeaponSpec*> weaponsOf(const std::vector<logic::WeaponHolder>& holders)
{
    std::vector<const staticmodel::RangedWeaponSpec*> out;
    for (const logic::WeaponHolder& holder : holders) {
        if (holder.second == nullptr)
            continue;
        for (const components::RangedWeaponLink& link : holder.second->links)
            out.push_back(link.weapon);
    }
    return out;
}

OrderType typeOf(const std::shared_ptr<orders::PossibleOrder>& entry)
{
    return entry->order->getType();
}

bool spanning(const state::EntityManager& entities, uint32_t entity)
{
    const auto* obstruction = entities.getComponent<components::ObstructionComponent>(entity);
    return obstruction != nullptr && obstruction->occupiedSides != 0;
}

bool sideOfEntity(const state::EntityManager& entities, uint32_t entity, uint32_t& side)
{
    const auto* allegiance = entities.getComponent<components::AllegianceComponent>(entity);
    if (allegiance == nullptr)
        return false;
    side = allegiance->side;
    return true;
}

void addNeighbours(const staticmodel::Hex* hex, std::set<int32_t>& out)
{
    if (hex == nullptr)
        return;
    for (int side = 0; side < 6; ++side) {
        if (const staticmodel::Hex* next = hex->neighbour(side))
            out.insert(next->index());
    }
}

} // namespace

// ================================================================================================
// Construction and per-battle set-up
// ================================================================================================

InGameUI::InGameUI(const InGameUIServices& services)
    : m_s(services), m_hudWindows(services.windows)
{
    const CombatServices& c = m_s.combat;
    m_pulse.reset();
    m_observerLabel = std::make_unique<ObserverLabel>(m_hudWindows, m_s.entities, m_s.mod, c.entityInfo, m_s.replay,
        m_s.players);
    m_formationButton = std::make_unique<FormationButton>(m_s.entities, m_s.commands, c.entityInfo, m_s.mod);
    m_offMapButton = std::make_unique<SelectOffMapButton>(m_s.entities, c.entityInfo, c.combat, m_s.events, m_s.mod,
        m_pulse);
    m_sideFlags = std::make_unique<SideFlags>(m_s.entities, m_s.hudFrames, m_s.mod);
    m_selectedUnitInfo = std::make_unique<SelectedUnitInfo>(m_s.commands, *this);
    subscribe();
    m_overlayNode = ax::Node::create();
    m_s.layers[0]->addChild(m_overlayNode);
    registerCommands();
    m_s.facing.setInGameUI(this);
    m_radarDot = std::make_unique<RadarDot>(m_s.entities, m_s.mapFrames, *m_s.layers[5], m_s.mod, m_s.animations);
    m_terrainView = std::make_unique<TerrainView>(m_s.mod.getBlockCapitalUnitStats(), m_s.config,
        m_s.mod.showNormalTerrainValues(), m_s.mod, m_s.blueprintHelp, m_s.mapFrames);
    m_s.deployment.setHud(this);
    m_unitQueries = std::make_unique<LogicUnitQueries>(c.entityInfo, c.combat);
    m_eraFactory = gamerules::createEraFactory(static_cast<int32_t>(m_s.mod.getEra()), m_viewMaker);
    if (m_s.mod.getEra() == staticmodel::Era::Modern)
        m_s.config.setBool("combat-analysis-enabled", false);
}

InGameUI::~InGameUI()
{
    m_s.commands.unregisterOwner(this);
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
    m_s.eventLog.unbindControls();
    // The buttons register commands of their own, which go with them.
    m_endTurnButton.reset();
    m_combatAnalysis.reset();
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
    m_sideFlags->addRequiredResources(names);
    names.insert("core-ingame-la8.plist"); // the selection rings
    AttackOutcomeMarkers::addRequiredResources(names);
    LossesMeterStraight::addRequiredResources(names);
    EventLogView::addRequiredResources(names);
    // The fog tiles; the overlay is built here when the first battle asks.
    if (!m_fog)
        m_fog = std::make_unique<FogOverlay>(*m_s.layers[4], m_s.mod, m_s.shaders, m_s.mapFrames, m_s.animations);
    m_fog->addRequiredResources(names);
    names.insert("core-ingame-alpha.plist"); // the hex highlight, outline and arrows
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
    if (turn != nullptr && (!sideOfEntity(m_s.entities, static_cast<uint32_t>(selected), side) || side != turn->phasingSide))
        return -1;
    return selected;
}

void InGameUI::takePossibleOrders()
{
    orders::PossibleOrders* current = m_s.players.getLocalPossibleOrders();
    if (current != m_possibleOrders || (current != nullptr && !m_orders)) {
        m_possibleOrders = current;
        m_orders = current != nullptr ? std::make_unique<LocalPossibleOrders>(*current) : nullptr;
        // The panels that keep the adapter take the new one; meters without a player have
        // nobody to measure for.
        m_s.deployment.setPossibleOrders(m_orders.get());
        if (m_lossesMeters && m_orders)
            m_lossesMeters->setPlayer(m_orders.get());
        else
            m_lossesMeters.reset();
    }
}

void InGameUI::giveOrdersToButtons()
{
    HudOrders* orders = m_orders.get();
    if (m_weaponButtons)
        m_weaponButtons->setPossibleOrders(orders);
    if (m_leaderButtons)
        m_leaderButtons->setPossibleOrders(orders);
    if (m_cargoButtons)
        m_cargoButtons->setPossibleOrders(orders);
    if (m_loadButton)
        m_loadButton->setPossibleOrders(orders);
    if (m_joinButtons)
        m_joinButtons->setPossibleOrders(orders);
}

void InGameUI::scenarioLoaded(const staticmodel::World& world)
{
    m_world = &world;
    m_s.camera.setGrid(&world.grid());
    takePossibleOrders();
    m_observerLabel->setPossibleOrders(m_orders.get());
    ax::Node& layer1 = *m_s.layers[0];
    ax::Node& layer6 = *m_s.layers[5];
    if (!m_ringA) {
        m_ringA = std::make_unique<SelectionRing>(m_s.mod, m_s.entities, layer1, layer6, m_pulse, m_s.mapFrames, m_s.offMap);
        m_ringB = std::make_unique<SelectionRing>(m_s.mod, m_s.entities, layer1, layer6, m_pulse, m_s.mapFrames, m_s.offMap);
    }
    m_ringA->setPossibleOrders(m_possibleOrders, m_world);
    m_ringB->setPossibleOrders(m_possibleOrders, m_world);
    // An overlay whose art is missing is left out, with the error in the log.
    if (!m_hexHighlight) {
        try {
            m_hexHighlight = std::make_unique<HexHighlight>(*m_overlayNode, m_s.mod, m_s.shaders, m_pulse, m_s.mapFrames,
                m_s.combat.positions);
        } catch (const std::exception& error) {
            logger_log(LOGGER_ERROR, "InGameUI: no hex highlight: %s", error.what());
        }
    }
    if (!m_outline)
        m_outline = std::make_unique<art::HexOutlineOverlay>(*m_overlayNode, m_s.mod, m_s.mapFrames);
    m_outline->setWorld(m_world);
    m_s.plan.setHexHighlight(m_outline.get(), m_ringB->ring());
    m_s.plan.setPossibleOrders(m_possibleOrders);
    if (m_hexHighlight) {
        m_hexHighlight->setWorld(m_world);
        if (!m_joinHighlight)
            m_joinHighlight = std::make_unique<JoinHighlight>(layer6, m_s.mod, m_pulse, m_s.mapFrames, m_s.entities,
                m_hexHighlight->getFlatState());
    }
    if (!m_fog)
        m_fog = std::make_unique<FogOverlay>(*m_s.layers[4], m_s.mod, m_s.shaders, m_s.mapFrames, m_s.animations);
    m_fog->setWorld(m_world);
    if (!m_outcomeMarkers)
        m_outcomeMarkers = std::make_unique<AttackOutcomeMarkers>(m_s.combat, *m_s.layers[3], m_s.mapFrames);
    m_outcomeMarkers->setWorld(m_world);

    if (m_possibleOrders != nullptr)
        m_possibleOrders->clearSelection();
    m_s.camera.applyCameraEntities();
    if (const std::vector<bool>* visible = localVisibility())
        m_fog->showVisibility(*visible);

    m_formationButton->setPossibleOrders(m_orders.get());
    m_selectedUnitInfo->setEnabled(m_possibleOrders != nullptr);
    m_sideFlags->setPossibleOrders(m_orders.get());
    m_offMapButton->setWorld(m_world);
    m_offMapButton->setPossibleOrders(m_orders.get());
    if (m_lossesMeters)
        m_lossesMeters->setPlayer(m_orders.get());
    if (m_endTurnButton)
        m_endTurnButton->setPossibleOrders(m_orders.get());

    if (!m_moveArrows)
        m_moveArrows = std::make_unique<MoveArrows>(m_s.mod, *m_s.layers[1], *m_s.layers[2], m_s.mapFrames, m_s.shaders);
    giveOrdersToButtons();
    m_s.facing.setContext(m_orders.get(), m_world);
    m_radarDot->setWorld(m_world);
    m_radarDot->setPossibleOrders(m_possibleOrders);
    m_notifications.clear();

    if (!m_offScreenArrows)
        m_offScreenArrows = std::make_unique<OffScreenArrows>(m_s.mod, m_s.entities, m_s.camera, m_pulse,
            m_s.mapFrames, *m_s.layers[4], m_s.shaders, m_s.players, *m_unitQueries);
    m_offScreenArrows->setWorld(m_world);
    m_s.deployment.setHighlight(this);
    m_s.deployment.setPossibleOrders(m_orders.get());
}

void InGameUI::stateReloaded()
{
    takePossibleOrders();
    if (m_possibleOrders != nullptr) {
        m_possibleOrders->clearSelection();
        if (const std::vector<bool>* visible = localVisibility(); visible != nullptr && m_fog)
            m_fog->showVisibility(*visible);
    }
    if (m_scenarioInfo)
        m_scenarioInfo->refresh();
    if (m_sidePanels)
        m_sidePanels->refresh();
    m_observerLabel->setPossibleOrders(m_orders.get());
    giveOrdersToButtons();
    refreshObserverLabel();
    clearSelection(-1);
    m_s.camera.applyCameraEntities();
    if (m_endTurnButton && m_possibleOrders != nullptr) {
        m_endTurnButton->setPossibleOrders(m_orders.get());
        if (const components::TurnCounterComponent* turn = turnCounter())
            m_endTurnButton->show(turn->phasingSide == m_possibleOrders->side());
    }
}

void InGameUI::scenarioClosed()
{
    // A battle that closes before its objectives window was due must not open it over the next
    // screen.
    if (m_objectivesTimer != -1) {
        m_s.timer.cancel(m_objectivesTimer);
        m_objectivesTimer = -1;
    }
    unbindControls();
    m_world = nullptr;
    m_s.camera.setGrid(nullptr);
    m_possibleOrders = nullptr;
    m_orders.reset();
    m_observerLabel->setPossibleOrders(nullptr);
    m_hexOrders.clear();
    m_chargeChoices.clear();
    m_previewTargets.clear();
    m_offMapTargets.clear();
    m_rangeHexes.clear();
    m_pathMoveEntity = m_pathMoveHex = -1;
    if (m_fog)
        m_fog->clear();
    if (m_ringA) {
        m_ringA->clear();
        m_ringB->clear();
    }
    m_formationButton->setPossibleOrders(nullptr);
    m_offMapButton->setPossibleOrders(nullptr);
    m_offMapButton->setWorld(nullptr);
    giveOrdersToButtons();
    if (m_hexHighlight)
        m_hexHighlight->clear();
    if (m_outline)
        m_outline->setWorld(nullptr);
    hideOutcomeMarkers();
    if (m_outcomeMarkers)
        m_outcomeMarkers->setWorld(nullptr);
    m_s.facing.setContext(nullptr, nullptr);
    m_radarDot->clear();
    if (m_offScreenArrows)
        m_offScreenArrows->clearWorld();
    // The next battle may come after the frame cache was emptied: its sheets are looked up anew.
    m_s.helpImages.forgetSheets();
}

void InGameUI::overlayClosing()
{
    unbindControls();
}

void InGameUI::unbindControls()
{
    m_observerLabel->setEndTurnButton(nullptr);
    m_observerLabel->setOffMapButton(nullptr);
    m_formationButton->clearControls();
    m_selectedUnitInfo->clear();
    m_offMapButton->clearControls();
    m_sideFlags->clear();
    m_notifications.bindText(nullptr);
    m_lossesMeters.reset();
    m_combatAnalysis.reset();
    m_combatPanel.reset();
    m_combatToggle.reset();
    m_endTurnButton.reset();
    m_attackHexButton.reset();
    giveOrdersToButtons();
    m_s.facing.clearControls();
    m_spaceStats.reset();
    m_terrainView->unbind();
    m_s.eventLog.unbindControls();
    m_objectivesButton.reset();
    m_pulsingSprites.clear();
    m_s.actionPoints.clearControls();
    if (m_joinButtons)
        m_joinButtons->clearControls();
    m_joinButtons.reset();
    if (m_rallyButton)
        m_rallyButton->clearControls();
    m_rallyButton.reset();
    if (m_forceMarchButton)
        m_forceMarchButton->clearControls();
    m_forceMarchButton.reset();
    if (m_selectedUnitPanel)
        m_selectedUnitPanel->reset();
    m_selectedUnitPanel.reset();
    if (m_scenarioInfo)
        m_scenarioInfo->reset();
    m_scenarioInfo.reset();
    m_sidePanels.reset();
    m_fullWeapons.reset(); // it refers to the compact panel
    m_miniWeapons.reset();
    m_unitPanel.reset();
    m_s.deployment.unbind();
    // The layout these were bound to is gone; the next binding builds them anew.
    m_weaponButtons.reset();
    m_leaderButtons.reset();
    m_cargoButtons.reset();
    m_loadButton.reset();
}

void InGameUI::turnEndedExternally(bool gameOver)
{
    if (gameOver) {
        if (m_objectivesTimer != -1) {
            m_s.timer.cancel(m_objectivesTimer);
            m_objectivesTimer = -1;
        }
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

// ================================================================================================
// Control binding
// ================================================================================================

void InGameUI::bindControls()
{
    wincontrollers::MapOverlayController* overlay = mapOverlay();
    if (overlay == nullptr)
        return;
    ax::Node* root = overlay->getRootNode();
    wincontrollers::TooltipCollection* tooltips = overlay->tooltips.get();
    const float artScale = m_s.hudFrames.getScale();
    m_notifications.bindText(menuui::findChildText(root, "textNotify"));

    m_formationButton->setButton(menuui::findChildButton(root, "formationButton"));
    auto* highlight = menuui::findChildSprite(root, "selectOffMapButtonHighlight");
    if (highlight != nullptr)
        highlight->setScale(highlight->getScaleX() * artScale, highlight->getScaleY() * artScale);
    m_offMapButton->bindControls(menuui::findChildButton(root, "selectOffMapButton"), highlight, tooltips);
    m_sideFlags->bindControls(root);
    m_selectedUnitInfo->setButton(menuui::findChildButton(root, "selectedUnitInfoButton"));
    ax::ui::Layout* meters = menuui::findChildLayout(root, "lossesMeters");
    if (meters == nullptr)
        meters = menuui::findChildLayout(root, "lossesMetersCurved");
    m_lossesMeters.reset();
    if (meters != nullptr) {
        m_lossesMeters = std::make_unique<LossesMeterCollection>(*meters, m_s.entities, m_s.events, m_s.hudFrames,
            m_s.mod, m_s.combat.entityInfo);
        m_lossesMeters->setPlayer(m_orders.get());
    }

    auto* endTurn = menuui::findChildButtonOrWarn(root, "endTurnButton", "InGameUI");
    auto* endTurnHighlight = menuui::findChildSpriteOrWarn(root, "endTurnButtonHighlight", "InGameUI");
    auto* objectives = menuui::findChildButtonOrWarn(root, "objectivesButton", "InGameUI");
    auto* objectivesHighlight = menuui::findChildSpriteOrWarn(root, "objectivesHighlight", "InGameUI");
    auto* attackHex = menuui::findChildButton(root, "attackHexButton");
    if (endTurn != nullptr && endTurnHighlight != nullptr) {
        scaleArt(*endTurnHighlight, artScale);
        m_endTurnButton.reset();
        m_endTurnButton = std::make_unique<EndTurnButton>(*endTurn, *endTurnHighlight, m_pulse, m_s.commands,
            m_s.config, m_hudWindows, m_s.entities, *this);
        m_endTurnButton->setPossibleOrders(m_orders.get());
        m_observerLabel->setEndTurnButton(m_endTurnButton.get());
        m_observerLabel->setOffMapButton(m_offMapButton.get());
    }
    if (attackHex != nullptr) {
        m_attackHexButton.reset();
        m_attackHexButton = std::make_unique<AttackHexButton>(*attackHex, m_s.commands, *this);
        m_attackHexButton->setPossibleOrders(m_orders.get());
    }
    if (objectives != nullptr && objectivesHighlight != nullptr) {
        scaleArt(*objectivesHighlight, artScale);
        m_objectivesButton.reset();
        m_objectivesButton = std::make_unique<ObjectivesButton>(*objectives, *objectivesHighlight, m_pulse,
            m_s.commands, m_hudWindows);
    }
    bindCombatAnalysis(root);
    if (m_s.mod.getEra() != staticmodel::Era::Modern) {
        if (auto* toggle = menuui::findChildButtonOrWarn(root, "combatAnalysisToggleButton", "InGameUI")) {
            m_combatToggle.reset();
            m_combatToggle = std::make_unique<CombatAnalysisToggle>(m_s.config, *toggle, m_notifications);
        }
    }
    buildLazyButtons(root, tooltips);

    refreshObserverLabel();
    clearSelection(-1);
    m_s.deployment.bind(menuui::findChildListView(root, "deploymentList"), root);

    const components::TurnCounterComponent* turn = turnCounter();
    if (turn != nullptr && turn->deploymentPending != 1 && m_s.replay.getReplayMode() == 0) {
        if (m_objectivesTimer != -1) {
            m_s.timer.cancel(m_objectivesTimer);
            m_objectivesTimer = -1;
        }
        m_s.windows.showWindow("objectives");
        if (auto* controller = m_s.windows.getController<wincontrollers::ObjectivesController>("objectives"))
            controller->showContinueButton();
    }

    bindPanels(root, *overlay, tooltips);
    m_s.facing.bindControls(root);
    m_s.actionPoints.bindControls(root);
    m_pulsingSprites.clear();
    for (const char* name : kPulsingSprites) {
        if (auto* sprite = menuui::findChildSprite(root, name)) {
            sprite->setScale(sprite->getScaleX() * artScale, sprite->getScaleY() * artScale);
            m_pulsingSprites.push_back(sprite);
        }
    }
    const std::string& art = m_s.mod.getRdns();
    m_fullWeapons.reset();
    m_miniWeapons = std::make_unique<MiniWeaponsView>(root, m_s.combat.combat, art, m_s.limitedInformation);
    m_fullWeapons = std::make_unique<FullWeaponsView>(root, m_s.combat.combat, m_s.entities, *m_miniWeapons, art,
        m_s.limitedInformation);
    m_unitPanel.reset();
    if (const staticview::WorldRepresentation* representation = m_s.worldRepresentation())
        m_unitPanel = std::make_unique<ModernUnitPanel>(root, m_s.hudFrames, m_s.entities, m_s.mod,
            m_s.combat.positions, *representation, m_s.helpImages);
    placeSidePanels(m_s.deployment.isPanelVisible() ? m_s.deployment.panelBottom()
                    : m_scenarioInfo                ? m_scenarioInfo->getBottomEdge()
                                                    : 0.0f);
}

void InGameUI::bindPanels(ax::Node* root, wincontrollers::MapOverlayController& overlay,
    wincontrollers::TooltipCollection* tooltips)
{
    if (m_s.mod.getEra() == staticmodel::Era::Space && tooltips != nullptr) {
        m_spaceStats.reset();
        m_spaceStats = std::make_unique<SpaceStatViews>(m_s.mod, *root, m_s.entities, m_s.hudFrames,
            m_s.combat.combat, m_s.combat.entityInfo, m_s.commands, *this, *tooltips, overlay.isVariant(),
            overlay.isMobile(), m_s.helpImages);
    }
    const staticview::WorldRepresentation* representation = m_s.worldRepresentation();
    if (tooltips != nullptr && m_world != nullptr && representation != nullptr)
        m_terrainView->bind(*m_world, *representation, root, m_s.entities, m_s.combat.positions);
    m_s.eventLog.bindControls(root, m_world);
}

void InGameUI::placeSidePanels(float extent)
{
    // Without the panel above, the log keeps its place in the layout.
    if (extent > 0.0f)
        m_s.eventLog.placeBelow(extent - kSidePanelGap);
    const float logBottom = m_s.eventLog.getPanelY();
    if (logBottom > 0.0f)
        m_terrainView->placeBelow(logBottom - kSidePanelGap);
}

void InGameUI::bindCombatAnalysis(ax::Node* root)
{
    auto* attacker = menuui::findChildLayout(root, "panelAttacker");
    auto* attackerClose = menuui::findChildLayout(root, "panelAttackerClose");
    auto* defender = menuui::findChildLayout(root, "panelDefender");
    auto* defenderClose = menuui::findChildLayout(root, "panelDefenderClose");
    auto* leftArrow = menuui::findChildSprite(root, "spriteCombatAnalysisLeftArrow");
    auto* rightArrow = menuui::findChildSprite(root, "spriteCombatAnalysisRightArrow");
    auto* confirm = menuui::findChildButtonOrWarn(root, "combatConfirmButton", "InGameUI");
    auto* cancelButton = menuui::findChildButtonOrWarn(root, "combatCancelButton", "InGameUI");
    auto* mainMenu = menuui::findChildButtonOrWarn(root, "mainMenuButton", "InGameUI");
    auto* endTurn = menuui::findChildButton(root, "endTurnButton");
    auto* textPanel = menuui::findChildLayout(root, "combatAnalysisPanel");
    // Each binding's analysis works on its own layout's controls.
    m_combatAnalysis.reset();
    m_combatPanel.reset();
    if (m_world == nullptr)
        return;
    if (attacker == nullptr || defender == nullptr || leftArrow == nullptr || rightArrow == nullptr ||
        !m_endTurnButton || confirm == nullptr || cancelButton == nullptr || mainMenu == nullptr) {
        if (textPanel != nullptr)
            m_combatPanel = std::make_unique<CombatAnalysisPanel>(textPanel, m_s.config, *m_world, m_s.combat,
                *m_observerLabel, m_s.rangedAnalysis, m_s.closeAnalysis);
        return;
    }
    for (ax::ui::Layout* panel : {attacker, defender}) {
        const ax::Rect insets = panel->getBackGroundImageCapInsets();
        panel->setBackGroundImageCapInsets(ax::Rect(insets.origin.x, insets.origin.y, 2.0f, 2.0f));
    }
    const CombatServices& c = m_s.combat;
    gamerules::ShootingModifierViewSetup attackerSetup{attacker, m_s.hudFrames, true, c.entityInfo, c.entities, m_s.mod};
    gamerules::ShootingModifierViewSetup defenderSetup{defender, m_s.hudFrames, false, c.entityInfo, c.entities, m_s.mod};
    std::unique_ptr<CloseCombatModifierView> closeAttacker;
    std::unique_ptr<CloseCombatModifierView> closeDefender;
    if (attackerClose != nullptr && defenderClose != nullptr) {
        const staticmodel::Era era = m_s.mod.getEra();
        const bool ancient = era == staticmodel::Era::Ancient || era == staticmodel::Era::Medieval ||
                             era == staticmodel::Era::Renaissance;
        const staticmodel::TroopList& troops =
            ancient ? static_cast<const staticmodel::TroopList&>(m_s.mod.getAncientTroops())
                    : static_cast<const staticmodel::TroopList&>(m_s.mod.getNapoleonicTroops());
        closeAttacker = std::make_unique<CloseCombatModifierView>(attackerClose, m_s.hudFrames, true, troops, m_s.mod);
        closeDefender = std::make_unique<CloseCombatModifierView>(defenderClose, m_s.hudFrames, false, troops, m_s.mod);
    }
    CombatAnalysis::Controls controls{leftArrow, rightArrow, menuui::findChildButton(root, "selectOffMapButton"),
        confirm, cancelButton, mainMenu};
    const float endTurnHeight = endTurn != nullptr ? endTurn->getContentSize().height : 0.0f;
    m_combatAnalysis = std::make_unique<CombatAnalysis>(createShootingModifierView(*m_eraFactory, attackerSetup),
        createShootingModifierView(*m_eraFactory, defenderSetup), std::move(closeAttacker), std::move(closeDefender),
        m_s.config, c, m_s.camera, controls, endTurnHeight, m_endTurnPort, *m_world);
}

void InGameUI::buildLazyButtons(ax::Node* root, wincontrollers::TooltipCollection* tooltips)
{
    const CombatServices& c = m_s.combat;
    if (!m_weaponButtons && tooltips != nullptr)
        m_weaponButtons = std::make_unique<WeaponButtons>(m_s.mod, m_s.entities, root, c.combat, c.entityInfo,
            m_s.mapFrames, *tooltips, m_s.commands);
    if (!m_leaderButtons)
        m_leaderButtons = std::make_unique<LeaderButtons>(m_s.mod, m_s.entities, root, c.positions, c.entityInfo);
    if (!m_cargoButtons)
        m_cargoButtons = std::make_unique<CargoButtons>(m_s.mod, m_s.entities, root, m_s.hudFrames, m_s.commands,
            c.positions, *this, c.entityInfo);
    m_cargoButtons->setWorld(m_world);
    if (!m_loadButton)
        m_loadButton = std::make_unique<LoadIntoTransportButton>(m_s.entities, m_s.commands, root);
    if (!m_joinButtons && tooltips != nullptr) {
        m_joinButtons = std::make_unique<JoinButtons>(m_s.mod, m_s.entities, root, c.positions, *tooltips);
        m_joinButtons->hideAll();
    }
    giveOrdersToButtons();
    if (!m_rallyButton) {
        m_rallyButton = std::make_unique<RallyButton>(m_s.mod, m_s.entities, root, c.positions, m_world,
            m_hexHighlight.get());
        m_rallyButton->refresh(-1);
    }
    if (!m_forceMarchButton) {
        m_forceMarchButton = std::make_unique<ForceMarchButton>(m_s.mod, m_s.entities, root);
        m_forceMarchButton->refresh(-1);
    }
    if (!m_selectedUnitPanel)
        m_selectedUnitPanel = std::make_unique<SelectedUnitPanel>(root, c.positions, *this);
    if (!m_scenarioInfo) {
        m_scenarioInfo = std::make_unique<ScenarioInfoPanel>(m_s.mod, m_s.entities, root,
            m_s.config.getString("last-loaded-scenario"), m_s.mod.getCampaignList());
        m_scenarioInfo->refresh();
    }
    if (!m_sidePanels)
        m_sidePanels = std::make_unique<SidePointPanels>(m_s.entities, root);
    m_sidePanels->refresh();
}

void InGameUI::controlTextChanged(ax::ui::Text* label, float, float newHeight)
{
    if (!m_unitPanel)
        return;
    m_unitPanel->fitToName(label, newHeight);
    // The weapons panels hang under the unit panel; a panel the layout lacks leaves them in place.
    const float bottom = m_unitPanel->bottom();
    if (bottom <= 0.0f)
        return;
    if (m_miniWeapons && m_miniWeapons->isValid())
        placeTopAt(m_miniWeapons->panel(), bottom);
    if (m_fullWeapons && m_fullWeapons->isValid())
        placeTopAt(m_fullWeapons->panel(), bottom);
}

void InGameUI::controlVisibilityChanged(ax::Node* node)
{
    if (m_scenarioInfo && m_scenarioInfo->isVictoryPointsPanel(node))
        placeSidePanels(m_scenarioInfo->getBottomEdge());
}

bool InGameUI::mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll)
{
    return m_s.eventLog.handleScroll(point, scroll);
}

void InGameUI::showMessageThenRun(const std::string& text, const std::string& command)
{
    wincontrollers::MessageController::showMessageThenRun(m_s.windows, text, command);
}

void InGameUI::EndTurnPort::show(bool onScreen)
{
    if (owner.m_endTurnButton)
        owner.m_endTurnButton->show(onScreen);
}

// ================================================================================================
// The frame
// ================================================================================================

void InGameUI::update(float dt)
{
    if (m_fogDirty && m_possibleOrders != nullptr && m_fog) {
        if (const std::vector<bool>* visible = localVisibility()) {
            m_fog->showVisibility(*visible);
            m_fogDirty = false;
        }
    }
    m_pulse.advance(dt);
    m_notifications.update(dt);
    if (m_ringA) {
        m_ringA->update(dt);
        m_ringB->update(dt);
    }
    if (m_hexHighlight)
        m_hexHighlight->applyPulse();
    if (m_endTurnButton)
        m_endTurnButton->updatePulse();
    m_offMapButton->updatePulse();
    if (m_objectivesButton)
        m_objectivesButton->updatePulse();
    m_s.camera.update();
    m_radarDot->update(dt);
    if (m_fog)
        m_fog->update(dt);
    for (ax::Sprite* sprite : m_pulsingSprites) {
        if (sprite->isVisible())
            sprite->setOpacity(static_cast<uint8_t>(std::lround(m_pulse.value() * 255.0f)));
    }
    if (m_offScreenArrows)
        m_offScreenArrows->update();
}

void InGameUI::mouseHover(ax::Vec2 mapPoint)
{
    m_s.facing.dragTo(art::mapPosition(m_s.mod, mapPoint));
}

void InGameUI::clampCameraPosition(ax::Vec2& position, ax::Vec2 viewport) { m_s.camera.clampPosition(position, viewport); }

void InGameUI::cameraMoved(ax::Vec2 position)
{
    m_s.camera.storePosition(position);
    if (m_combatAnalysis)
        m_combatAnalysis->positionViews();
}

float InGameUI::minimumZoom(ax::Vec2 viewport) { return m_s.camera.minimumZoom(viewport); }

void InGameUI::anchoredZoomPosition(ax::Vec2& position, ax::Vec2 viewport, ax::Vec2 anchor)
{
    m_s.camera.anchoredZoomPosition(position, viewport, anchor);
}

void InGameUI::refreshObserverLabel() { m_observerLabel->refresh(); }

// ================================================================================================
// The commands
// ================================================================================================

void InGameUI::registerCommands()
{
    scripting::CommandManager& c = m_s.commands;
    c.registerCommand("notify", [this](const std::string& text) { notify(text, NotificationRecord::EventLogAndGameLog); }, "", this);
    c.registerCommand("notifyTimed", [this](const std::string& text, float seconds) {
        const std::string translated = vdl::utils::translate(text.c_str());
        m_notifications.addTimedMessage(translated, seconds);
        m_s.eventLog.addText(translated);
    }, "", this);
    c.registerCommand("notifyMobile", [this](const std::string& text) { notify(text, NotificationRecord::EventLog); }, "", this);
    c.registerCommand("notifyDesktop", [](const std::string&) {}, "", this);
    c.registerCommand("notifyNoLog", [this](const std::string& text) { notify(text, NotificationRecord::StripOnly); }, "", this);
    c.registerCommand("notifySide", [this](uint32_t side, const std::string& text) { notifySide(side, text); }, "", this);
    c.registerCommand("selectOffMapEntity", [this] {
        if (m_possibleOrders != nullptr)
            selectEntityById(m_offMapButton->nextAvailableUnit(selectedEntity()));
    }, "", this);
    c.registerCommand("combatConfirm", [this] { combatConfirm(); }, "", this);
    c.registerCommand("combatCancel", [this] { combatCancel(); }, "", this);
    c.registerCommand("cancel", [this] { cancel(); }, "", this);
    c.registerCommand("selectNextEntity", [this] { selectNextEntity(); }, "", this);
    c.registerCommand("selectNextEntitySequential", [this](uint32_t direction) { selectNextEntitySequential(direction); },
        "", this);
    c.registerCommand("selectWeapon", [this](uint32_t index) { selectWeapon(index); }, "", this);
    c.registerCommand("mergeLeader", [this] {
        if (selectedEntity() >= 0 && m_leaderButtons) {
            m_leaderButtons->toggleMerge();
            selectEntityById(selectedEntity());
        }
    }, "", this);
    c.registerCommand("selectLeader", [this] {
        if (selectedEntity() >= 0 && m_leaderButtons) {
            m_leaderButtons->selectNextInHex();
            selectEntityById(selectedEntity());
        }
    }, "", this);
    c.registerCommand("loadIntoTransport", [this] {
        if (selectedEntity() >= 0 && m_loadButton) {
            m_loadButton->toggleLoadMode();
            selectEntityById(selectedEntity());
        }
    }, "", this);
    c.registerCommand("showFriendlyForces", [this] { showForces(true); }, "", this);
    c.registerCommand("showEnemyForces", [this] { showForces(false); }, "", this);
    c.registerCommand("selectEntity", [this](uint32_t entity) {
        // Only an existing entity; an unknown number does nothing.
        if (m_possibleOrders != nullptr && m_s.entities.exists(entity))
            selectEntity(static_cast<int32_t>(entity), false, false);
    }, "", this);
    c.registerCommand("joinUnit", [this](uint32_t index) {
        if (selectedEntity() < 0 || !m_joinButtons)
            return;
        if (m_joinButtons->mode() == JoinButtons::kUnjoin)
            m_joinButtons->unjoin();
        else if (m_joinButtons->mode() == JoinButtons::kJoin)
            m_joinButtons->join(static_cast<int32_t>(index));
    }, "", this);
    c.registerCommand("unitTab", [this](uint32_t tab) {
        // Three tabs: the leader, the line unit and the artillery of the stack.
        if (tab <= 2 && m_selectedUnitPanel)
            m_selectedUnitPanel->selectTab(tab);
    }, "", this);
    c.registerCommand("rallyUnit", [this] { rallyUnit(); }, "", this);
    c.registerCommand("forceMarch", [this] { forceMarch(); }, "", this);
    c.registerCommand("endDeployment", [this] { endDeployment(); }, "", this);
    c.registerCommand("addReinforcement", [this] {
        const components::TurnCounterComponent* turn = turnCounter();
        if (turn != nullptr && turn->deploymentPending == 1)
            m_s.deployment.toggleReinforcements();
    }, "", this);
    c.registerCommand("showFullWeaponsView", [this] { showFullWeapons(true); }, "", this);
    c.registerCommand("hideFullWeaponsView", [this] { showFullWeapons(false); }, "", this);
    c.registerCommand("showMainMenu", [this] { showMainMenu(); }, "", this);
    c.registerCommand("confirmResign", [this] { confirmResign(); }, "", this);
}

void InGameUI::notify(const std::string& text, NotificationRecord record)
{
    const std::string translated = vdl::utils::translate(text.c_str());
    m_notifications.addMessage(translated);
    if (record != NotificationRecord::StripOnly)
        m_s.eventLog.addText(translated);
    if (record == NotificationRecord::EventLogAndGameLog)
        m_s.log.logNotificationToAllPlayers(text);
}

void InGameUI::notifySide(uint32_t side, const std::string& text)
{
    if (side == m_s.players.getLocalPlayer()) {
        const std::string translated = vdl::utils::translate(text.c_str());
        m_notifications.addMessage(translated);
        m_s.eventLog.addText(translated);
    }
    m_s.log.logNotificationToPlayer(side, text);
}

void InGameUI::showFullWeapons(bool shown)
{
    if (!m_miniWeapons || !m_fullWeapons)
        return;
    m_miniWeapons->setVisible(!shown);
    m_fullWeapons->setVisible(shown);
    if (shown && selectedEntity() >= 0)
        m_s.events.fire(scripting::EventData::make(scripting::EventTypeId::UnitViewWeapons,
            static_cast<uint32_t>(selectedEntity())));
}

void InGameUI::endDeployment()
{
    if (!m_s.deployment.canEndDeployment())
        return;
    selectEntityById(-1);
    m_s.deployment.endDeployment();
    if (m_scenarioInfo) {
        placeSidePanels(m_scenarioInfo->getBottomEdge());
        m_scenarioInfo->refresh();
    }
    if (m_endTurnButton)
        m_endTurnButton->setEnabled(true);
}

std::shared_ptr<orders::Order> InGameUI::previewedOrder() const
{
    if (m_combatAnalysis)
        return m_combatAnalysis->getOrder();
    return m_combatPanel ? m_combatPanel->getOrder() : nullptr;
}

bool InGameUI::previewOrder(const std::shared_ptr<orders::Order>& order)
{
    if (m_combatAnalysis)
        return m_combatAnalysis->showOrder(order);
    return m_combatPanel && m_combatPanel->showOrder(order);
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
    if (m_combatAnalysis) {
        m_combatAnalysis->hide();
        m_s.camera.setExtentX(m_combatAnalysis->leftExtent(), m_combatAnalysis->rightExtent());
    }
    if (m_combatPanel)
        m_combatPanel->hide();
}

void InGameUI::combatConfirm()
{
    if (!m_s.config.getBool("combat-analysis-enabled") || m_possibleOrders == nullptr)
        return;
    std::shared_ptr<orders::Order> order = previewedOrder();
    if (!order)
        return;
    const int32_t entity = static_cast<int32_t>(order->getEntity());
    m_possibleOrders->issueOrder(order, {});
    clearSelection(entity);
}

void InGameUI::combatCancel()
{
    if (m_moveArrows)
        m_moveArrows->hide();
    if (!previewedOrder())
        return;
    clearPreviews();
    if (m_possibleOrders != nullptr)
        selectEntityById(selectedEntity());
}

void InGameUI::cancel()
{
    if (!m_s.facing.isDragging()) {
        combatCancel();
        return;
    }
    m_s.facing.beginFacingDrag(-1);
    if (m_possibleOrders != nullptr)
        selectEntityById(selectedEntity());
}

void InGameUI::moveCameraTo(uint32_t unit)
{
    const auto* position = m_s.entities.getComponent<components::PositionComponent>(unit);
    if (position == nullptr || m_possibleOrders == nullptr)
        return;
    for (uint32_t camera : m_s.entities.holdersInIdOrder(ComponentType::Camera)) {
        uint32_t side = 0;
        if (!sideOfEntity(m_s.entities, camera, side) || side != m_possibleOrders->side())
            continue;
        if (auto* cameraPosition = m_s.entities.getComponent<components::PositionComponent>(camera)) {
            cameraPosition->position = position->position;
            m_s.camera.requestClamp();
            m_s.camera.applyCameraEntities();
        }
        return;
    }
}

void InGameUI::selectNextEntity()
{
    if (m_possibleOrders == nullptr || m_world == nullptr)
        return;
    std::set<uint32_t> ready;
    m_possibleOrders->collectActiveUnits(ready, false, true);
    // The enemies' hexes, to measure each unit's distance to the nearest.
    std::vector<const staticmodel::Hex*> enemies;
    for (uint32_t id : m_s.entities.holdersInIdOrder(ComponentType::HitPoints)) {
        uint32_t side = 0;
        if (sideOfEntity(m_s.entities, id, side) && side != m_possibleOrders->side()) {
            if (const staticmodel::Hex* hex = m_s.combat.positions.getHex(id))
                enemies.push_back(hex);
        }
    }
    struct Record {
        int32_t distance;
        int32_t hex;
        uint32_t entity;
        bool operator<(const Record& other) const
        {
            return distance != other.distance ? distance < other.distance : hex < other.hex;
        }
    };
    std::vector<Record> records;
    for (uint32_t id : ready) {
        const staticmodel::Hex* hex = m_s.combat.positions.getHex(id);
        if (hex == nullptr)
            continue;
        int32_t nearest = INT_MAX;
        for (const staticmodel::Hex* enemy : enemies)
            nearest = std::min(nearest, hex->distanceTo(*enemy));
        records.push_back({nearest, hex->index(), id});
    }
    if (records.empty())
        return;
    std::stable_sort(records.begin(), records.end());
    size_t pick = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        if (static_cast<int32_t>(records[i].entity) == selectedEntity()) {
            pick = (i + 1) % records.size();
            break;
        }
    }
    selectEntityById(static_cast<int32_t>(records[pick].entity));
    moveCameraTo(records[pick].entity);
}

void InGameUI::selectNextEntitySequential(uint32_t direction)
{
    if (m_possibleOrders == nullptr || m_world == nullptr)
        return;
    std::set<uint32_t> ready;
    m_possibleOrders->collectActiveUnits(ready, false, true);
    std::vector<uint32_t> list;
    for (uint32_t id : ready) {
        const auto* deployment = m_s.entities.getComponent<components::DeploymentComponent>(id);
        if (deployment == nullptr || deployment->deployed)
            list.push_back(id);
    }
    if (list.empty())
        return;
    const auto at = std::find(list.begin(), list.end(), static_cast<uint32_t>(selectedEntity()));
    size_t pick = 0;
    if (at != list.end() && selectedEntity() >= 0) {
        const size_t i = static_cast<size_t>(at - list.begin());
        pick = direction != 0 ? (i + 1) % list.size() : (i + list.size() - 1) % list.size();
    }
    selectEntityById(static_cast<int32_t>(list[pick]));
    moveCameraTo(list[pick]);
}

void InGameUI::selectWeapon(uint32_t index)
{
    if (m_possibleOrders == nullptr || !m_weaponButtons || selectedEntity() < 0)
        return;
    std::shared_ptr<orders::Order> previewed;
    if (m_s.config.getBool("combat-analysis-enabled"))
        previewed = previewedOrder();
    m_weaponButtons->selectIndex(static_cast<int32_t>(std::min<uint32_t>(index, INT32_MAX)));
    selectEntity(selectedEntity(), true, false);
    if (previewed && previewed->getType() == OrderType::RangedAttack && m_weaponButtons->selectedRangedWeapon()) {
        const auto& old = static_cast<const orders::RangedAttackOrder&>(*previewed);
        for (const auto& [hex, entry] : m_hexOrders) {
            if (typeOf(entry) != OrderType::RangedAttack)
                continue;
            const auto& attack = static_cast<const orders::RangedAttackOrder&>(*entry->order);
            if (attack.getEntity() == old.getEntity() && attack.getTarget() == old.getTarget()) {
                if (previewOrder(entry->order))
                    showOrderPreview();
                return;
            }
        }
    }
    clearPreviews();
}

void InGameUI::selectWeaponByName(int32_t entity, const staticmodel::RangedWeaponSpec* weapon)
{
    if (m_weaponButtons)
        m_weaponButtons->selectIndex(m_weaponButtons->indexOf(entity, weapon));
}

void InGameUI::selectFirstCloseWeapon()
{
    if (!m_weaponButtons)
        return;
    const int32_t index = m_weaponButtons->firstCloseWeaponIndex();
    if (index >= 0)
        m_weaponButtons->selectIndex(index);
}

void InGameUI::rallyUnit()
{
    const int32_t selected = selectedPhasingUnit();
    if (m_possibleOrders == nullptr || selected < 0)
        return;
    m_hexOrders.clear();
    bool any = false;
    for (const auto& entry : m_possibleOrders->getOrders()) {
        if (typeOf(entry) != OrderType::Rally)
            continue;
        if (const staticmodel::Hex* hex = m_s.combat.positions.getHex(entry->order->getEntity())) {
            m_hexOrders.emplace(hex->index(), entry);
            any = true;
        }
    }
    showHexOrders(m_hexOrders, {});
    if (m_rallyButton)
        m_rallyButton->setPressed(any);
}

void InGameUI::forceMarch()
{
    const int32_t selected = selectedPhasingUnit();
    if (m_possibleOrders == nullptr || selected < 0)
        return;
    std::shared_ptr<orders::PossibleOrder> only;
    int count = 0;
    for (const auto& entry : m_possibleOrders->getOrders()) {
        if (typeOf(entry) == OrderType::ForceMarchRoll && entry->order->getEntity() == static_cast<uint32_t>(selected)) {
            only = entry;
            ++count;
        }
    }
    if (count == 1)
        m_possibleOrders->issueOrder(only->order, {});
}

void InGameUI::showMainMenu()
{
    std::string name = m_s.mod.getMainMenuWindow();
    if (m_s.players.isNetworkGame())
        name += "-multiplayer";
    m_s.windows.showWindow(name);
}

void InGameUI::confirmResign()
{
    m_s.windows.closeWindow("confirm-resign");
    m_s.windows.closeWindow(m_s.mod.getMainMenuWindow() + "-multiplayer");
    if (m_possibleOrders == nullptr)
        return;
    std::shared_ptr<orders::Order> resign;
    for (const auto& entry : m_possibleOrders->getOrders()) {
        if (typeOf(entry) == OrderType::Resign)
            resign = entry->order;
    }
    if (resign)
        m_possibleOrders->issueOrder(resign, {});
}

void InGameUI::showForces(bool friendly)
{
    // The forces summary: one unit of each kind of the local side's, and of the others'.
    const uint32_t side = m_possibleOrders != nullptr ? m_possibleOrders->side() : m_s.players.getLocalPlayer();
    const wincontrollers::UnitTypeList forces(side, m_s.entities);
    m_s.windows.showWindow("unit-info");
    auto* controller = m_s.windows.getController<wincontrollers::UnitInfoController>("unit-info");
    const uint32_t shown = friendly ? forces.firstOwnUnit() : forces.firstOtherUnit();
    if (controller != nullptr && shown != static_cast<uint32_t>(-1))
        controller->show(shown);
}

void InGameUI::showUnitInfo(uint32_t entity)
{
    m_s.windows.showWindow("unit-info");
    if (auto* controller = m_s.windows.getController<wincontrollers::UnitInfoController>("unit-info"))
        controller->show(entity);
}

void InGameUI::highlight(const std::set<int32_t>& hexes)
{
    if (m_hexHighlight)
        m_hexHighlight->showHexes(hexes);
}

// ================================================================================================
// Map taps
// ================================================================================================

void InGameUI::mapTouched(ax::Vec2 mapPoint, bool moved, bool mouse, float held)
{
    if (m_world == nullptr || !hasCombatAnalysis() || !m_ringA || moved)
        return;
    const ax::Vec2 point = art::mapPosition(m_s.mod, mapPoint);
    if (m_s.facing.mapTouched(point) || m_s.plan.mapTouched(point))
        return;
    const staticmodel::Hex* hex = m_world->hexAtPoint(point);
    if (m_combatAnalysis && m_combatAnalysis->handleTap(mapPoint)) {
        m_s.camera.setExtentX(m_combatAnalysis->leftExtent(), m_combatAnalysis->rightExtent());
        return;
    }
    // While a choice of charges is on offer, only its attacked hexes can be chosen.
    HexOrderMap chargeMap;
    if (!m_chargeChoices.empty()) {
        for (const auto& [attacked, charge] : m_chargeChoices)
            chargeMap.emplace(attacked, recordFor(charge));
    }
    const HexOrderMap& map = m_chargeChoices.empty() ? m_hexOrders : chargeMap;
    m_choiceOffered = false;
    if (hex == nullptr) {
        tapOffMap(point);
        return;
    }
    // A unit whose obstruction spans its neighbours is hit through any of its hexes.
    std::vector<uint32_t> inHex;
    m_s.combat.positions.findEntitiesInHexOf(hex, components::componentBit(ComponentType::Obstruction), inHex);
    int32_t spanningHex = -1;
    for (uint32_t id : inHex) {
        if (spanning(m_s.entities, id)) {
            if (const staticmodel::Hex* anchor = m_s.combat.positions.getHex(id))
                spanningHex = anchor->index();
            break;
        }
    }
    if (spanningHex >= 0 && m_chargeChoices.empty()) {
        bool keep = false;
        const auto [first, last] = map.equal_range(hex->index());
        for (auto it = first; it != last && !keep; ++it) {
            const OrderType type = typeOf(it->second);
            if (type == OrderType::Move || type == OrderType::Charge)
                keep = true;
            else if (type == OrderType::RangedAttack) {
                const auto& attack = static_cast<const orders::RangedAttackOrder&>(*it->second->order);
                keep = !spanning(m_s.entities, attack.getTarget());
            }
        }
        if (!keep) {
            hex = m_world->hexAt(spanningHex);
            if (hex == nullptr) {
                tapOffMap(point);
                return;
            }
        }
    }
    if (m_pathMoveHex == hex->index() && m_pathMoveEntity >= 0) {
        const auto* tree = m_s.entities.getComponent<components::BehaviourTreeComponent>(
            static_cast<uint32_t>(m_pathMoveEntity));
        if (behaviours::PathMoveAction::hasPath(tree)) {
            m_pathMoveEntity = m_pathMoveHex = -1;
            return;
        }
    }

    const std::shared_ptr<orders::Order> previewed = previewedOrder();
    const bool zeroAttacksAllowed = m_s.config.getBool("combat-analysis-enabled") && !previewed;
    std::vector<std::shared_ptr<orders::PossibleOrder>> candidates;
    {
        const auto [first, last] = m_hexOrders.equal_range(hex->index());
        for (auto it = first; it != last; ++it) {
            const bool ranged = typeOf(it->second) == OrderType::RangedAttack;
            if (!ranged || zeroAttacksAllowed || valueOf(*it->second) > kEpsilon) {
                if (std::find(candidates.begin(), candidates.end(), it->second) == candidates.end())
                    candidates.push_back(it->second);
            }
        }
    }
    std::shared_ptr<orders::Order> chosen;
    bool previewedAmong = false;
    for (const auto& candidate : candidates) {
        if (previewed && candidate->order->equals(*previewed)) {
            chosen = candidate->order;
            previewedAmong = true;
        }
    }
    const bool allRanged = !candidates.empty() &&
        std::all_of(candidates.begin(), candidates.end(), [](const auto& c) { return typeOf(c) == OrderType::RangedAttack; });
    if (candidates.size() == 1 || allRanged) {
        const auto found = map.find(hex->index());
        chosen = found != map.end() ? found->second->order : nullptr;
    } else if (!candidates.empty() && !previewedAmong) {
        // Several orders of mixed kinds on one hex.
        m_chargeChoices.clear();
        std::set<int32_t> attackedHexes;
        std::vector<const staticmodel::Hex*> drawPath;
        size_t bestPath = INT_MAX;
        size_t attackHexCount = 0;
        std::shared_ptr<orders::Order> attackHexPick;
        for (const auto& candidate : candidates) {
            const orders::Order& order = *candidate->order;
            if (order.getType() == OrderType::Charge) {
                const auto& charge = static_cast<const orders::ChargeOrder&>(order);
                std::vector<const staticmodel::Hex*> path;
                orders::ChargeOrder::findChargePath(path, charge.getEntity(), charge.getDestination(), m_s.entities,
                    *m_world, m_s.mod, m_s.combat.entityInfo);
                if (charge.getDestination() == hex->index()) {
                    drawPath = path;
                    attackedHexes.insert(charge.getTargetHex());
                    m_chargeChoices[charge.getTargetHex()] = candidate->order;
                } else if (m_s.combat.positions.isEntityInHex(hex->index(), charge.getTarget())) {
                    if (path.size() < bestPath) {
                        chosen = candidate->order;
                        bestPath = path.size();
                    }
                }
            } else if (order.getType() == OrderType::Melee) {
                const auto& melee = static_cast<const orders::MeleeOrder&>(order);
                const auto* link = m_s.entities.getComponent<components::ParentLinkComponent>(melee.getTarget());
                if (link == nullptr || link->parent == state::kNoEntity) {
                    attackedHexes.insert(hex->index());
                    chosen = candidate->order;
                }
            } else if (order.getType() == OrderType::AttackHex) {
                ++attackHexCount;
                const auto& attackHex = static_cast<const orders::AttackHexOrder&>(order);
                if (!attackHexPick && attackHex.getWeapon() != nullptr && attackHex.getWeapon()->getIndirectFireMode() == staticmodel::IndirectFireMode::None)
                    attackHexPick = candidate->order;
            }
            // Only attack-hex orders on the hex: the pick (none when every one fires indirectly).
            if (attackHexCount == candidates.size())
                chosen = attackHexPick;
        }
        if (attackedHexes.size() >= 2) {
            std::map<int32_t, const staticmodel::Hex*> targets;
            for (int32_t attacked : attackedHexes)
                targets[attacked] = m_world->hexAt(attacked);
            if (m_moveArrows) {
                try {
                    m_moveArrows->showPath(drawPath, targets);
                } catch (const std::exception& error) {
                    logger_log(LOGGER_ERROR, "InGameUI: %s", error.what());
                }
            }
            chosen = nullptr;
            m_choiceOffered = true;
            HexOrderMap offered;
            for (const auto& [attacked, charge] : m_chargeChoices)
                offered.emplace(attacked, recordFor(charge));
            showHexOrders(offered, {});
        } else {
            m_chargeChoices.clear();
        }
    }

    const bool longPress = held >= kLongPress || mouse;
    if (!chosen) {
        const std::vector<bool>* visible = localVisibility();
        const bool seen = visible != nullptr && static_cast<size_t>(hex->index()) < visible->size() &&
                          (*visible)[static_cast<size_t>(hex->index())];
        int32_t top = -1;
        if (seen) {
            top = m_s.stacks.topOfStack(hex);
            if (top >= 0 && top == selectedEntity()) {
                m_s.stacks.cycle(hex);
                top = m_s.stacks.topOfStack(hex);
            }
        }
        if (top < 0) {
            resetTap(false, false, -1, hex, longPress);
            return;
        }
        if (longPress) {
            const int32_t remembered = selectedEntity();
            m_possibleOrders->selectEntity(top);
            if (m_possibleOrders->canFace()) {
                selectEntity(top, false, false);
                m_s.facing.beginFacingDrag(top);
            } else {
                m_possibleOrders->selectEntity(remembered);
            }
            return;
        }
        const components::TurnCounterComponent* turn = turnCounter();
        if (turn == nullptr)
            return;
        uint32_t side = 0;
        const bool playing = turn->stage == components::TurnCounterStage::Playing ||
                             turn->stage == components::TurnCounterStage::Over;
        const bool deploying = turn->stage == components::TurnCounterStage::Pregame && turn->deploymentPending == 1 &&
                               sideOfEntity(m_s.entities, static_cast<uint32_t>(top), side) &&
                               side == turn->phasingSide;
        if (playing || deploying)
            selectEntity(top, false, false);
        return;
    }

    if (previewOrder(chosen)) {
        showOrderPreview();
        return;
    }
    if (previewed && !previewed->equals(*chosen)) {
        resetTap(false, false, -1, hex, longPress);
        return;
    }
    const bool valid = chosen->deselectsAfterIssue(m_s.entities, m_s.combat.combat, *m_world, m_s.combat.entityInfo,
        m_s.moves, m_s.mod);
    const int32_t entity = valid ? static_cast<int32_t>(chosen->getEntity()) : -1;
    if (chosen->getType() == OrderType::Move) {
        m_pathMoveEntity = static_cast<int32_t>(chosen->getEntity());
        m_pathMoveHex = hex->index();
    } else {
        m_pathMoveEntity = m_pathMoveHex = -1;
    }
    if (m_possibleOrders != nullptr)
        m_possibleOrders->issueOrder(chosen, {});
    clearPreviews();
    resetTap(true, valid, entity, hex, longPress);
}

void InGameUI::resetTap(bool issued, bool valid, int32_t entity, const staticmodel::Hex* hex, bool longPress)
{
    if (m_choiceOffered)
        return; // the choice of charges stays on offer until the next tap
    m_hexOrders.clear();
    m_chargeChoices.clear();
    m_offMapTargets.clear();
    showHexOrders(m_hexOrders, {});
    m_rangeHexes.clear();
    hideOutcomeMarkers();
    const components::TurnCounterComponent* turn = turnCounter();
    const bool pregame = turn != nullptr && turn->stage == components::TurnCounterStage::Pregame;
    if (!issued || (valid && !pregame))
        clearSelection(entity);
    if (issued) {
        showOutlines(m_rangeHexes);
        return;
    }
    highlightReadyUnits(-1);
    refreshObserverLabel();
    if (hex != nullptr)
        m_terrainView->update(static_cast<uint32_t>(hex->index()));
    if (hex != nullptr && longPress) {
        std::set<int32_t> sight;
        collectSightHexes(hex->index(), sight);
        showOutlines(sight);
        try {
            m_ringA->showHex(hex->index());
        } catch (const std::exception& error) {
            logger_log(LOGGER_ERROR, "InGameUI: %s", error.what());
        }
    } else {
        showOutlines(m_rangeHexes);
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
        m_pathMoveEntity = m_pathMoveHex = -1;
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

bool InGameUI::issuePlannedAttacks()
{
    const components::TurnCounterComponent* turn = turnCounter();
    if (turn == nullptr || turn->stage != components::TurnCounterStage::Playing || m_possibleOrders == nullptr)
        return false;
    std::set<uint32_t> ready;
    m_possibleOrders->collectActiveUnits(ready, false, false);
    bool issued = false;
    for (uint32_t id : m_s.entities.holdersInIdOrder(ComponentType::Plan)) {
        uint32_t side = 0;
        if (ready.count(id) == 0 || !sideOfEntity(m_s.entities, id, side) || side != m_possibleOrders->side())
            continue;
        const auto* plan = m_s.entities.getComponent<components::PlanComponent>(id);
        for (const components::PlannedHex& entry : plan->planned) {
            if (entry.turn != turn->gameTurn)
                continue;
            m_possibleOrders->selectEntity(static_cast<int32_t>(id));
            std::vector<logic::WeaponHolder> holders;
            m_s.combat.combat.getRangedWeapons(id, holders);
            const staticmodel::RangedWeaponSpec* weapon = nullptr;
            for (const staticmodel::RangedWeaponSpec* spec : weaponsOf(holders)) {
                if (spec != nullptr && !spec->isSpawning()) {
                    weapon = spec;
                    break;
                }
            }
            if (weapon != nullptr) {
                m_possibleOrders->issueOrder(std::make_shared<orders::AttackHexOrder>(id, entry.hex, weapon, false), {});
                issued = true;
            }
            // Deselected after every entry, with or without a weapon, so that the HUD's selection
            // and the possible orders' never disagree.
            m_possibleOrders->clearSelection();
        }
    }
    return issued;
}

bool InGameUI::keepsSelection(uint32_t unit, const std::set<uint32_t>& ready) const
{
    static constexpr OrderType kKeep[] = {OrderType::Move, OrderType::RangedAttack, OrderType::Morph,
        OrderType::Charge, OrderType::Unload, OrderType::Melee, OrderType::AttackHex};
    for (const auto& entry : m_possibleOrders->getOrders()) {
        if (std::find(std::begin(kKeep), std::end(kKeep), typeOf(entry)) != std::end(kKeep))
            return true;
    }
    if (m_possibleOrders->canFace() || m_possibleOrders->canPlan())
        return true;
    if (const auto* links = m_s.entities.getComponent<components::ChildLinksComponent>(unit); links && links->transport) {
        for (const components::ChildLink& link : links->links) {
            // Inner children (not permanent ones) are carried, not led.
            if (!link.permanent && ready.count(link.entity) != 0)
                return true;
        }
    }
    return false;
}

bool InGameUI::continueAttackSequence(uint32_t unit)
{
    m_possibleOrders->update();
    const state::TurnRecords* records = m_s.combat.records;
    if (m_s.replay.getReplayMode() == 0 && records != nullptr &&
        m_s.entities.getComponent(unit, ComponentType::SpaceDefence) != nullptr &&
        records->lastRangedAttack.attacker == unit) {
        const int32_t groups = m_s.combat.combat.getWeaponGroupCount(unit);
        uint32_t target = records->lastRangedAttack.target;
        int32_t group = 0;
        if (groups >= 2) {
            group = records->lastRangedAttack.weaponGroup;
            std::vector<logic::WeaponRef> weapons;
            m_s.combat.combat.getWeaponsInGroup(unit, weapons, group);
            const bool allFired = std::all_of(weapons.begin(), weapons.end(), [](const auto& w) { return w.hasFired(); });
            if (weapons.empty() || allFired)
                target = state::kNoEntity;
        }
        if (target != state::kNoEntity && m_world != nullptr) {
            for (const auto& entry : m_possibleOrders->getOrders()) {
                if (typeOf(entry) != OrderType::RangedAttack)
                    continue;
                const auto& attack = static_cast<const orders::RangedAttackOrder&>(*entry->order);
                if (attack.getTarget() != target || m_s.combat.combat.getWeaponGroup(attack.getFirer(), attack.getWeapon()) != group)
                    continue;
                const auto combat = attack.createCombat(m_s.combat.context(*m_world));
                if (combat && combat->expectedResult() > kEpsilon) {
                    m_possibleOrders->issueOrder(entry->order, {});
                    return true;
                }
            }
        }
    }
    m_s.log.logAttackSequenceSummary(m_possibleOrders->side());
    return false;
}

void InGameUI::actionCompleted()
{
    if (m_possibleOrders != nullptr) {
        std::set<uint32_t> ready;
        m_possibleOrders->collectActiveUnits(ready, false, false);
        if (!issuePlannedAttacks()) {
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
            } else if (continueAttackSequence(static_cast<uint32_t>(selected))) {
                selectEntity(selected, false, true);
            } else if (keepsSelection(static_cast<uint32_t>(selected), ready)) {
                selectEntity(selected, false, false);
            } else {
                clearSelection(-1);
            }
        }
    }
    m_s.actionPoints.refresh();
    if (m_sidePanels)
        m_sidePanels->refresh();
    if (m_scenarioInfo)
        m_scenarioInfo->refresh();
    if (m_endTurnButton)
        m_s.timer.addFrameTimer(1, [this] {
            if (m_endTurnButton)
                m_endTurnButton->continueEndTurn();
        }, this);
}

void InGameUI::startTurn()
{
    takePossibleOrders();
    giveOrdersToButtons();
    m_s.plan.setPossibleOrders(m_possibleOrders);
    m_observerLabel->setPossibleOrders(m_orders.get());
    m_sideFlags->setPossibleOrders(m_orders.get());
    if (m_possibleOrders != nullptr)
        m_possibleOrders->clearSelection();
    m_s.plan.select(false, state::kNoEntity);
    if (m_ringA) {
        m_ringA->hide();
        m_ringB->hide();
    }
    m_hexOrders.clear();
    m_rangeHexes.clear();
    hideOutcomeMarkers();
    showOutlines(m_rangeHexes);
    highlightReadyUnits(-1);
    m_s.camera.applyCameraEntities();
    refreshObserverLabel();
    m_formationButton->setPossibleOrders(m_orders.get());
    m_offMapButton->setPossibleOrders(m_orders.get());
    const components::TurnCounterComponent* turn = turnCounter();
    if (m_endTurnButton && turn != nullptr) {
        m_endTurnButton->setPossibleOrders(m_orders.get());
        const bool shown = m_possibleOrders != nullptr && turn->phasingSide == m_possibleOrders->side();
        m_endTurnButton->show(shown);
        if (!shown)
            clearSelection(-1);
    } else {
        clearSelection(-1);
    }
    m_radarDot->setPossibleOrders(m_possibleOrders);
    if (m_combatPanel)
        m_combatPanel->hide();
    if (m_scenarioInfo)
        m_scenarioInfo->refresh();
    if (m_attackHexButton)
        m_attackHexButton->setPossibleOrders(m_orders.get());
}

void InGameUI::startGame()
{
    if (m_endTurnButton)
        m_endTurnButton->setEnabled(true);
    startTurn();
}

void InGameUI::scheduleObjectives()
{
    m_objectivesTimer = m_s.timer.addFrameTimerCommand(kObjectivesDelayFrames, "showWindow(\"objectives\");", this);
}

void InGameUI::gameOver()
{
    m_hexOrders.clear();
    m_rangeHexes.clear();
    hideOutcomeMarkers();
    showOutlines(m_rangeHexes);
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
// Selection and its display
// ================================================================================================

void InGameUI::hideOutcomeMarkers()
{
    if (m_outcomeMarkers)
        m_outcomeMarkers->hideAll();
}

void InGameUI::showOutlines(const std::set<int32_t>& hexes)
{
    if (m_outline)
        m_outline->show(hexes);
}

void InGameUI::showHexOrders(const HexOrderMap& map, const std::set<int32_t>& extra)
{
    if (!m_hexHighlight)
        return;
    std::vector<HexOrderEntry> entries;
    entries.reserve(map.size());
    for (const auto& [hex, entry] : map) {
        HexOrderEntry shown;
        shown.hex = hex;
        shown.order = entry;
        if (typeOf(entry) == OrderType::Move) {
            const auto* move = static_cast<const orders::PossibleMove*>(entry.get());
            shown.firstFlag = move->exceedsAllowance;
            shown.secondFlag = !move->weaponFlag;
        }
        shown.value = valueOf(*entry);
        shown.outOfArc = outOfArc(*entry);
        entries.push_back(std::move(shown));
    }
    m_hexHighlight->showPossibleOrders(entries, extra);
}

void InGameUI::collectRangeHexes(uint32_t entity, const staticmodel::RangedWeaponSpec* only)
{
    const staticmodel::Hex* origin = m_s.combat.positions.getHex(entity);
    if (origin == nullptr || m_world == nullptr)
        return;
    std::vector<logic::WeaponHolder> holders;
    m_s.combat.combat.getRangedWeapons(entity, holders);
    int32_t reach = 0;
    int32_t nearest = INT_MAX;
    for (const staticmodel::RangedWeaponSpec* spec : weaponsOf(holders)) {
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

void InGameUI::selectEntity(int32_t entity, bool keepWeapon, bool afterAction)
{
    if (m_possibleOrders == nullptr || !hasCombatAnalysis() || !m_weaponButtons || !m_leaderButtons || !m_ringA)
        return;
    if (m_moveArrows)
        m_moveArrows->hide();
    m_weaponButtons->refresh(entity);
    m_leaderButtons->refresh(entity);
    const int32_t movementMode = m_leaderButtons->mode();
    const bool actionPoints = m_s.mod.usesActionPoints();
    const bool transportMode = m_loadButton && m_loadButton->isLoadModeArmed();
    const bool autoSelect = m_s.mod.autoSelectRangedWeapon();
    if (entity != selectedEntity())
        clearPreviews();

    m_possibleOrders->selectEntity(entity);
    if (m_cargoButtons)
        m_cargoButtons->refresh(entity);
    if (m_loadButton)
        m_loadButton->refresh(entity);
    if (m_joinButtons)
        m_joinButtons->refresh(entity);
    if (m_rallyButton)
        m_rallyButton->refresh(entity);
    if (m_forceMarchButton)
        m_forceMarchButton->refresh(entity);
    m_hexOrders.clear();
    m_offMapTargets.clear();

    const bool hasPlan = entity >= 0 && m_s.entities.getComponent<components::PlanComponent>(static_cast<uint32_t>(entity));
    m_s.plan.select(hasPlan, entity >= 0 ? static_cast<uint32_t>(entity) : state::kNoEntity);
    const orders::PossibleOrderList& list = m_possibleOrders->getOrders();
    bool meleeLike = false;
    bool rangedLike = false;
    if (!hasPlan) {
        for (const auto& entry : list) {
            const OrderType type = typeOf(entry);
            meleeLike = meleeLike || type == OrderType::Charge || type == OrderType::Melee;
            rangedLike = rangedLike || type == OrderType::RangedAttack || type == OrderType::AttackHex;
        }
    }
    // A weapon group the player chose on the Space panels keeps the weapon choice.
    const bool groupChosen = m_spaceStats && m_spaceStats->wasWeaponGroupChosen();
    if (!keepWeapon) {
        if (rangedLike && !meleeLike && !groupChosen) {
            if (m_weaponButtons->selectedRangedWeapon() == nullptr && m_weaponButtons->firstRangedWeaponIndex() >= 0)
                m_weaponButtons->selectIndex(m_weaponButtons->firstRangedWeaponIndex());
        } else if (meleeLike && !rangedLike) {
            const staticmodel::Era era = m_s.mod.getEra();
            bool skip = false;
            if (era == staticmodel::Era::Ancient || era == staticmodel::Era::Medieval || era == staticmodel::Era::Renaissance) {
                // Skipped when no enemy stands around the unit.
                skip = true;
                std::vector<uint32_t> around;
                m_s.combat.positions.findEntitiesAroundHex(m_s.combat.positions.getHex(static_cast<uint32_t>(entity)),
                    components::componentBit(ComponentType::Allegiance) |
                        components::componentBit(ComponentType::AncientDefence),
                    around);
                for (uint32_t other : around) {
                    uint32_t side = 0;
                    if (sideOfEntity(m_s.entities, other, side) && side != m_s.players.getLocalPlayer())
                        skip = false;
                }
            }
            if (!skip && m_weaponButtons->selectedCloseWeapon() == nullptr && m_weaponButtons->firstCloseWeaponIndex() >= 0)
                m_weaponButtons->selectIndex(m_weaponButtons->firstCloseWeaponIndex());
        }
    }
    if (m_spaceStats && !groupChosen) {
        std::set<const staticmodel::RangedWeaponSpec*> offered;
        for (const auto& entry : list) {
            if (typeOf(entry) == OrderType::RangedAttack)
                offered.insert(static_cast<const orders::RangedAttackOrder&>(*entry->order).getWeapon());
        }
        if (offered.count(m_weaponButtons->selectedRangedWeapon()) == 0)
            m_weaponButtons->preferWeaponIn(offered);
    }
    const staticmodel::RangedWeaponSpec* rangedWeapon = m_weaponButtons->selectedRangedWeapon();
    const bool closeWeapon = m_weaponButtons->selectedCloseWeapon() != nullptr;

    std::set<int32_t> targetHexes;
    std::set<int32_t> spanningHexes;
    std::set<int32_t> attackHexHexes;
    std::set<uint32_t> offMapTargets;
    size_t attackCount = 0;
    size_t zeroAttacks = 0;
    const auto targetHex = [this](uint32_t target) { return m_s.combat.positions.getHex(target); };
    if (!hasPlan) {
        for (const auto& entry : list) {
            const orders::Order& order = *entry->order;
            switch (order.getType()) {
            case OrderType::Move: {
                using gamerules::StepAction;
                const std::optional<StepAction> kind = moveKindOf(*entry);
                const bool entered = (movementMode == 1 && kind == StepAction::JoinAsLeader) ||
                                     (movementMode != 1 && actionPoints && kind == StepAction::JoinAsLeader) ||
                                     (movementMode == 4 && kind == StepAction::Merge) ||
                                     (movementMode == 3 && kind == StepAction::AttachArtillery) ||
                                     (movementMode != 1 && movementMode != 3 && movementMode != 4 &&
                                         kind == (transportMode ? StepAction::Embark : StepAction::None));
                if (entered)
                    m_hexOrders.emplace(static_cast<const orders::MoveOrder&>(order).getHex(), entry);
                break;
            }
            case OrderType::Charge: {
                if (!closeWeapon)
                    break;
                const auto& charge = static_cast<const orders::ChargeOrder&>(order);
                m_hexOrders.emplace(charge.getDestination(), entry);
                m_hexOrders.emplace(charge.getTargetHex(), entry);
                if (const staticmodel::Hex* at = targetHex(charge.getTarget()); at && at->index() != charge.getTargetHex())
                    m_hexOrders.emplace(at->index(), entry);
                break;
            }
            case OrderType::Melee: {
                if (!closeWeapon)
                    break;
                const auto& melee = static_cast<const orders::MeleeOrder&>(order);
                if (const staticmodel::Hex* at = targetHex(melee.getTarget())) {
                    m_hexOrders.emplace(at->index(), entry);
                    if (spanning(m_s.entities, melee.getTarget()))
                        addNeighbours(at, spanningHexes);
                }
                break;
            }
            case OrderType::RangedAttack: {
                const auto& attack = static_cast<const orders::RangedAttackOrder&>(order);
                const float value = valueOf(*entry);
                ++attackCount;
                if (value <= kEpsilon)
                    ++zeroAttacks;
                const staticmodel::Hex* at = targetHex(attack.getTarget());
                if (at == nullptr) {
                    offMapTargets.insert(attack.getTarget());
                    m_offMapTargets[attack.getTarget()] = entry;
                    break;
                }
                bool enter = true;
                if (autoSelect) {
                    const auto [first, last] = m_hexOrders.equal_range(at->index());
                    for (auto it = first; it != last; ++it) {
                        if (typeOf(it->second) != OrderType::RangedAttack)
                            continue;
                        // Equal effects keep the first.
                        if (value > valueOf(*it->second))
                            m_hexOrders.erase(it);
                        else
                            enter = false;
                        break;
                    }
                } else {
                    enter = attack.getWeapon() == rangedWeapon;
                }
                if (!enter)
                    break;
                m_hexOrders.emplace(at->index(), entry);
                targetHexes.insert(at->index());
                if (value > kEpsilon && spanning(m_s.entities, attack.getTarget()))
                    addNeighbours(at, spanningHexes);
                break;
            }
            case OrderType::AttackHex: {
                const auto& attackHex = static_cast<const orders::AttackHexOrder&>(order);
                if (!attackHex.isSmoke()) {
                    m_hexOrders.emplace(attackHex.getHex(), entry);
                    attackHexHexes.insert(attackHex.getHex());
                }
                break;
            }
            case OrderType::Deployment:
                m_hexOrders.emplace(static_cast<const orders::DeploymentOrder&>(order).getHex(), entry);
                break;
            default: break;
            }
        }
        // An enemy that can be shot is never also a move destination.
        for (int32_t hex : targetHexes) {
            const auto [first, last] = m_hexOrders.equal_range(hex);
            for (auto it = first; it != last;)
                it = typeOf(it->second) == OrderType::Move ? m_hexOrders.erase(it) : std::next(it);
        }
    }
    if (m_attackHexButton && !hasPlan) {
        if (m_attackHexButton->isArmed()) {
            m_hexOrders.clear();
            for (const auto& entry : list) {
                if (typeOf(entry) == OrderType::AttackHex)
                    m_hexOrders.emplace(static_cast<const orders::AttackHexOrder&>(*entry->order).getHex(), entry);
            }
        } else {
            for (int32_t hex : attackHexHexes) {
                if (m_hexOrders.count(hex) < 2)
                    continue;
                const auto [first, last] = m_hexOrders.equal_range(hex);
                for (auto it = first; it != last; ++it) {
                    if (typeOf(it->second) == OrderType::AttackHex) {
                        m_hexOrders.erase(it);
                        break;
                    }
                }
            }
        }
    }

    m_rangeHexes.clear();
    if (zeroAttacks < m_hexOrders.size() || zeroAttacks < attackCount) {
        showHexOrders(m_hexOrders, spanningHexes);
        if (m_joinHighlight) {
            if (offMapTargets.empty())
                m_joinHighlight->hide();
            else
                m_joinHighlight->show(offMapTargets, true);
        }
    } else {
        highlightReadyUnits(-1);
    }
    if (entity >= 0) {
        if (autoSelect)
            collectRangeHexes(static_cast<uint32_t>(entity), nullptr);
        else if (rangedWeapon != nullptr)
            collectRangeHexes(static_cast<uint32_t>(entity), rangedWeapon);
    }
    showOutlines(m_rangeHexes);
    if (afterAction || !m_outcomeMarkers) {
        hideOutcomeMarkers();
    } else {
        std::vector<AttackOption> ranged;
        std::vector<AttackOption> close;
        std::set<const orders::Order*> seen;
        for (const auto& [hex, entry] : m_hexOrders) {
            if (!seen.insert(entry->order.get()).second)
                continue;
            const OrderType type = typeOf(entry);
            if (const orders::PossibleRangedAttack* attack = asRanged(*entry)) {
                ranged.push_back(AttackOption{entry->order, attack->expectedResult, 1.0f - attack->chance, false});
            } else if (type == OrderType::Melee) {
                const auto* melee = static_cast<const orders::PossibleMelee*>(entry.get());
                close.push_back(AttackOption{entry->order, melee->attackerHits, melee->defenderHits, false});
            } else if (type == OrderType::Charge) {
                const auto* charge = static_cast<const orders::PossibleCharge*>(entry.get());
                close.push_back(AttackOption{entry->order, charge->attackerHits, charge->defenderHits, charge->evades});
            }
        }
        for (const auto& [target, entry] : m_offMapTargets) {
            if (const orders::PossibleRangedAttack* attack = asRanged(*entry))
                ranged.push_back(AttackOption{entry->order, attack->expectedResult, 1.0f - attack->chance, false});
        }
        m_outcomeMarkers->update(ranged, close);
    }
    showRing(entity);
    m_ringB->hide();
    refreshObserverLabel();
    m_formationButton->refresh(entity);
    m_offMapButton->refresh(entity);
    if (m_spaceStats) {
        uint32_t side = 0;
        const components::TurnCounterComponent* turn = turnCounter();
        const bool phasing = entity >= 0 && turn != nullptr && sideOfEntity(m_s.entities, static_cast<uint32_t>(entity), side) &&
                             side == turn->phasingSide;
        m_spaceStats->refresh(static_cast<uint32_t>(entity),
            static_cast<uint32_t>(std::max(0, m_weaponButtons->selectedWeaponGroup())), rangedWeapon,
            phasing && m_spaceStats->isCloseWeaponSelected() && !meleeLike);
    }
    showUnitPanels(entity);
    m_s.facing.refreshTurnButtons();
    if (wincontrollers::MapOverlayController* overlay = mapOverlay(); overlay != nullptr && overlay->isVariant()) {
        if (ax::Node* back = menuui::findChildByName(overlay->getRootNode(), "panelBack"))
            back->setVisible(true);
    }
    if (m_fullWeapons)
        m_fullWeapons->update(static_cast<uint32_t>(entity));
    if (m_unitPanel)
        m_unitPanel->setEntity(static_cast<uint32_t>(entity));
    if (m_attackHexButton)
        m_attackHexButton->refresh(entity);
    m_s.events.fire(scripting::EventData::make(scripting::EventTypeId::EntitySelected, static_cast<uint32_t>(entity)));
}

void InGameUI::showUnitPanels(int32_t entity)
{
    const uint32_t id = static_cast<uint32_t>(entity); // -1: 0xFFFFFFFF, "none" to the panels
    m_selectedUnitInfo->setSelectedEntity(id);
    if (m_selectedUnitPanel)
        m_selectedUnitPanel->setSelectedEntity(id);
    m_s.deployment.onEntitySelected(id);
    const staticmodel::Hex* hex = entity >= 0 ? m_s.combat.positions.getHex(id) : nullptr;
    m_terrainView->update(hex != nullptr ? static_cast<uint32_t>(hex->index()) : 0xFFFFFFFFu);
}

void InGameUI::showRing(int32_t entity)
{
    if (entity < 0) {
        m_ringA->hide();
        return;
    }
    try {
        m_ringA->showEntity(entity);
    } catch (const std::exception& error) {
        // Without the ring's art the selection shows without it.
        logger_log(LOGGER_ERROR, "InGameUI: %s", error.what());
    }
}

void InGameUI::clearSelection(int32_t entity)
{
    if (m_possibleOrders != nullptr) {
        m_possibleOrders->clearSelection();
        clearPreviews();
        m_hexOrders.clear();
    }
    if (m_ringA) {
        m_ringA->hide();
        m_ringB->hide();
    }
    hideOutcomeMarkers();
    m_formationButton->refresh(-1);
    m_selectedUnitInfo->setSelectedEntity(0xFFFFFFFFu);
    if (m_selectedUnitPanel)
        m_selectedUnitPanel->setSelectedEntity(0xFFFFFFFFu);
    if (m_moveArrows)
        m_moveArrows->hide();
    m_offMapButton->refresh(entity);
    highlightReadyUnits(entity);
    if (m_weaponButtons)
        m_weaponButtons->refresh(-1);
    if (m_leaderButtons)
        m_leaderButtons->refresh(-1);
    if (m_cargoButtons)
        m_cargoButtons->refresh(-1);
    if (m_loadButton)
        m_loadButton->refresh(-1);
    if (m_joinButtons)
        m_joinButtons->refresh(-1);
    if (m_rallyButton)
        m_rallyButton->refresh(-1);
    if (m_forceMarchButton)
        m_forceMarchButton->refresh(-1);
    m_rangeHexes.clear();
    showOutlines(m_rangeHexes);
    m_s.facing.beginFacingDrag(-1);
    if (m_spaceStats)
        m_spaceStats->refresh(0xFFFFFFFFu, 0, nullptr, false);
    m_terrainView->update(0xFFFFFFFFu);
    m_s.facing.refreshTurnButtons();
    if (wincontrollers::MapOverlayController* overlay = mapOverlay(); overlay != nullptr && overlay->isVariant()) {
        if (ax::Node* back = menuui::findChildByName(overlay->getRootNode(), "panelBack"))
            back->setVisible(false);
    }
    if (m_miniWeapons)
        m_miniWeapons->setVisible(false);
    if (m_fullWeapons)
        m_fullWeapons->update(0xFFFFFFFFu);
    if (m_unitPanel)
        m_unitPanel->setEntity(0xFFFFFFFFu);
    if (m_attackHexButton)
        m_attackHexButton->refresh(-1);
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
        if (m_moveArrows)
            m_moveArrows->hide();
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
        if (m_moveArrows && !path.empty()) {
            try {
                m_moveArrows->showPath(path, targets);
            } catch (const std::exception& error) {
                logger_log(LOGGER_ERROR, "InGameUI: %s", error.what());
            }
        }
    }
    if (const staticmodel::Hex* at = m_s.combat.positions.getHex(target)) {
        m_previewTargets.emplace(at->index(), recordFor(order));
        showHexOrders(m_previewTargets, {});
    }
    showOutlines({});
    if (m_combatAnalysis)
        m_s.camera.setExtentX(m_combatAnalysis->leftExtent(), m_combatAnalysis->rightExtent());
}

void InGameUI::highlightReadyUnits(int32_t leftOut)
{
    if (!m_hexHighlight || !m_joinHighlight)
        return;
    std::set<uint32_t> ready;
    if (m_possibleOrders != nullptr)
        m_possibleOrders->collectActiveUnits(ready, false, false);
    if (leftOut >= 0)
        ready.erase(static_cast<uint32_t>(leftOut));
    std::set<int32_t> hexes;
    std::set<uint32_t> marked;
    for (uint32_t id : ready) {
        const auto* link = m_s.entities.getComponent<components::ParentLinkComponent>(id);
        if (link != nullptr && link->parent != state::kNoEntity)
            continue;
        std::set<int32_t> occupied;
        if (m_s.combat.positions.getOccupiedHexes(id, occupied) && !occupied.empty())
            hexes.insert(occupied.begin(), occupied.end());
        else
            marked.insert(id);
    }
    m_hexHighlight->showHexes(hexes);
    m_joinHighlight->show(marked, false);
}

void InGameUI::highlightFacingHexes(ax::Vec2 direction)
{
    if (m_possibleOrders == nullptr || m_world == nullptr || !m_hexHighlight)
        return;
    const int32_t selected = selectedEntity();
    std::set<int32_t> front;
    std::set<int32_t> flank;
    std::set<int32_t> rear;
    const auto* position = selected >= 0 ? m_s.entities.getComponent<components::PositionComponent>(
                                               static_cast<uint32_t>(selected))
                                         : nullptr;
    const float length = direction.length();
    if (position != nullptr && length > 0.0f) {
        const bool wide = spanning(m_s.entities, static_cast<uint32_t>(selected));
        const ax::Vec2 facing = direction / length;
        const ax::Vec2 centre(position->position.x, position->position.y);
        const staticmodel::Hex* origin = m_world->hexAtPoint(centre);
        const ax::Vec2 ahead = centre + facing * 0.05f;
        const ax::Vec2 behind = centre - facing * 0.05f;
        const auto angleTo = [&facing](ax::Vec2 from, ax::Vec2 to) {
            const ax::Vec2 d = to - from;
            const float len = d.length();
            if (len <= 0.0f)
                return 0.0f;
            return std::acos(std::clamp((d.x * facing.x + d.y * facing.y) / len, -1.0f, 1.0f));
        };
        for (int32_t i = 0; origin != nullptr && i < m_world->hexCount(); ++i) {
            const staticmodel::Hex* hex = m_world->hexAt(i);
            const int distance = origin->distanceTo(*hex);
            if (distance > 12 || (wide && distance < 2))
                continue;
            if (angleTo(ahead, hex->centre()) <= static_cast<float>(M_PI) / 3.0f)
                front.insert(i);
            else if (angleTo(behind, hex->centre()) <= 2.0f * static_cast<float>(M_PI) / 3.0f)
                flank.insert(i);
            else
                rear.insert(i);
        }
    }
    m_hexHighlight->showFacingSectors(front, flank, rear);
    showOutlines({});
    if (m_ringA) {
        m_ringA->hide();
        m_ringB->hide();
    }
}

void InGameUI::clearFacingHexes()
{
    if (m_hexHighlight)
        m_hexHighlight->showFacingSectors({}, {}, {});
}

} // namespace gameui
