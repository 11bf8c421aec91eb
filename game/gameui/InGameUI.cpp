// The battle screen's coordinator.
//
// Sections: construction and events; per battle; the frame and the window; selection.
#include "gameui/InGameUI.h"

#include "art/MapLayout.h"
#include "components/PositionComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "gameui/hud/ActionPointsView.h"
#include "gameui/BattleCommands.h"
#include "gameui/input/CameraHandler.h"
#include "gameui/hud/CargoButtons.h"
#include "gameui/combat/CombatAnalysis.h"
#include "gameui/hud/CombatPanes.h"
#include "gameui/panels/DeploymentView.h"
#include "gameui/hud/EventLogView.h"
#include "gameui/overlays/FacingView.h"
#include "gameui/hud/FormationButtons.h"
#include "gameui/panels/FullWeaponsView.h"
#include "gameui/hud/HudButtons.h"
#include "gameui/hud/HudLabels.h"
#include "gameui/common/HudSupport.h"
#include "gameui/selection/MapTaps.h"
#include "gameui/panels/MiniWeaponsView.h"
#include "gameui/hud/ObserverLabel.h"
#include "gameui/panels/ModernUnitPanel.h"
#include "gameui/overlays/RadarDot.h"
#include "gameui/panels/ScenarioInfoPanel.h"
#include "gameui/panels/SelectedUnitPanel.h"
#include "gameui/hud/SelectionOrders.h"
#include "gameui/TurnFlow.h"
#include "gameui/hud/UnitButtonGroup.h"
#include "gameui/hud/UnitPanels.h"
#include "components/ParentLinkComponent.h"
#include "gameui/overlays/StackMarkers.h"
#include "gameui/selection/UnitSelection.h"
#include "gameui/panels/WeaponButtons.h"
#include "menuui/MessageWindows.h"
#include "wincontrollers/MapOverlayController.h"
#include "menuui/UILookup.h"
#include "menuui/WindowManager.h"
#include "orders/PossibleOrders.h"
#include "scripting/EventManager.h"
#include "scripting/Timer.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexMetrics.h"
#include "staticmodel/World.h"
#include "staticmodel/Mod.h"
#include "core/session/PlayerManager.h"
#include "systems/OffMapEntitySystem.h"
#include "systems/PresentationSystems.h"
#include "systems/ReplaySystem.h"
#include "utils/MessageCatalogue.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

#include "base/Director.h"
#include "base/Node.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace gameui {

using orders::OrderType;

// ================================================================================================
// Construction and events
// ================================================================================================

