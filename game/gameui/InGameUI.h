// The battle screen's coordinator. One instance lives as long as the battle screen: it joins the
// parts that show and change the battle: what one scenario lends the screen (gameui/BattleScope.h),
// the selection (gameui/selection/UnitSelection.h), the turns (gameui/TurnFlow.h), the taps on the map
// (gameui/selection/MapTaps.h), the preview of an order (gameui/combat/OrderPreview.h), the HUD over the map
// (gameui/hud/HudParts.h, bound to the window "map-overlay" whenever a battle starts or resumes), the
// map's display of the selection (gameui/selection/SelectionDisplay.h) and the battle screen's script
// commands (gameui/BattleCommands.h). The turns, the taps, the preview and the commands reach what
// a test cannot build small through one seam per owner (the scope, the HUD, the display, the
// queries, the windows; gameui/common/BattlePorts.h, gameui/common/MapDrawingPort.h, gameui/common/MapQueries.h) and take
// the rest as it is (the selection, the order preview, the camera, the facing, plan and deployment
// views, the event log, the notification strip); the HUD's buttons and panels, the facing view and the
// deployment view tell it through `HudSignals` (gameui/common/HudPorts.h). It changes the battle only
// through the local player's possible orders (`orders::PossibleOrders::issueOrder`).
//
// Index of InGameUI.cpp: construction and events; per battle; the frame and the window; selection.
// Main thread only.
#pragma once

#include "gameui/common/BattleQueries.h"
#include "gameui/BattleScope.h"
#include "gameui/common/CombatServices.h"
#include "gameui/common/Forward.h"
#include "gameui/common/HexOrderSorting.h"
#include "gameui/combat/OrderPreview.h"
#include "gameui/hud/HudParts.h"
#include "gameui/hud/SideColumn.h"
#include "gameui/common/HudPorts.h"
#include "gameui/InGameUIServices.h"
#include "gameui/common/NotificationView.h"
#include "gameui/common/PulseValue.h"
#include "gameui/selection/SelectionDisplay.h"
#include "gameui/selection/UnitSelection.h"
#include "sound/SoundPlayer.h"
#include "systems/ReplayServices.h"
#include "utils/ScopedLink.h"
#include "wincontrollers/MapOverlayController.h"

#include "base/Rect.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace gameui {

class CombatAnalysis;
class LossesMeterCollection;
class RadarDot;
class StackMarkers;
class ScenarioInfoPanel;
class SelectedUnitPanel;
class SelectionRing;
class WeaponButtons;

