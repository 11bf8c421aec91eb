// The battle screen's controller. One instance lives for the whole process: it owns the HUD
// objects nothing else owns (buttons, overlays, the combat analysis), binds them to the controls of
// the window "map-overlay" whenever a battle starts or resumes, turns map taps into selections,
// previews and orders, keeps the HUD in step with the game's events and registers the battle
// screen's script commands. It changes the battle only through the local player's possible
// orders (`orders::PossibleOrders::issueOrder`).
//
// Index of InGameUI.cpp: construction and per-battle set-up; control binding; the frame; the
// commands; map taps; refresh, action completion and end of game; selection and its display.
// Main thread only.
#pragma once

#include "gameui/BattleInputPorts.h"
#include "gameui/CombatServices.h"
#include "gameui/Forward.h"
#include "gameui/HexHighlight.h"
#include "gameui/HudPorts.h"
#include "gameui/NotificationView.h"
#include "gameui/PanelPorts.h"
#include "gameui/PulseValue.h"
#include "gameui/ShootingModifierViews.h"
#include "systems/ReplayServices.h"
#include "wincontrollers/MapOverlayController.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace art {
class HexOutlineOverlay;
}
namespace components {
class TurnCounterComponent;
}
namespace gamerules {
class LimitedInformation;
}
namespace staticmodel {
class BlueprintHelp;
}
namespace staticview {
class WorldRepresentation;
}
namespace core {
class PlayerManager;
}
namespace gamerules {
class EraFactory;
}
namespace logic {
class MoveInfo;
}
namespace menuui {
class WindowManager;
}
namespace net {
class LauncherHandler;
}
namespace replay {
class GameLog;
}
namespace scripting {
class EventManager;
class Timer;
} // namespace scripting
namespace sound {
class SoundPlayer;
}
namespace staticmodel {
struct RangedWeaponSpec;
}
namespace systems {
class OffMapEntitySystem;
class PlanViewSystem;
class ReplaySystem;
} // namespace systems
namespace wincontrollers {
class ObjectivesController;
class UnitInfoController;
class TooltipCollection;
} // namespace wincontrollers