InGameUI::InGameUI(const InGameUIServices& services)
    : m_services(services),
      m_queries(m_services.combat, &m_services.offMap, &m_services.moves),
      // Each part is handed the services it uses.
      m_labels(std::make_unique<HudLabels>(HudLabelsServices{.combat = m_services.combat, .players = m_services.players,
          .replay = m_services.replay, .commands = m_services.commands, .events = m_services.events, .windows = m_services.windows,
          .hudFrames = m_services.hudFrames}, m_pulse)),
      m_buttons(std::make_unique<HudButtons>(HudButtonsServices{.combat = m_services.combat, .commands = m_services.commands,
          .events = m_services.events, .config = m_services.config, .windows = m_services.windows, .mapFrames = m_services.mapFrames,
          .hudFrames = m_services.hudFrames}, m_pulse, m_signals)),
      m_panes(std::make_unique<CombatPanes>(CombatPanesServices{.combat = m_services.combat, .config = m_services.config,
          .camera = m_services.camera, .hudFrames = m_services.hudFrames, .rangedAnalysis = m_services.rangedAnalysis,
          .closeAnalysis = m_services.closeAnalysis})),
      m_column(std::make_unique<SideColumn>(SideColumnServices{.combat = m_services.combat, .config = m_services.config,
          .mapFrames = m_services.mapFrames, .blueprintHelp = m_services.blueprintHelp, .eventLog = m_services.eventLog,
          .deployment = m_services.deployment, .worldRepresentation = m_services.worldRepresentation,
          .players = m_services.players})),
      m_panels(std::make_unique<UnitPanels>(UnitPanelsServices{.combat = m_services.combat, .commands = m_services.commands,
          .hudFrames = m_services.hudFrames, .facing = m_services.facing, .actionPoints = m_services.actionPoints,
          .helpImages = m_services.helpImages, .limitedInformation = m_services.limitedInformation,
          .worldRepresentation = m_services.worldRepresentation}, m_signals)),
      m_hud(m_services.windows, HudParts::Pieces{*m_labels, *m_buttons, *m_panes, *m_column, *m_panels},
          HudSelectionServices{.combat = m_services.combat, .players = m_services.players}, m_requests),
      m_overlayParts{*this, m_services.eventLog, m_hud},
      m_facingLink([this](HudSignals* signals) { m_services.facing.setSignals(signals); }, m_signals),
      m_deploymentLink([this](HudSignals* signals) { m_services.deployment.setSignals(signals); }, m_signals),
      // The camera's moves place the combat analysis's views over their units.
      m_viewMovedLink([this](std::function<void()> moved) { m_services.camera.setViewMoved(std::move(moved)); }, [this] {
          // Null while no controls are bound or the layout has no analysis, so a camera move at
          // such a time does nothing.
          if (CombatAnalysis* analysis = combatAnalysis())
              analysis->positionViews();
      })
{
    m_pulse.reset();
    // The handlers capture only `this` and look up the turn flow, the battle and the selection
    // when they run. Those are made further down, so no event may be raised before the constructor
    // ends.
    subscribe();
    // A node from `create` is autoreleased; adding it to layer 0 retains it past this frame. It
    // comes before the display and the stack markers because both are handed a reference to it.
    m_overlayNode = ax::Node::create();
    m_services.layers[0]->addChild(m_overlayNode);
    m_display = std::make_unique<SelectionDisplay>(SelectionDisplayServices{.combat = m_services.combat,
        .players = m_services.players, .offMap = m_services.offMap, .camera = m_services.camera, .shaders = m_services.shaders,
        .mapFrames = m_services.mapFrames, .animations = m_services.animations, .layers = m_services.layers},
        *m_overlayNode, m_pulse);
    {
        // A counter is about this share of a hex.
        const std::array<int32_t, 2> hex = m_services.mod.getHexSize();
        // With a hex of 100 by 80 the marker is given a size of 56 by 33.6.
        m_stackMarkers = std::make_unique<StackMarkers>(*m_overlayNode,
            ax::Size(static_cast<float>(hex[0]) * 0.56f, static_cast<float>(hex[1]) * 0.42f),
            m_services.mod.getHitPointsFont(), static_cast<float>(m_services.mod.getHitPointsFontSize()));
    }
    m_radarDot = std::make_unique<RadarDot>(m_services.entities, m_services.mapFrames, *m_services.layers[5], m_services.mod, m_services.animations);
    // From here on each part takes references to parts made before it: the battle scope to the
    // display and the radar dot, the preview to the display, the selection to the battle and the
    // preview, the turn flow to all but the dot and the display. None can move above a part it
    // dereferences.
    m_battle = std::make_unique<BattleScope>(BattleScopeServices{.entities = m_services.entities, .players = m_services.players,
        .camera = m_services.camera, .facing = m_services.facing, .deployment = m_services.deployment, .plan = m_services.plan,
        .helpImages = m_services.helpImages, .stacks = m_services.stacks, .offMap = m_services.offMap,
        .followUp = {.combat = m_services.combat, .replay = m_services.replay, .log = m_services.log}},
        m_hud, *m_display, *m_radarDot, m_queries);
    m_preview = std::make_unique<OrderPreview>(m_hud, m_requests, m_queries, *m_display);
    m_selection = std::make_unique<UnitSelection>(SelectionRoles{.battle = *m_battle, .hud = m_hud,
        .requests = m_requests, .plan = m_services.plan, .drawing = *m_display}, m_queries, *m_preview, m_services.events);
    // The battle scope is made before the selection, so it can't be handed one; it tells of a new
    // turn through this listener instead.
    m_battle->turnBegan.listen([this](bool keepSelection) { m_selection->turnBegan(keepSelection); });
    // The sound service may be null. `m_silence` then takes its place, so the turn flow can hold a
    // plain reference.
    m_turns = std::make_unique<TurnFlow>(
        TurnFlowServices{.commands = m_services.commands, .timer = m_services.timer, .queries = m_queries,
            .players = m_services.players, .replay = m_services.replay, .launch = m_services.launch,
            .preview = *m_preview},
        TurnRoles{.battle = *m_battle,
            .sounds = m_services.sounds != nullptr ? *m_services.sounds : m_silence,
            .windows = m_windows.requests(), .hud = m_hud, .requests = m_requests, .actionPoints = m_services.actionPoints},
        *m_selection, m_pulse);
    // The buttons and unit panels were given `m_signals` in the initialiser list, before there was
    // a selection or a turn flow to call. Their signals are joined to both here, once these exist.
    m_signals.unitPicked.listen([this](int32_t entity) { m_selection->selectEntity(entity, SelectMode::Fresh); });
    m_signals.unitDone.listen([this](int32_t entity) { m_selection->clearSelection(entity); });
    m_signals.turnEnding.listen([this] { m_turns->prepareEndTurn(); });
    // A drag can be reported while no battle is loaded; without orders or a world there is nothing
    // to draw sectors from, and the drag is ignored.
    m_signals.facingDragged.listen([this](ax::Vec2 direction) {
        if (possibleOrders() != nullptr && world() != nullptr)
            m_display->showFacingSectors(selectedEntity(), direction);
    });
    m_signals.facingDragEnded.listen([this] { m_display->clearFacingSectors(); });
    m_taps = std::make_unique<MapTaps>(MapTapRoles{.map = m_queries, .battle = *m_battle, .settings = m_services.config,
        .facing = m_services.facing, .plan = m_services.plan, .hud = m_hud, .requests = m_requests, .notifications = m_hud.notifications(),
        .drawing = *m_display},
        m_queries, *m_preview, *m_selection);
    // Made last, as the commands act on the selection, the preview, the battle and the display,
    // all by reference. The destructor drops them first among the parts for the same reason.
    m_commands = std::make_unique<BattleCommands>(m_services.commands,
        BattleCommandParts{.selection = *m_selection, .preview = *m_preview, .battle = *m_battle,
            .camera = m_services.camera, .drawing = *m_display, .facing = m_services.facing,
            .deployment = m_services.deployment, .settings = m_services.config, .notifications = m_hud.notifications(),
            .hud = m_hud, .requests = m_requests, .players = m_services.players, .eventLog = m_services.eventLog, .gameLog = m_services.log,
            .events = m_services.events, .windows = m_windows.requests()},
        m_queries);
    // In a Modern mod each new battle screen starts with the combat analysis off, whatever the
    // config held. The value is written into the shared config, so it replaces the earlier choice
    // and does not merely hide it.
    if (m_services.mod.getEra() == staticmodel::Era::Modern)
        m_services.config.setBool(kAnalysisSetting, false);
}

