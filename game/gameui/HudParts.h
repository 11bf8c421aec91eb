// The HUD over the battle map: the buttons, panels and labels of the window "map-overlay" with
// the objects that drive them. Some live as long as the battle screen (the observer label, the
// formation, off-map and unit-info buttons, the side flags, the terrain view, the notification
// strip); the rest are built from the window's controls each time it is bound and go when it is
// unbound (`BoundHud`), so nothing outlives the controls it points at. The in-game UI decides
// what they show; this class builds, binds, places and pulses them. Main thread only.
#pragma once

#include "gameui/Forward.h"
#include "gameui/HudPorts.h"
#include "gameui/NotificationView.h"
#include "gameui/PanelPorts.h"
#include "gameui/ShootingModifierViews.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace wincontrollers {
class MapOverlayController;
}

namespace gameui {

class AttackHexButton;
class CargoButtons;
class CombatAnalysis;
class CombatAnalysisPanel;
class CombatAnalysisToggle;
class EndTurnButton;
class ForceMarchButton;
class FormationButton;
class FullWeaponsView;
class HexHighlight;
class JoinButtons;
class LeaderButtons;
class LoadIntoTransportButton;
class LogicUnitQueries;
class LossesMeterCollection;
class MiniWeaponsView;
class ModernUnitPanel;
class ObjectivesButton;
class ObserverLabel;
class RallyButton;
class ScenarioInfoPanel;
class SelectOffMapButton;
class SelectedUnitInfo;
class SelectedUnitPanel;
class SideFlags;
class SidePointPanels;
class SpaceStatViews;
class TerrainView;
class WeaponButtons;

// The parts built from one binding of "map-overlay"'s controls; each is null when the layout
// lacks its controls. Destroyed when the window's controls go (unbinding, the battle's close).
struct BoundHud {
    BoundHud();
    ~BoundHud();
    BoundHud(const BoundHud&) = delete;
    BoundHud& operator=(const BoundHud&) = delete;

    // Declared in the reverse of the order they go in: the unit panels and the buttons the last,
    // the full weapons view before the compact one it refers to, the end-turn button after the
    // combat analysis that moves it.
    std::unique_ptr<LoadIntoTransportButton> loadButton;
    std::unique_ptr<CargoButtons> cargoButtons;
    std::unique_ptr<LeaderButtons> leaderButtons;
    std::unique_ptr<WeaponButtons> weaponButtons;
    std::unique_ptr<ModernUnitPanel> unitPanel;
    std::unique_ptr<MiniWeaponsView> miniWeapons;
    std::unique_ptr<FullWeaponsView> fullWeapons;
    std::unique_ptr<SidePointPanels> sidePanels;
    std::unique_ptr<ScenarioInfoPanel> scenarioInfo;
    std::unique_ptr<SelectedUnitPanel> selectedUnitPanel;
    std::unique_ptr<ForceMarchButton> forceMarchButton;
    std::unique_ptr<RallyButton> rallyButton;
    std::unique_ptr<JoinButtons> joinButtons;
    std::unique_ptr<ObjectivesButton> objectivesButton;
    std::unique_ptr<SpaceStatViews> spaceStats; // Space era only
    std::unique_ptr<AttackHexButton> attackHexButton;
    std::unique_ptr<EndTurnButton> endTurnButton;
    std::unique_ptr<CombatAnalysisToggle> combatToggle;
    std::unique_ptr<CombatAnalysisPanel> combatPanel; // only when there is no combatAnalysis
    std::unique_ptr<CombatAnalysis> combatAnalysis;
    std::unique_ptr<LossesMeterCollection> lossesMeters;
    std::vector<ax::Sprite*> pulsingSprites; // held by the layout
};

// What the HUD's parts are built over.
struct HudServices {
    const staticmodel::Mod& mod;
    state::EntityManager& entities;
    const CombatServices& combat;
    core::PlayerManager& players;
    scripting::CommandManager& commands;
    scripting::EventManager& events;
    core::Config& config;
    menuui::WindowManager& windows;
    systems::ReplaySystem& replay;
    CameraHandler& camera;
    FacingView& facing;
    ActionPointsView& actionPoints;
    DeploymentView& deployment;
    // Made once for the process by the composition; bound and unbound with each battle.
    EventLogView& eventLog;
    const SpaceRangedAnalysis& rangedAnalysis;
    const SpaceCloseAnalysis& closeAnalysis;
    HelpUnitImages& helpImages;
    staticmodel::BlueprintHelp& blueprintHelp;
    const gamerules::LimitedInformation& limitedInformation;
    art::Frames& mapFrames;
    art::Frames& hudFrames;
    // The map art of the loaded battle; null outside one.
    std::function<const staticview::WorldRepresentation*()> worldRepresentation;
};

class HudParts {
public:
    // The in-game UI as the parts call it back.
    struct Ports {
        InGameUIHud& hud;
        WeaponChoicePort& weapons;
        UnitInfoPort& unitInfo;
    };