namespace gameui {

class ActionPointsView;
class AttackHexButton;
class AttackOutcomeMarkers;
class CargoButtons;
class CombatAnalysis;
class CombatAnalysisPanel;
class CombatAnalysisToggle;
class DeploymentView;
class EndTurnButton;
class EventLogView;
class FacingView;
class FogOverlay;
class ForceMarchButton;
class FormationButton;
class FullWeaponsView;
class HelpUnitImages;
class JoinButtons;
class JoinHighlight;
class LeaderButtons;
class LoadIntoTransportButton;
class LossesMeterCollection;
class MiniWeaponsView;
class ModernUnitPanel;
class MoveArrows;
class ObjectivesButton;
class ObserverLabel;
class OffScreenArrows;
class RadarDot;
class RallyButton;
class ScenarioInfoPanel;
class SelectOffMapButton;
class SelectedUnitInfo;
class SelectedUnitPanel;
class SelectionRing;
class SideFlags;
class SpaceCloseAnalysis;
class SpaceRangedAnalysis;
class SidePointPanels;
class SpaceStatViews;
class StackManager;
class TerrainView;
class LogicUnitQueries;
class WeaponButtons;

// The long-lived game objects the battle screen works with; every one outlives the in-game UI.
struct InGameUIServices {
    const staticmodel::Mod& mod;
    state::EntityManager& entities;
    // The six map layers: 1 the in-game UI's own overlay node's parent; 2 and 3 the move arrows;
    // 4 the outcome markers; 5 fog and off-screen arrows; 6 selection rings, join highlight, radar.
    std::array<ax::Node*, 6> layers;
    vdl::utils::ShaderManager& shaders;
    scripting::CommandManager& commands;
    scripting::EventManager& events;
    core::PlayerManager& players;
    menuui::WindowManager& windows;
    CameraHandler& camera;
    const CombatServices& combat;
    logic::MoveInfo& moves;
    art::Frames& mapFrames;
    art::Frames& hudFrames;
    core::Config& config;
    scripting::Timer& timer;
    FacingView& facing;
    systems::ReplaySystem& replay;
    art::FrameAnimationManager& animations;
    ActionPointsView& actionPoints;
    StackManager& stacks;
    net::LauncherHandler& launcher;
    systems::OffMapEntitySystem& offMap;
    systems::PlanViewSystem& plan;
    replay::GameLog& log;
    // Made once for the process by the composition; bound and unbound here with each battle.
    EventLogView& eventLog;
    // The Space outcome texts the event log and the combat analysis panel share.
    const SpaceRangedAnalysis& rangedAnalysis;
    const SpaceCloseAnalysis& closeAnalysis;
    DeploymentView& deployment;
    HelpUnitImages& helpImages;
    staticmodel::BlueprintHelp& blueprintHelp;
    const gamerules::LimitedInformation& limitedInformation;
    // The map art of the loaded battle; null outside one.
    std::function<const staticview::WorldRepresentation*()> worldRepresentation;
    // Null: the battle plays silently.
    sound::SoundPlayer* sounds = nullptr;
};

class InGameUI final : public InGameUIInput,
                       public InGameUIHud,
                       public wincontrollers::MapOverlayInput,
                       public systems::ReplayPresenter,
                       public WeaponChoicePort,
                       public UnitInfoPort,
                       public HexHighlightPort {
public:
    // The gap between the panels of the side column (the log under the scenario, the terrain under
    // the log), so that their frames never touch.
    static constexpr float kSidePanelGap = 4.0f;

    // A hex's possible orders, several per hex, in the order they were entered.
    using HexOrderMap = std::multimap<int32_t, std::shared_ptr<orders::PossibleOrder>>;

    // Subscribes to the game's events, registers the battle screen's commands (empty help, this
    // object as owner) and builds the HUD objects that need no layout.
    explicit InGameUI(const InGameUIServices& services);
    ~InGameUI();
    InGameUI(const InGameUI&) = delete;
    InGameUI& operator=(const InGameUI&) = delete;

    // ---- Per battle (the session's calls) ----
    // The art a battle needs: the HUD's sheets.
    void addRequiredResources(std::set<std::string>& names);
    // After a scenario or saved game was built.
    void scenarioLoaded(const staticmodel::World& world);
    // Right after "map-overlay" is shown: finds its controls and builds what needs them.
    void bindControls();
    // After a state written back into the running scenario.
    void stateReloaded();
    void scenarioClosed();
    // A network game's autosave reached the service; `gameOver` when the stage is Over.
    void turnEndedExternally(bool gameOver);

    // ---- InGameUIInput (the input handler) ----
    void mapTouched(ax::Vec2 mapPoint, bool moved, bool mouse, float held) override;
    void update(float dt) override;
    void mouseHover(ax::Vec2 mapPoint) override;
    void clampCameraPosition(ax::Vec2& position, ax::Vec2 viewport) override;
    void cameraMoved(ax::Vec2 position) override;
    float minimumZoom(ax::Vec2 viewport) override;
    void anchoredZoomPosition(ax::Vec2& position, ax::Vec2 viewport, ax::Vec2 anchor) override;

    // ---- InGameUIHud (the HUD buttons) ----
    void selectEntityById(int32_t entity) override { selectEntity(entity, false, false); }
    void clearSelection(int32_t entity) override;
    void prepareEndTurn() override;
    void highlightFacingHexes(ax::Vec2 direction) override;
    void clearFacingHexes() override;

    // ---- MapOverlayInput (the "map-overlay" controller) ----
    bool mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll) override;
    void controlTextChanged(ax::ui::Text* label, float oldHeight, float newHeight) override;
    void controlVisibilityChanged(ax::Node* node) override;
    // The window's controls go with it; the battle goes on until a new one is bound.
    void overlayClosing() override;

    // ---- systems::ReplayPresenter ----
    void refreshStatus() override { refreshObserverLabel(); }
    void showMessageThenRun(const std::string& text, const std::string& command) override;

    // ---- Selection ----
    // Selects the unit and shows its orders; `keepWeapon` keeps the chosen weapon, `afterAction`
    // hides the outcome markers.
    void selectEntity(int32_t entity, bool keepWeapon, bool afterAction);
    // Draws the order the combat analysis (or its text panel) has just started to show.
    void showOrderPreview();
    void highlightReadyUnits(int32_t leftOut);
    void refreshObserverLabel();

    // ---- The information panels' ports ----
    void selectWeaponByName(int32_t entity, const staticmodel::RangedWeaponSpec* weapon) override;
    void selectFirstCloseWeapon() override;
    void showUnitInfo(uint32_t entity) override;
    void highlight(const std::set<int32_t>& hexes) override;

    // ---- Event handlers ----
    void actionCompleted();
    void startTurn();
    void startGame();
    void gameOver();