// Takes things down in steps: first the events and timers that could call back into this object,
// then the pointers lent to views that live on, then the commands, and the HUD's bound parts last.
// The remaining members are destroyed after that, in reverse order of declaration.
InGameUI::~InGameUI()
{
    // Goes through all event types and not just those named in `subscribe()`, so a subscription
    // added there needs no matching entry here.
    for (int event = 0; event < static_cast<int>(scripting::kEventTypeCount); ++event)
        m_services.events.unsubscribe(static_cast<scripting::EventTypeId>(event), this);
    // The spawn timer's callback captures `this`; it was registered with this object as owner, so
    // one still waiting is cancelled here.
    m_services.timer.cancelOwner(this);
    // The plan view outlives this object and must not reach the outline and ring it was lent.
    m_services.plan.setHexHighlight(nullptr, nullptr);
    m_services.plan.setPossibleOrders(nullptr);
    // The deployment view and the event log outlive this object.
    m_services.deployment.unbind();
    m_services.deployment.setHighlight(nullptr);
    m_services.deployment.setPossibleOrders(nullptr);
    // The commands hold references to the selection, the preview, the battle and the HUD, so they
    // go while those still stand.
    m_commands.reset();
    m_hud.unbind();
}

// Each subscription names `this` as its owner, which is the key the destructor unsubscribes by.
// The handlers for fog and for lost units do nothing while there are no local orders, as between
// battles.
void InGameUI::subscribe()
{
    using E = scripting::EventTypeId;
    scripting::EventManager& events = m_services.events;
    events.subscribe(E::ActionStarted, this, [this] { m_services.facing.hideControls(); });
    events.subscribe(E::ActionCompleted, this, [this] { m_turns->actionCompleted(); });
    events.subscribe(E::StartTurn, this, [this] { m_battle->beginTurn(); });
    events.subscribe(E::StartGame, this, [this] {
        m_hud.enableEndTurn();
        m_battle->beginTurn();
    });
    events.subscribe(E::GameOver, this, [this] { m_turns->gameOver(); });
    // Only marks the fog as stale; `update()` redraws it, so many changes within one frame cost
    // one redraw. Changes to another side's view are ignored, since the map shows the local
    // side's.
    events.subscribe(E::FogOfWarChange, this, [this](uint32_t side) {
        if (possibleOrders() != nullptr && side == possibleOrders()->side())
            m_fogDirty = true;
    });
    // The radar dot hears of each destroyed entity during a battle, selected or not. The id is
    // compared as a signed number because the selection uses a negative value for none.
    events.subscribe(E::EntityDestroyed, this, [this](uint32_t entity, uint32_t) {
        if (possibleOrders() == nullptr)
            return;
        if (static_cast<int32_t>(entity) == selectedEntity())
            clearSelection(-1);
        m_radarDot->entityRemoved(entity);
    });
    // Looks at whether the selected unit still exists instead of comparing ids, so the selection
    // is also dropped when that unit went together with the one reported.
    events.subscribe(E::EntityRemoved, this, [this](uint32_t) {
        const int32_t selected = selectedEntity();
        if (possibleOrders() != nullptr && selected != kNoSelection && !m_services.entities.exists(static_cast<uint32_t>(selected)))
            clearSelection(-1);
    });
    // Once this has cleared the selection, the handler of `EntityDestroyed` no longer finds the
    // unit selected and does not clear a second time.
    events.subscribe(E::EntityWillBeDestroyed, this, [this](uint32_t entity, uint32_t) {
        if (possibleOrders() != nullptr && static_cast<int32_t>(entity) == selectedEntity())
            clearSelection(-1);
    });
    // Both ids are ignored: a join or unjoin drops the selection even when the selected unit took
    // no part in it.
    events.subscribe(E::Join, this, [this](uint32_t, uint32_t) { clearSelection(-1); });
    events.subscribe(E::Unjoin, this, [this](uint32_t, uint32_t) { clearSelection(-1); });
    events.subscribe(E::EntitySpawned, this, [this](uint32_t, uint32_t) {
        // A burst of spawns in one frame refreshes the label once, on the next frame.
        if (m_spawnTimer != -1)
            m_services.timer.cancel(m_spawnTimer);
        // Each spawn replaces the waiting timer, so only the last of a burst runs. The callback
        // sets the id back to -1 first, which marks that none is waiting; otherwise the next spawn
        // would cancel a timer that has already run.
        m_spawnTimer = m_services.timer.addFrameTimer(1, [this] {
            m_spawnTimer = -1;
            m_hud.refreshObserverLabel();
        }, this);
    });
}