    // The gap between the panels of the side column (the log under the scenario, the terrain under
    // the log), so that their frames never touch.
    static constexpr float kSidePanelGap = 4.0f;

    // Builds the parts that need no controls and registers their commands.
    HudParts(const HudServices& services, PulseValue& pulse, const Ports& ports);
    ~HudParts();
    HudParts(const HudParts&) = delete;
    HudParts& operator=(const HudParts&) = delete;

    // The HUD's sheets.
    void addRequiredResources(std::set<std::string>& names) const;

    // ---- Binding (the in-game UI selects nothing between the two halves) ----
    // Drops any earlier binding, then binds the buttons, the combat analysis and the labels.
    void bindButtons(wincontrollers::MapOverlayController& overlay, const staticmodel::World* world,
        HudOrders* orders, HexHighlight* highlight);
    // Binds the panels, the pulsing highlights and the weapons and unit panels, and places the
    // side column.
    void bindPanels(wincontrollers::MapOverlayController& overlay, const staticmodel::World* world);
    // Drops everything bound to the window's controls.
    void unbind();
    // The bound parts; null while "map-overlay" is not bound.
    BoundHud* bound() const { return m_bound.get(); }
    // The window's controller; null when the window manager has none.
    wincontrollers::MapOverlayController* overlay() const;

    // ---- Per battle ----
    // The local player's orders (null: none) for every part that reads them: those that live with
    // the battle screen and, while bound, those built over the window's controls.
    void setPossibleOrders(HudOrders* orders);
    void setWorld(const staticmodel::World* world);
    // The observer label's, the flags' and the buttons' orders as a battle starts or a turn begins.
    void refreshObserverLabel();
    // The pulses of the frame.
    void update(const PulseValue& pulse);

    // ---- What the selection shows ----
    // The buttons that follow the selected unit (-1: none), as the selection changes.
    void refreshUnitButtons(int32_t entity);
    // The buttons and panels of the selected unit: `rangedWeapon` chosen, `phasing` when it belongs
    // to the phasing side, `meleeLike` when its orders include a charge or melee.
    void showSelection(int32_t entity, const staticmodel::RangedWeaponSpec* rangedWeapon, bool phasing, bool meleeLike,
        wincontrollers::MapOverlayController* overlay);
    // The buttons and panels without a selected unit; the off-map button leaves out `leftOut`.
    void showNoSelection(int32_t leftOut, wincontrollers::MapOverlayController* overlay);
    // The event log with its top at `extent` (when above 0), the terrain view under the log.
    void placeSidePanels(float extent);
    void showFullWeapons(bool shown);

    // ---- The parts ----
    NotificationView& notifications() { return m_notifications; }
    const NotificationView& notifications() const { return m_notifications; }
    ObserverLabel& observerLabel() const { return *m_observerLabel; }
    FormationButton& formationButton() const { return *m_formationButton; }
    SelectOffMapButton& offMapButton() const { return *m_offMapButton; }
    SideFlags& sideFlags() const { return *m_sideFlags; }
    SelectedUnitInfo& selectedUnitInfo() const { return *m_selectedUnitInfo; }
    TerrainView& terrainView() const { return *m_terrainView; }
    LogicUnitQueries& unitQueries() const { return *m_unitQueries; }

private:
    // The end-turn button as the combat analysis moves it.
    struct EndTurnPort final : EndTurnButtonPort {
        explicit EndTurnPort(HudParts& owner) : owner(owner) {}
        void show(bool onScreen) override;
        HudParts& owner;
    };

    void bindCombatAnalysis(ax::Node* root, const staticmodel::World* world);
    void buildButtons(ax::Node* root, wincontrollers::TooltipCollection* tooltips, const staticmodel::World* world,
        HexHighlight* highlight);
    void giveOrdersToButtons();
    // The panels of the selected unit (-1: none).
    void showUnitPanels(int32_t entity);
    // The compact layouts' back panel shows with a selection.
    void showBackPanel(wincontrollers::MapOverlayController* overlay, bool shown);

    HudServices m_s;
    PulseValue& m_pulse;
    Ports m_ports;
    // The notification area: the text control "textNotify" of "map-overlay".
    NotificationView m_notifications;
    EndTurnPort m_endTurnPort{*this};
    ManagedHudWindows m_hudWindows;
    HudOrders* m_orders = nullptr;

    std::unique_ptr<LogicUnitQueries> m_unitQueries;
    std::unique_ptr<ObserverLabel> m_observerLabel;
    std::unique_ptr<FormationButton> m_formationButton;
    std::unique_ptr<SelectOffMapButton> m_offMapButton;
    std::unique_ptr<SideFlags> m_sideFlags;
    std::unique_ptr<SelectedUnitInfo> m_selectedUnitInfo;
    std::unique_ptr<TerrainView> m_terrainView;
    ShootingModifierViewMaker m_viewMaker;
    std::unique_ptr<combat::EraFactory> m_eraFactory;
    std::unique_ptr<BoundHud> m_bound;
};

} // namespace gameui
