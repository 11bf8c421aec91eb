// The HUD over the battle map: the buttons, panels and labels of the window "map-overlay" with
// the objects that drive them, in five pieces, each built over the services it uses: the labels
// that live as long as the battle screen (gameui/hud/HudLabels.h), the buttons (gameui/hud/HudButtons.h),
// the attack's preview panes (gameui/hud/CombatPanes.h), the side column (gameui/hud/SideColumn.h) and the
// selected unit's panels (gameui/hud/UnitPanels.h). What a binding of the window's controls builds
// lives in one `BoundHud` and goes when it is unbound, so nothing outlives the controls it points
// at. The in-game UI decides what they show; this class binds the pieces in turn, and answers what
// the turns, the preview, the taps, the selection and the script commands ask of the bound parts:
// for the selection, the weapon, leader and load buttons following the unit, its starting weapon,
// the choices that sort its orders, and its buttons and panels; for the turns and the script
// commands, the end-turn button, the side panels, the unit's action buttons, its panel's tabs and
// weapons, and the end of the deployment; what they only tell it, it hears (`TurnHudPort` and
// `HudRequests`, gameui/common/BattlePorts.h). Main thread only.
#pragma once

#include "gameui/common/BattlePorts.h"
#include "gameui/hud/BoundHud.h"
#include "gameui/common/Forward.h"
#include "staticmodel/Forward.h"
#include "wincontrollers/MapOverlayPorts.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace wincontrollers {
class MapOverlayController;
}

namespace gameui {

class CombatPanes;
class FormationButton;
class HexHighlight;
class HudButtons;
class HudLabels;
class HudOrders;
class NotificationView;
class ObserverLabel;
class SelectOffMapButton;
class SelectedUnitInfo;
class SideColumn;
class SideFlags;
class TerrainView;
class UnitPanels;

// What the HUD's answers to the selection read besides the bound buttons: the mod and the units
// (the ancient troop lists' close weapon waits for an enemy around the unit), and the local player.
struct HudSelectionServices {
    const CombatServices& combat;
    const core::PlayerManager& players;
};

class HudParts final : public TurnHudPort, public wincontrollers::MapOverlayControls {
public:
    // The pieces, made by the in-game UI before this and outliving it.
    struct Pieces {
        HudLabels& labels;
        HudButtons& buttons;
        CombatPanes& panes;
        SideColumn& column;
        UnitPanels& panels;
    };

    // Listens to `requests`, which lives as long as this.
    HudParts(menuui::WindowManager& windows, const Pieces& pieces, const HudSelectionServices& services,
        HudRequests& requests);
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
    // Drops everything bound to the window's controls (also as the window closes).
    void unbind() override;
    // The bound parts; null while "map-overlay" is not bound.
    BoundHud* bound() const { return m_bound.get(); }
    // The window's controller; null when the window manager has none.
    wincontrollers::MapOverlayController* overlay() const;

    // ---- Per battle ----
    // The local player's orders (null: none) for every part that reads them: those that live with
    // the battle screen and, while bound, those built over the window's controls.
    void setPossibleOrders(HudOrders* orders);
    void setWorld(const staticmodel::World* world);
    // The pulses of the frame.
    void update(const PulseValue& pulse);

    // The event log with its top at `extent` (when above 0), the terrain view under the log.
    void placeSidePanels(float extent);
    // The window laid out again for a new size: the side column under the panel above it again.
    void viewResized();

    // ---- What the turns ask and tell ----
    void refreshSidePanels();
    void refreshScenarioInfo();
    bool hasEndTurnButton() const override;
    void continueEndTurn();
    void enableEndTurn();

    // ---- The order preview's pane: the combat analysis's views, else the text panel ----
    bool hasPane() const override;
    std::shared_ptr<orders::Order> paneOrder() const override;
    bool showInPane(const std::shared_ptr<orders::Order>& order) override;
    void hidePane();
    void fitCamera();

    // ---- What a tap asks and tells ----
    bool analysisTakesTap(ax::Vec2 layerPoint) override;
    void showTerrain(int32_t hex);

    // ---- The parts ----
    NotificationView& notifications();
    const NotificationView& notifications() const;

    // ---- The buttons following the selection ----
    // The weapon and leader buttons are bound.
    bool hasUnitButtons() const override;
    // The weapon and leader buttons follow the unit (-1: none); only while they are bound.
    void refreshUnitChoices(int32_t entity);
    // False while the load button is not bound.
    bool loadModeArmed() const override;
    // The buttons that follow the selected unit (-1: none), as the selection changes.
    void refreshUnitButtons(int32_t entity);
    // Only while the weapon and leader buttons are bound.
    HexOrderChoices settleWeapon(const WeaponSettling& settling, const orders::PossibleOrderList& orders) override;

    // ---- What the selection shows ----
    // The buttons and panels of the selected unit: `rangedWeapon` chosen, `phasing` when it belongs
    // to the phasing side, `meleeLike` when its orders include a charge or melee.
    void showSelection(int32_t entity, const staticmodel::RangedWeaponSpec* rangedWeapon, bool phasing,
        bool meleeLike);
    // The buttons and panels without a selected unit; the off-map button leaves out `leftOut`.
    void showNoSelection(int32_t leftOut);
    void refreshObserverLabel();

    // ---- What the script commands ask and tell ----
    int32_t nextOffMapUnit(int32_t current) const override;
    bool pressUnitButton(UnitButton button) override;
    // Unjoins in the buttons' unjoin mode, else joins the unit of the button at `index`.
    void joinUnit(int32_t index);
    void setRallyPressed(bool pressed);
    void selectUnitTab(uint32_t tab);
    WeaponButtons* weaponButtons() const override;
    // The full weapons view in place of the mini one, or back; false unless the layout has both.
    bool showFullWeapons(bool shown) override;
    void deploymentEnded();

private:
    // The compact layouts' back panel shows with a selection.
    void showBackPanel(wincontrollers::MapOverlayController* overlay, bool shown);

    menuui::WindowManager& m_windows;
    Pieces m_pieces;
    HudSelectionServices m_services;
    std::unique_ptr<BoundHud> m_bound;
};

} // namespace gameui