// ================================================================================================
// Per battle
// ================================================================================================

void InGameUI::addRequiredResources(std::set<std::string>& names)
{
    // The names go into a set, so parts that ask for the same sheet add it once. What follows asks
    // by era and by the mod's rules, so that sheets a mod has no use for are not requested.
    m_hud.addRequiredResources(names);
    m_display->addRequiredResources(names);
    CombatAnalysisToggle::addRequiredResources(names);
    const staticmodel::Era era = m_services.mod.getEra();
    if (era == staticmodel::Era::Space || era == staticmodel::Era::Modern)
        m_radarDot->addRequiredResources(names);
    if (m_services.mod.usesActionPoints())
        SelectedUnitPanel::addRequiredResources(names);
    if (m_services.mod.usesDeployment())
        m_services.deployment.addRequiredResources(names);
    const std::string& sheet = m_services.mod.getOverlayButtonsTexture();
    // The texture's name serves as both folder and file: "buttons" would give
    // "buttons/buttons.plist".
    names.insert(sheet + "/" + sheet + ".plist");
    m_services.facing.addRequiredResources(names);
}

void InGameUI::scenarioLoaded(const staticmodel::World& world) { m_battle->load(world); }

void InGameUI::stateReloaded()
{
    // The reload comes first, since the points are to be read from the side it brings in.
    m_battle->reload();
    // The loaded side's points, not those of the battle shown before.
    m_services.actionPoints.refresh();
}

void InGameUI::scenarioClosed()
{
    m_turns->cancelObjectives();
    m_battle->close();
    m_selection->offers().reset();
}

// Runs each time the window's controls are built. The order counts: the buttons are bound, the
// battle is lent to the new parts, the selection is emptied, and only then are the panels bound.
void InGameUI::bindControls()
{
    // The homes are keyed by panel pointers from the earlier binding, and a new panel may get an
    // old one's address. They are cleared ahead of the early return, so none stay behind when the
    // window has no controller.
    m_weaponsPanelHomes.clear();
    m_unitButtonsPlace = {};
    wincontrollers::MapOverlayController* overlay = m_hud.overlay();
    if (overlay == nullptr)
        return;
    // This drops any earlier binding before it builds the new parts, so whatever is to reach those
    // parts has to come after it.
    m_hud.bindButtons(*overlay, world(), m_battle->localOrders(), m_display->hexHighlight());
    // An earlier unbinding took the battle from the parts that hold controls: they take it back.
    m_battle->lend();
    // Brings the new buttons into their state without a selected unit. The unit and weapons panels
    // do not exist until `bindPanels`, so nothing may be selected before then.
    clearSelection(-1);
    m_services.deployment.bind(menuui::findChildListView(overlay->getRootNode(), "deploymentList"), overlay->getRootNode());
    m_turns->showObjectivesAtStart();
    // Comes last, and also places the side column.
    m_hud.bindPanels(*overlay, world());
}

void InGameUI::turnEndedExternally(bool gameOver) { m_turns->turnEndedExternally(gameOver); }

// ================================================================================================
// The frame and the window
// ================================================================================================

void InGameUI::update(float dt)
{
    // The flag stays set until there are orders, a fog overlay and a visibility list, so a change
    // that arrives too early is drawn later instead of being lost.
    if (m_fogDirty && possibleOrders() != nullptr && m_display->fog() != nullptr) {
        if (const std::vector<bool>* visible = m_battle->localVisibility()) {
            m_display->showVisibility(*visible);
            m_fogDirty = false;
        }
    }
    // Advanced once, ahead of the parts that read the pulse, so that all of them show the same
    // phase within a frame.
    m_pulse.advance(dt);
    m_hud.notifications().update(dt);
    m_hud.update(m_pulse);
    // The camera settles before the unit's buttons are placed, because their place is worked out
    // from map points turned into screen points.
    m_services.camera.update();
    m_radarDot->update(dt);
    m_display->update(dt);
    m_taps->followSelection();
    placeUnitButtons();
    nameMenuButton();
    // May shift the weapons panels sideways, so it runs before the panels are measured. The
    // measured share is in turn used by `showDeployingUnits()`, which has to follow both.
    keepWeaponsPanelsClear();
    measureCoveredSides();
    showDeployingUnits();
    markStacks();
}