    // ---- For the composition and tests ----
    orders::PossibleOrders* possibleOrders() const { return m_possibleOrders; }
    int32_t selectedEntity() const;
    // The selected unit when it belongs to the phasing side (or no turn counter exists), else -1.
    int32_t selectedPhasingUnit() const;
    const HexOrderMap& hexOrders() const { return m_hexOrders; }
    const std::map<int32_t, std::shared_ptr<orders::Order>>& chargeChoices() const { return m_chargeChoices; }
    const std::set<int32_t>& rangeHexes() const { return m_rangeHexes; }
    std::shared_ptr<orders::Order> previewedOrder() const;
    int32_t objectivesTimer() const { return m_objectivesTimer; }
    const HexHighlight* hexHighlight() const { return m_hexHighlight.get(); }
    const art::HexOutlineOverlay* outline() const { return m_outline.get(); }
    const MoveArrows* moveArrows() const { return m_moveArrows.get(); }
    const SelectionRing* ringA() const { return m_ringA.get(); }
    WeaponButtons* weaponButtons() const { return m_weaponButtons.get(); }
    EndTurnButton* endTurnButton() const { return m_endTurnButton.get(); }
    CombatAnalysis* combatAnalysis() const { return m_combatAnalysis.get(); }
    CombatAnalysisPanel* combatAnalysisPanel() const { return m_combatPanel.get(); }
    const PulseValue& pulse() const { return m_pulse; }
    const NotificationView& notifications() const { return m_notifications; }
    const LossesMeterCollection* lossesMeters() const { return m_lossesMeters.get(); }
    const ScenarioInfoPanel* scenarioInfo() const { return m_scenarioInfo.get(); }
    const SelectedUnitPanel* selectedUnitPanel() const { return m_selectedUnitPanel.get(); }
    const SelectedUnitInfo& selectedUnitInfo() const { return *m_selectedUnitInfo; }
    const MiniWeaponsView* miniWeapons() const { return m_miniWeapons.get(); }
    const FullWeaponsView* fullWeapons() const { return m_fullWeapons.get(); }
    const TerrainView& terrainView() const { return *m_terrainView; }

private:
    // The end-turn button as the combat analysis moves it.
    struct EndTurnPort final : EndTurnButtonPort {
        explicit EndTurnPort(InGameUI& owner) : owner(owner) {}
        void show(bool onScreen) override;
        InGameUI& owner;
    };

    void registerCommands();
    void subscribe();
    void bindCombatAnalysis(ax::Node* root);
    void buildLazyButtons(ax::Node* root, wincontrollers::TooltipCollection* tooltips);
    // Drops everything bound to the overlay's controls.
    void unbindControls();
    void giveOrdersToButtons();
    // The local player's possible orders into the adapter every button reads (null: none).
    void takePossibleOrders();
    wincontrollers::MapOverlayController* mapOverlay() const;
    components::TurnCounterComponent* turnCounter() const;
    const std::vector<bool>* localVisibility() const;
    void hideOutcomeMarkers();
    void showRing(int32_t entity);
    void showOutlines(const std::set<int32_t>& hexes);
    void showHexOrders(const HexOrderMap& map, const std::set<int32_t>& extra);
    void clearPreviews();
    // The combat analysis, or the text panel of layouts without odds views, shows `order`; false
    // when it refuses or neither exists.
    bool previewOrder(const std::shared_ptr<orders::Order>& order);
    bool hasCombatAnalysis() const { return m_combatAnalysis || m_combatPanel; }
    // The selected unit's record of `order`, or a record of its kind made for it.
    std::shared_ptr<orders::PossibleOrder> recordFor(const std::shared_ptr<orders::Order>& order) const;
    void resetTap(bool issued, bool valid, int32_t entity, const staticmodel::Hex* hex, bool longPress);
    void tapOffMap(ax::Vec2 point);
    void selectOffMapEntityAt(ax::Vec2 point);
    void collectRangeHexes(uint32_t entity, const staticmodel::RangedWeaponSpec* only);
    void collectSightHexes(int32_t hex, std::set<int32_t>& out) const;
    bool issuePlannedAttacks();
    bool continueAttackSequence(uint32_t unit);
    bool keepsSelection(uint32_t unit, const std::set<uint32_t>& ready) const;
    void moveCameraTo(uint32_t unit);
    void scheduleObjectives();
    void showForces(bool friendly);
    // The panels of the selected unit (-1: none).
    void showUnitPanels(int32_t entity);
    void bindPanels(ax::Node* root, wincontrollers::MapOverlayController& overlay,
        wincontrollers::TooltipCollection* tooltips);
    // The event log with its top at `extent` (when above 0), the terrain view under the log.
    void placeSidePanels(float extent);
    void showFullWeapons(bool shown);
    void endDeployment();

    // Commands.
    // Where a notification is kept besides the notification strip.
    enum class NotificationRecord { StripOnly, EventLog, EventLogAndGameLog };
    void notify(const std::string& text, NotificationRecord record);
    void notifySide(uint32_t side, const std::string& text);
    void combatConfirm();
    void combatCancel();
    void cancel();
    void selectNextEntity();
    void selectNextEntitySequential(uint32_t direction);
    void selectWeapon(uint32_t index);
    void rallyUnit();
    void forceMarch();
    void showMainMenu();
    void confirmResign();