class InGameUI final : public wincontrollers::MapOverlayInput,
                       public systems::ReplayPresenter {
public:
    static constexpr float kSidePanelGap = SideColumn::kSidePanelGap;

    using HexOrderMap = gameui::HexOrderMap;

    // Subscribes to the game's events, registers the battle screen's commands and builds the HUD
    // objects that need no layout.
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

    // ---- The input handler's frame and hover ----
    void update(float dt);
    void mouseHover(ax::Vec2 layerPoint);
    // The window laid out again for a new size: what the HUD places itself follows.
    void viewResized() { m_hud.viewResized(); }

    // ---- MapOverlayInput (the "map-overlay" controller) ----
    void controlTextChanged(ax::ui::Text* label, float oldHeight, float newHeight) override;
    void controlVisibilityChanged(ax::Node* node) override;
    // Who answers the "map-overlay" controller: the layout's changes here, the wheel the event
    // log, the window's closing the HUD (its controls go with it; the battle goes on until a new
    // one is bound).
    const wincontrollers::MapOverlayParts& overlayParts() const { return m_overlayParts; }

    // ---- systems::ReplayPresenter ----
    void showMessageThenRun(const std::string& text, const std::string& command) override;

    // ---- The selection (gameui/selection/UnitSelection.h), for the composition and tests ----
    // Selects the unit and shows its orders.
    void selectEntity(int32_t entity, SelectMode mode);
    // Drops the selection; the ready units' highlight leaves out `leftOut` (-1: none).
    void clearSelection(int32_t leftOut);

    // ---- For the commands, the composition and tests ----
    orders::PossibleOrders* possibleOrders() const { return m_battle->possibleOrders(); }
    const staticmodel::World* world() const { return m_battle->world(); }
    components::TurnCounterComponent* turnCounter() const { return m_battle->turnCounter(); }
    int32_t selectedEntity() const;
    const HexOrderMap& hexOrders() const { return m_selection->offers().hexOrders(); }
    const ChargeChoiceMap& chargeChoices() const { return m_selection->offers().chargeChoices(); }
    std::shared_ptr<orders::Order> previewedOrder() const { return m_preview->order(); }
    const HexHighlight* hexHighlight() const;
    const JoinHighlight* joinHighlight() const;
    const art::HexOutlineOverlay* outline() const;
    const SelectionRing* ringA() const;
    WeaponButtons* weaponButtons() const;
    CombatAnalysis* combatAnalysis() const;
    // The taps on the map, which the input handler hands on.
    MapTaps& taps();
    // What the HUD and the views tell, for benchmarks that tell it as they would.
    HudSignals& hudSignals() { return m_signals; }
    const NotificationView& notifications() const;
    // The HUD's line the replay refreshes as its playback catches up.
    systems::ReplayStatus& replayStatus() const;
    const LossesMeterCollection* lossesMeters() const;
    const ScenarioInfoPanel* scenarioInfo() const;
    const SelectedUnitPanel* selectedUnitPanel() const;

private:
    void subscribe();
    // The selected unit's buttons stand beside it; placed again whenever what they keep clear of
    // may have changed.
    void placeUnitButtons();
    // The battle menu's button reads "Back" on a finished battle's map, whose menu is its result.
    void nameMenuButton();
    // As the deployment opens, the view brings the side's units out from under its panel; as it
    // ends, the units the side sees out from under the battle's panels.
    void showDeployingUnits();
    // Where the local side's units stand on `map`, with the other sides' units it sees unless
    // `ownOnly`.
    std::vector<ax::Vec2> seenUnitPoints(const staticmodel::World& map, bool ownOnly) const;
    // Whether map points so far apart across fit in the view between the side panels.
    bool fitsBetweenPanels(const std::vector<ax::Vec2>& points) const;
    // Tells the camera how much of the map the side panels cover, so that it can be panned clear.
    void measureCoveredSides();
    // Marks the hexes where the units a person sees stand more than one to a hex.
    void markStacks();
    // The weapons panels, grown to the unit's weapons, step right of the end-deployment button
    // rather than cover it; back at the layout's place when it is gone.
    void keepWeaponsPanelsClear();

    InGameUIServices m_services;
    // The battle's read-only questions, lent the world by the battle scope.
    BattleQueries m_queries;
    PulseValue m_pulse;
    // What the HUD, the facing view and the deployment view tell; listened to once the parts that
    // act on it are made.
    HudSignals m_signals;
    // What the turns play when the composition gave no sound player.
    sound::SilentSoundPlayer m_silence;
    ManagedHudWindows m_windows{m_services.windows, m_services.mod, m_services.entities};
    // The HUD's pieces, each built over the services it uses, and the HUD that binds them.
    std::unique_ptr<HudLabels> m_labels;
    std::unique_ptr<HudButtons> m_buttons;
    std::unique_ptr<CombatPanes> m_panes;
    std::unique_ptr<SideColumn> m_column;
    std::unique_ptr<UnitPanels> m_panels;
    // What the battle screen's parts tell the HUD, which listens.
    HudRequests m_requests;
    HudParts m_hud;
    wincontrollers::MapOverlayParts m_overlayParts;
    ax::Node* m_overlayNode = nullptr; // held by layer 1
    std::unique_ptr<RadarDot> m_radarDot;
    std::unique_ptr<StackMarkers> m_stackMarkers;
    std::unique_ptr<SelectionDisplay> m_display;
    std::unique_ptr<BattleScope> m_battle;
    std::unique_ptr<OrderPreview> m_preview;
    // The selection asks each part for what it holds (gameui/selection/SelectionRoles.h).
    std::unique_ptr<UnitSelection> m_selection;
    std::unique_ptr<TurnFlow> m_turns;
    std::unique_ptr<MapTaps> m_taps;
    std::unique_ptr<BattleCommands> m_commands;
    // What the unit's buttons were last placed for.
    struct UnitButtonsPlace {
        int32_t entity = -1;
        ax::Vec2 unit;
        ax::Vec2 hexSize;
        uint32_t shown = 0;
        uint64_t orders = 0; // a digest of the hexes it acts on
        uint64_t surroundings = 0;
        // Where the shown controls were put, in their parent's space: a layout laid out again (a
        // new binding, a resized window) puts them back where the layout has them.
        ax::Rect placed;
        bool operator==(const UnitButtonsPlace&) const = default;
    };
    UnitButtonsPlace m_unitButtonsPlace;
    // The weapons panels' places on the layout (x) and where they were last put, by panel: a panel
    // found elsewhere was laid out again, and that is its place on the layout now.
    struct PanelHome {
        float home;
        float put;
    };
    std::map<const ax::Node*, PanelHome> m_weaponsPanelHomes;
    std::string m_menuButtonTitle; // as the layout names it
    bool m_deploymentShown = false; // the view was moved for the deployment open now
    bool m_showAfterDeployment = false; // the deployment just ended: the view moves to the units seen
    float m_coveredShare = 0.0f; // of the view's width, by the side panels as last measured
    int32_t m_spawnTimer = -1;
    bool m_fogDirty = false;
    // The facing view, the deployment view and the camera outlive this object: they reach it (to
    // highlight the facing hexes, to select a deployed unit, to place the combat analysis's views)
    // only while it lives. Made last, gone first.
    vdl::utils::ScopedLink<HudSignals> m_facingLink;
    vdl::utils::ScopedLink<HudSignals> m_deploymentLink;
    vdl::utils::ScopedCallback<void()> m_viewMovedLink;
};

} // namespace gameui