// Called every frame, but moves the camera once when the deployment panel appears and once after
// it has gone. `m_deploymentShown` records that the first move was made, `m_showAfterDeployment`
// that the second is still owed.
void InGameUI::showDeployingUnits()
{
    const staticmodel::World* map = world();
    // Frame by frame: the panel closes in frame 10, which only sets the owed move; frame 11 finds
    // `m_deploymentShown` false and the move owed, and makes it with the sides as measured in that
    // frame.
    if (!m_services.deployment.isPanelVisible()) {
        // The deployment over, the battle's panels stand on the other side: the next frame, once
        // they are measured, the units a person sees come out from under them.
        if (m_deploymentShown)
            m_showAfterDeployment = true;
        else if (m_showAfterDeployment && map != nullptr && possibleOrders() != nullptr) {
            // Until there is a map and a local side the flag stays set and the move waits;
            // clearing it here keeps the move from being made again on the next frame.
            m_showAfterDeployment = false;
            // The side's own units first where not all fit between the panels.
            std::vector<ax::Vec2> units = seenUnitPoints(*map, false);
            // Enemies in sight are shown too as long as the whole spread fits; otherwise the list
            // is gathered again with the local side's units alone.
            if (!fitsBetweenPanels(units))
                units = seenUnitPoints(*map, true);
            m_services.camera.showPoints(units);
        }
        m_deploymentShown = false;
        return;
    }
    // If the panel comes back before the owed move was made, that move is dropped, as the view is
    // about to be set for the panel instead.
    m_showAfterDeployment = false;
    // Without a map or orders `m_deploymentShown` stays false, so the move is tried again on the
    // next frame.
    if (m_deploymentShown || map == nullptr || possibleOrders() == nullptr)
        return;
    m_deploymentShown = true;
    // The deployment panel covers the view's side: the side's units on the map come out from under it.
    m_services.camera.showPoints(seenUnitPoints(*map, true));
}

// Compares widths only, because the share taken off is that of the panels down the left and right
// sides. Height plays no part.
bool InGameUI::fitsBetweenPanels(const std::vector<ax::Vec2>& points) const
{
    // For an empty list `minmax_element` returns the end iterator, which must not be dereferenced
    // below.
    if (points.empty())
        return true;
    const auto [low, high] = std::minmax_element(
        points.begin(), points.end(), [](const ax::Vec2& a, const ax::Vec2& b) { return a.x < b.x; });
    // A hex's width more: half a counter beyond each end's centre, and a margin.
    const float across = high->x - low->x + staticmodel::kHexWidth;
    // With a view 1000 map units wide and a covered share of 0.25, 750 remain: units whose centres
    // span 600 fit if a hex is at most 150 wide.
    return across <= m_services.camera.viewSizeInMapUnits().x * (1.0f - m_coveredShare);
}

// Gives the centres of units on the map, in map units. The caller must have checked that
// `possibleOrders()` is not null, as the local side is read from it unchecked.
std::vector<ax::Vec2> InGameUI::seenUnitPoints(const staticmodel::World& map, bool ownOnly) const
{
    const uint32_t local = possibleOrders()->side();
    const std::vector<bool>* visible = m_battle->localVisibility();
    std::vector<ax::Vec2> units;
    for (const state::EntityID id : m_services.entities.holdersInIdOrder(components::ComponentType::Selectable)) {
        uint32_t side = 0;
        // Skips entities without a position, without a side, or held off the map, none of which
        // has a place for the camera to show.
        if (m_services.entities.getComponent<components::PositionComponent>(id) == nullptr ||
            !sideOf(m_services.entities, id, side) || m_services.offMap.isOffMapEntity(id))
            continue;
        const ax::Vec3 p = m_services.combat.positions.getPosition(id);
        const staticmodel::Hex* hex = map.hexAtPoint({p.x, p.y});
        if (hex == nullptr)
            continue;
        const auto index = static_cast<size_t>(hex->index());
        // The list is indexed by hex. A missing list, or an index past its end, counts as not
        // seen, so an enemy is left out when in doubt.
        const bool seen = visible != nullptr && index < visible->size() && (*visible)[index];
        // The local side's units are taken even where the fog lies; others need both a seen hex
        // and a caller that asked for more than its own.
        if (side == local || (!ownOnly && seen))
            units.emplace_back(p.x, p.y);
    }
    return units;
}

// The layout's own title is stored from the first read, before anything is written over it, and
// returns when the battle is no longer over. Without a turn counter the battle counts as not over.
void InGameUI::nameMenuButton()
{
    wincontrollers::MapOverlayController* overlay = m_hud.overlay();
    ax::ui::Button* button = overlay != nullptr ? menuui::findChildButton(overlay->getRootNode(), "mainMenuButton") : nullptr;
    if (button == nullptr)
        return;
    // A finished battle's map is looked at from its result, and the button leads back there.
    if (m_menuButtonTitle.empty())
        m_menuButtonTitle = button->getTitleText();
    const components::TurnCounterComponent* turn = turnCounter();
    const bool over = turn != nullptr && turn->stage == components::TurnCounterStage::Over;
    const std::string title = over ? std::string(vdl::utils::translate("Back")) : m_menuButtonTitle;
    // This runs every frame, so the title is written only when it changes.
    if (button->getTitleText() != title)
        button->setTitleText(title);
}