    InGameUIServices m_s;
    PulseValue m_pulse;
    // The notification area: the text control "textNotify" of "map-overlay".
    NotificationView m_notifications;
    EndTurnPort m_endTurnPort{*this};
    ManagedHudWindows m_hudWindows;
    std::unique_ptr<LocalPossibleOrders> m_orders; // the adapter over m_possibleOrders
    orders::PossibleOrders* m_possibleOrders = nullptr;
    const staticmodel::World* m_world = nullptr;
    ax::Node* m_overlayNode = nullptr; // held by layer 1

    // Built once, kept for the process.
    std::unique_ptr<LogicUnitQueries> m_unitQueries;
    std::unique_ptr<ObserverLabel> m_observerLabel;
    std::unique_ptr<FormationButton> m_formationButton;
    std::unique_ptr<SelectOffMapButton> m_offMapButton;
    std::unique_ptr<SideFlags> m_sideFlags;
    std::unique_ptr<RadarDot> m_radarDot;
    std::unique_ptr<SelectedUnitInfo> m_selectedUnitInfo;
    std::unique_ptr<TerrainView> m_terrainView;
    ShootingModifierViewMaker m_viewMaker;
    std::unique_ptr<gamerules::EraFactory> m_eraFactory;
    // Built at the first battle, kept across battles.
    std::unique_ptr<SelectionRing> m_ringA;
    std::unique_ptr<SelectionRing> m_ringB;
    std::unique_ptr<HexHighlight> m_hexHighlight;
    std::unique_ptr<JoinHighlight> m_joinHighlight;
    std::unique_ptr<art::HexOutlineOverlay> m_outline;
    std::unique_ptr<FogOverlay> m_fog;
    std::unique_ptr<AttackOutcomeMarkers> m_outcomeMarkers;
    std::unique_ptr<MoveArrows> m_moveArrows;
    std::unique_ptr<OffScreenArrows> m_offScreenArrows;
    // Built by the first bindControls, kept.
    std::unique_ptr<WeaponButtons> m_weaponButtons;
    std::unique_ptr<LeaderButtons> m_leaderButtons;
    std::unique_ptr<CargoButtons> m_cargoButtons;
    std::unique_ptr<LoadIntoTransportButton> m_loadButton;
    std::unique_ptr<JoinButtons> m_joinButtons;
    std::unique_ptr<RallyButton> m_rallyButton;
    std::unique_ptr<ForceMarchButton> m_forceMarchButton;
    std::unique_ptr<SidePointPanels> m_sidePanels;
    std::unique_ptr<SelectedUnitPanel> m_selectedUnitPanel;
    std::unique_ptr<ScenarioInfoPanel> m_scenarioInfo;
    // Rebuilt by each bindControls, deleted when the battle closes.
    std::unique_ptr<EndTurnButton> m_endTurnButton;
    std::unique_ptr<AttackHexButton> m_attackHexButton;
    std::unique_ptr<ObjectivesButton> m_objectivesButton;
    std::unique_ptr<CombatAnalysis> m_combatAnalysis;
    std::unique_ptr<CombatAnalysisPanel> m_combatPanel; // only when there is no m_combatAnalysis
    std::unique_ptr<CombatAnalysisToggle> m_combatToggle;
    std::unique_ptr<LossesMeterCollection> m_lossesMeters;
    std::unique_ptr<MiniWeaponsView> m_miniWeapons;
    std::unique_ptr<FullWeaponsView> m_fullWeapons;
    std::unique_ptr<ModernUnitPanel> m_unitPanel;
    std::unique_ptr<SpaceStatViews> m_spaceStats; // Space era only
    std::vector<ax::Sprite*> m_pulsingSprites; // held by the layout

    HexOrderMap m_hexOrders;
    std::map<int32_t, std::shared_ptr<orders::Order>> m_chargeChoices; // attacked hex -> charge
    HexOrderMap m_previewTargets;
    std::map<uint32_t, std::shared_ptr<orders::PossibleOrder>> m_offMapTargets; // target -> attack
    std::set<int32_t> m_rangeHexes;
    int32_t m_pathMoveEntity = -1;
    int32_t m_pathMoveHex = -1;
    int32_t m_objectivesTimer = -1;
    int32_t m_spawnTimer = -1;
    bool m_fogDirty = false;
    bool m_choiceOffered = false; // the last tap offered a choice of charges
};

} // namespace gameui