// Moves a weapons panel to the right of the end-deployment button where the two would overlap, and
// back when the button goes. Other code may move the panels as well, so the place they were given
// elsewhere is remembered apart from the place set here.
void InGameUI::keepWeaponsPanelsClear()
{
    const BoundHud* b = m_hud.bound();
    wincontrollers::MapOverlayController* overlay = m_hud.overlay();
    if (b == nullptr || overlay == nullptr)
        return;
    // The weapons panels tell of the selected unit: with none, they go, whatever showed them last.
    if (selectedEntity() == kNoSelection) {
        for (ax::ui::ImageView* panel : {b->miniWeapons ? b->miniWeapons->panel() : nullptr,
                 b->fullWeapons ? b->fullWeapons->panel() : nullptr})
            if (panel != nullptr && panel->isVisible())
                panel->setVisible(false);
        return;
    }
    const ax::Node* end = menuui::findChildByName(overlay->getRootNode(), "endDeploymentButton");
    constexpr float kGap = 8.0f;
    for (ax::ui::ImageView* panel : {b->miniWeapons ? b->miniWeapons->panel() : nullptr,
             b->fullWeapons ? b->fullWeapons->panel() : nullptr}) {
        if (panel == nullptr)
            continue;
        // `home` is where the layout or other code put the panel, `put` the position this method
        // last gave it. On first sight both are the current position.
        PanelHome& place = m_weaponsPanelHomes.try_emplace(panel, PanelHome{panel->getPositionX(), panel->getPositionX()}).first->second;
        // A position other than the one last set here means that something else moved the panel,
        // and that becomes its new home. Without this test the shifted position itself would be
        // taken for the home.
        if (panel->getPositionX() != place.put)
            place.home = panel->getPositionX();
        const float home = place.home;
        float x = home;
        // Both bounding boxes are in the coordinates of the node's parent, so they can be compared
        // only when the parent is the same.
        if (end != nullptr && end->isVisible() && panel->isVisible() && end->getParent() == panel->getParent()) {
            const ax::Rect mine = panel->getBoundingBox();
            // The overlap is tested at the home position, not the current one. A panel already
            // moved aside no longer touches the button, so testing where it stands would send it
            // back and forth on alternate frames.
            const ax::Rect at(home - panel->getAnchorPoint().x * mine.size.width, mine.origin.y, mine.size.width, mine.size.height);
            const ax::Rect theirs = end->getBoundingBox();
            // Edges that merely touch do not count. For a panel 120 wide, anchored at 0.5 with its
            // home at 100, the box is 40 to 160; a button from 120 to 180 overlaps it, and x
            // becomes 180 + 8 + 60 = 248, so the panel starts at 188.
            if (at.getMinX() < theirs.getMaxX() && at.getMaxX() > theirs.getMinX() && at.getMinY() < theirs.getMaxY() &&
                at.getMaxY() > theirs.getMinY())
                x = theirs.getMaxX() + kGap + panel->getAnchorPoint().x * mine.size.width;
        }
        if (panel->getPositionX() != x)
            panel->setPositionX(x);
        // Recorded even when nothing moved, so that the next frame can tell a move made elsewhere
        // from its own.
        place.put = x;
    }
}

// Counts afresh each frame the units a player can see on each hex, and marks the hexes that hold
// two or more.
void InGameUI::markStacks()
{
    const staticmodel::World* map = world();
    std::vector<StackMarkers::Stack> stacks;
    if (map != nullptr && possibleOrders() != nullptr) {
        const std::vector<bool>* visible = m_battle->localVisibility();
        const uint32_t local = possibleOrders()->side();
        std::map<int32_t, int> counts; // hex -> units
        for (const state::EntityID id : m_services.entities.holdersInIdOrder(components::ComponentType::Selectable)) {
            if (m_services.entities.getComponent<components::PositionComponent>(id) == nullptr)
                continue;
            // A unit linked to a parent is left out, so a parent with two linked units counts as
            // one, not three.
            if (const auto* link = m_services.entities.getComponent<components::ParentLinkComponent>(id);
                link != nullptr && link->parent != state::kNoEntity)
                continue;
            const ax::Vec3 p = m_services.combat.positions.getPosition(id);
            const staticmodel::Hex* h = map->hexAtPoint({p.x, p.y});
            if (h == nullptr)
                continue;
            uint32_t side = 0;
            // A unit without a side is treated as not the player's own and must stand on a visible
            // hex to count.
            const bool own = sideOf(m_services.entities, id, side) && side == local;
            const auto index = static_cast<size_t>(h->index());
            // Hidden units must not add to the number, or the marker would give away what the fog
            // covers.
            if (!own && (visible == nullptr || index >= visible->size() || !(*visible)[index]))
                continue;
            ++counts[h->index()];
        }
        // Three counted units give a marker with 3, a single unit none.
        for (const auto& [index, count] : counts)
            if (count >= 2)
                stacks.push_back({art::layerPosition(m_services.mod, map->hexAt(index)->centre()), count});
    }
    // Called with an empty list too, when there is no battle or no stack, so that the markers of
    // an earlier frame are not simply left as they were.
    m_stackMarkers->show(stacks);
}

// Works out which shares of the screen's width the side panels cover. The camera gets left and
// right separately; `m_coveredShare` keeps their sum for `fitsBetweenPanels()`.
void InGameUI::measureCoveredSides()
{
    // The panels down the screen's sides, over the map.
    static constexpr const char* kSidePanels[] = {"panelGeneral", "panelVictoryPoints", "panelEventLog",
        "panelTerrain", "panelBack", "panelMiniWeaponsView", "panelFullWeaponsView", "panelDeployment"};
    wincontrollers::MapOverlayController* overlay = m_hud.overlay();
    const ax::Size visible = ax::Director::getInstance()->getVisibleSize();
    // Without the window nothing is covered, and a width of zero could not be divided by; the
    // zeros also wipe the values of an earlier frame.
    if (overlay == nullptr || visible.width <= 0.0f) {
        m_services.camera.setCoveredSides(0.0f, 0.0f);
        m_coveredShare = 0.0f;
        return;
    }
    float left = 0.0f, right = 0.0f;
    for (const char* name : kSidePanels) {
        const ax::Node* panel = menuui::findChildByName(overlay->getRootNode(), name);
        if (panel == nullptr || panel->getParent() == nullptr)
            continue;
        bool shown = true;
        // `isVisible()` tells only of a node's own flag, so a panel inside a hidden parent would
        // pass for shown. The walk up to the root stops at the first hidden node.
        for (const ax::Node* n = panel; n != nullptr && shown; n = n->getParent())
            shown = n->isVisible();
        if (!shown)
            continue;
        const ax::Rect box = panel->getBoundingBox();
        // The bounding box is in the parent's coordinates, so its corners are converted through
        // the parent and not through the panel.
        const float minX = panel->getParent()->convertToWorldSpace(box.origin).x;
        const float maxX = panel->getParent()->convertToWorldSpace({box.getMaxX(), box.getMaxY()}).x;
        // A panel counts for a side only if it lies wholly in that half; one that crosses the
        // middle counts for neither. On each side the panel that reaches furthest in decides.
        if (maxX <= visible.width * 0.5f)
            left = std::max(left, maxX);
        else if (minX >= visible.width * 0.5f)
            right = std::max(right, visible.width - minX);
    }
    // On a screen 1000 wide, a left panel ending at 200 and a right one starting at 850 give 0.2
    // and 0.15, and a covered share of 0.35.
    m_services.camera.setCoveredSides(left / visible.width, right / visible.width);
    m_coveredShare = (left + right) / visible.width;
}

// Places the button group by the selected unit, clear of the hexes it can act on and of other
// units. This is asked every frame, so the inputs are gathered into one record first and the
// costly part is skipped while it equals the last.
void InGameUI::placeUnitButtons()
{
    const BoundHud* bound = m_hud.bound();
    const staticmodel::World* map = world();
    const int32_t entity = selectedEntity();
    // The record is emptied, so the next selection is placed afresh even if it is the same unit at
    // the same spot.
    if (bound == nullptr || !bound->unitButtonGroup || map == nullptr || entity == kNoSelection) {
        m_unitButtonsPlace = {};
        return;
    }
    UnitButtonGroup& group = *bound->unitButtonGroup;
    const std::array<int32_t, 2> hexSize = m_services.mod.getHexSize();
    // The hex's size on the screen changes with the zoom; as part of the record it makes a zoom
    // place the buttons again.
    const ax::Vec2 hex = m_services.camera.mapSizeToScreen({static_cast<float>(hexSize[0]), static_cast<float>(hexSize[1])});
    const auto screenOf = [this](ax::Vec2 mapPoint) {
        return m_services.camera.mapToScreen(art::layerPosition(m_services.mod, mapPoint));
    };
    const auto boxAt = [&hex](ax::Vec2 centre) {
        return ax::Rect(centre.x - hex.x * 0.5f, centre.y - hex.y * 0.5f, hex.x, hex.y);
    };
    const ax::Vec3 at = m_services.combat.positions.getPosition(static_cast<uint32_t>(entity));
    // Everything the placement depends on from the unit and the group, with the box the group
    // holds now. The orders' value starts at 0 and is folded in below.
    UnitButtonsPlace place{entity, screenOf({at.x, at.y}), hex, group.shownMask(), 0, group.surroundings(), group.shownBox()};
    // Folds the order hexes into one number: hexes 5 and 7 give 5, then 5 * 31 + 7 = 162. The
    // arithmetic is unsigned, so it wraps without harm, and only the hexes count, not what each
    // order does.
    for (const auto& [hexIndex, order] : hexOrders())
        place.orders = place.orders * 31u + static_cast<uint32_t>(hexIndex);
    // With no button shown it returns without storing the record, so the group is placed as soon
    // as one appears.
    if (place == m_unitButtonsPlace || place.shown == 0)
        return;

    std::vector<ax::Rect> acted;
    // One hex can hold several orders. `upper_bound` jumps past all entries of the current hex, so
    // orders on hexes 4, 4 and 9 give two boxes.
    for (auto it = hexOrders().begin(); it != hexOrders().end(); it = hexOrders().upper_bound(it->first))
        if (const staticmodel::Hex* h = map->hexAt(it->first))
            acted.push_back(boxAt(screenOf(h->centre())));
    // The other units a person sees: their own, and the enemy's outside the fog.
    std::vector<ax::Rect> others;
    uint32_t side = 0;
    const bool sided = sideOf(m_services.entities, entity, side);
    const std::vector<bool>* visible = m_battle->localVisibility();
    for (const state::EntityID id : m_services.entities.holdersInIdOrder(components::ComponentType::Selectable)) {
        if (id == static_cast<uint32_t>(entity) || m_services.entities.getComponent<components::PositionComponent>(id) == nullptr)
            continue;
        uint32_t otherSide = 0;
        const ax::Vec3 p = m_services.combat.positions.getPosition(id);
        // Units of the same side are always avoided, others only on a visible hex. If hidden units
        // were included, the buttons would step aside for something the player cannot see.
        if (!(sided && sideOf(m_services.entities, id, otherSide) && otherSide == side)) {
            const staticmodel::Hex* h = map->hexAtPoint({p.x, p.y});
            if (h == nullptr || visible == nullptr || static_cast<size_t>(h->index()) >= visible->size() ||
                !(*visible)[static_cast<size_t>(h->index())])
                continue;
        }
        others.push_back(boxAt(screenOf({p.x, p.y})));
    }
    const ax::Vec2 low = screenOf(map->grid().minCorner());
    const ax::Vec2 high = screenOf(map->grid().maxCorner());
    // Either axis may run the other way on the screen than on the map, so the origin is the
    // smaller of the two corners and the size is taken without its sign.
    const ax::Rect mapBox(std::min(low.x, high.x), std::min(low.y, high.y), std::fabs(high.x - low.x), std::fabs(high.y - low.y));
    group.place(boxAt(place.unit), acted, others, mapBox);
    // Read again after the group has moved. With the box from before the move, the next frame's
    // record would differ and the group would be placed once more.
    place.placed = group.shownBox();
    m_unitButtonsPlace = place;
}

MapTaps& InGameUI::taps() { return *m_taps; }

// The pointer comes in layer coordinates and is turned into a map point before the facing view
// gets it.
void InGameUI::mouseHover(ax::Vec2 layerPoint)
{
    m_services.facing.dragTo(art::mapPosition(m_services.mod, layerPoint));
}

void InGameUI::controlTextChanged(ax::ui::Text* label, float, float newHeight)
{
    BoundHud* b = m_hud.bound();
    if (b == nullptr || !b->unitPanel)
        return;
    // The panel is fitted to the name first, because the bottom edge read next depends on its
    // height.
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
    // Only the victory points panel matters here: when it appears or goes, the scenario panel's
    // bottom edge moves, and the log and the terrain view below have to follow.
    if (b != nullptr && b->scenarioInfo && b->scenarioInfo->isVictoryPointsPanel(node))
        m_hud.placeSidePanels(b->scenarioInfo->getBottomEdge());
}

void InGameUI::showMessageThenRun(const std::string& text, const std::string& command)
{
    wincontrollers::MessageController::showMessageThenRun(m_services.windows, text, command);
}

// ---- The parts, for the commands and tests ----

const NotificationView& InGameUI::notifications() const { return m_hud.notifications(); }

// The observer label itself serves as the replay status, so there is no second copy of that state
// to keep in step.
systems::ReplayStatus& InGameUI::replayStatus() const { return m_labels->observerLabel(); }

const HexHighlight* InGameUI::hexHighlight() const { return m_display->hexHighlight(); }
const JoinHighlight* InGameUI::joinHighlight() const { return m_display->joinHighlight(); }
const art::HexOutlineOverlay* InGameUI::outline() const { return m_display->outline(); }
const SelectionRing* InGameUI::ringA() const { return m_display->ringA(); }

// Defines a getter that gives null both when no controls are bound and when the layout lacks the
// part. The bound HUD owns what it returns, so the pointer must not be kept past an unbinding.
#define VANDREL_BOUND_PART(Type, name, member)                                                             \
    Type* InGameUI::name() const                                                                           \
    {                                                                                                      \
        const BoundHud* b = m_hud.bound();                                                                 \
        return b != nullptr ? b->member.get() : nullptr;                                                   \
    }
VANDREL_BOUND_PART(WeaponButtons, weaponButtons, weaponButtons)
VANDREL_BOUND_PART(CombatAnalysis, combatAnalysis, combatAnalysis)
VANDREL_BOUND_PART(const LossesMeterCollection, lossesMeters, lossesMeters)
VANDREL_BOUND_PART(const ScenarioInfoPanel, scenarioInfo, scenarioInfo)
VANDREL_BOUND_PART(const SelectedUnitPanel, selectedUnitPanel, selectedUnitPanel)
#undef VANDREL_BOUND_PART

// ================================================================================================
// Selection
// ================================================================================================

int32_t InGameUI::selectedEntity() const { return m_selection->selectedEntity(); }

void InGameUI::selectEntity(int32_t entity, SelectMode mode) { m_selection->selectEntity(entity, mode); }

// The event handlers above pass -1, as they have no unit to leave out.
void InGameUI::clearSelection(int32_t leftOut) { m_selection->clearSelection(leftOut); }

} // namespace gameui
