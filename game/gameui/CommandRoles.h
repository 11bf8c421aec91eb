// What the battle screen's script commands (gameui/BattleCommands.h) ask, each a small role
// answered by the object that holds it: the selection's previews and offers by `UnitSelection`,
// the camera by `CameraHandler`, the facing drag by `FacingView`, the deployment by
// `DeploymentView`, the unit's
// buttons and panels by `HudParts`, the event log by `EventLogView`, the game's log and events by
// `BattleSession` (they live below gameui), and the battle's windows by `ManagedHudWindows`
// (`HudWindows`, beside it in gameui/hud/HudPorts.h). The roles the commands share with
// the other parts are in gameui/BattlePorts.h, gameui/BattleScope.h, gameui/input/MapTapRoles.h
// and gameui/combat/PreviewPorts.h.
#pragma once

#include "gameui/BattlePorts.h"
#include "gameui/Forward.h"
#include "gameui/input/HexOrderSorting.h"

#include <cstdint>
#include <memory>
#include <string>

namespace gameui {

class HudWindows;
class NotificationView;
class PreviewDrawingPort;
class SelectionControl;

// The selected unit's previewed and offered orders. Answered by `UnitSelection`.
class SelectionPreviewPort {
public:
    // The selected unit when it belongs to the phasing side, else -1.
    virtual int32_t selectedPhasingUnit() const = 0;
    // Null: none.
    virtual std::shared_ptr<orders::Order> previewedOrder() const = 0;
    // The combat analysis shows `order` and the map draws it; false when it refuses.
    virtual bool previewOrder(const std::shared_ptr<orders::Order>& order) = 0;
    // The selected unit's orders on offer, by hex.
    virtual const HexOrderMap& offeredHexOrders() const = 0;
    // Offers `orders` on their hexes in place of the selected unit's.
    virtual void offerHexOrders(HexOrderMap orders) = 0;

protected:
    ~SelectionPreviewPort() = default;
};

// The map camera brought to a unit. Answered by `CameraHandler`.
class UnitCameraPort {
public:
    // `side`'s camera moves to the unit's place (nothing when either is missing).
    virtual void showUnit(uint32_t side, uint32_t unit) = 0;

protected:
    ~UnitCameraPort() = default;
};

// A unit being turned on the map. Answered by `FacingView`.
class FacingDragPort {
public:
    virtual bool isDragging() const = 0;
    // The drag ends where it is, with no order.
    virtual void stopDragging() = 0;

protected:
    ~FacingDragPort() = default;
};

// The deployment's list and end. Answered by `DeploymentView`.
class DeploymentPort {
public:
    // The list of the units still waiting opens or closes.
    virtual void toggleReinforcements() = 0;
    // False while a unit that must deploy is still off the map.
    virtual bool canEndDeployment() const = 0;
    // Issues the end of the phase (or of the turn) for the local side.
    virtual void endDeployment() = 0;

protected:
    ~DeploymentPort() = default;
};

// The bound HUD's buttons that act on the selected unit; each does nothing (and answers false)
// while the layout lacks it. Answered by `HudParts`.
class UnitActionButtonsPort {
public:
    // The off-map button's next unit that may act after `current` (-1: none).
    virtual int32_t nextOffMapUnit(int32_t current) const = 0;
    virtual bool toggleLeaderMerge() = 0;
    virtual bool selectNextLeader() = 0;
    virtual bool toggleLoadMode() = 0;
    // The join buttons join the unit of the button at `index`, or, in their unjoin mode, unjoin.
    virtual void joinUnit(int32_t index) = 0;
    virtual void setRallyPressed(bool pressed) = 0;

protected:
    ~UnitActionButtonsPort() = default;
};

// The bound HUD's panels of the selected unit and its weapons; each does nothing (and answers
// false) while the layout lacks it. Answered by `HudParts`.
class UnitPanelPort {
public:
    // The selected-unit panel's tab (leader, line unit, artillery).
    virtual void selectUnitTab(uint32_t tab) = 0;
    virtual bool hasWeaponButtons() const = 0;
    // Only with weapon buttons.
    virtual void chooseWeapon(int32_t index) = 0;
    // Only with weapon buttons.
    virtual bool rangedWeaponChosen() const = 0;
    // False when the layout lacks either weapons view.
    virtual bool showFullWeapons(bool shown) = 0;

protected:
    ~UnitPanelPort() = default;
};

// The HUD after the deployment. Answered by `HudParts`.
class DeploymentHudPort {
public:
    // The side panels go under the scenario's information and the end-turn button is enabled.
    virtual void deploymentEnded() = 0;

protected:
    ~DeploymentHudPort() = default;
};

// The battle screen's event log. Answered by `EventLogView`.
class EventLogPort {
public:
    virtual void addText(const std::string& message) = 0;

protected:
    ~EventLogPort() = default;
};

// The battle's log, kept for every player, and the game's events. Answered by `BattleSession`.
class GameRecordPort {
public:
    // The log records the notification (untranslated) for every player, or for one side.
    virtual void logNotification(const std::string& text) = 0;
    virtual void logNotificationTo(uint32_t side, const std::string& text) = 0;
    // The game's UnitViewWeapons event.
    virtual void announceWeaponsViewed(uint32_t unit) = 0;

protected:
    ~GameRecordPort() = default;
};

// Who the commands ask, each for what it holds.
struct CommandRoles {
    // The selection (`UnitSelection`).
    SelectionControl& selection;
    SelectionPreviewPort& preview;
    // The battle's turn and the local player's orders, and their issue (`BattleScope`).
    const TurnStatePort& turn;
    const LocalOrdersPort& orders;
    TurnStatePort& issuer;
    UnitCameraPort& camera;
    // The map's arrows (`SelectionDisplay`).
    PreviewDrawingPort& drawing;
    FacingDragPort& facing;
    DeploymentPort& deployment;
    // The combat analysis's setting (`kAnalysisSetting`).
    core::Config& settings;
    // The notification strip.
    NotificationView& notifications;
    // The bound HUD (`HudParts`).
    UnitActionButtonsPort& buttons;
    UnitPanelPort& panels;
    DeploymentHudPort& deploymentHud;
    // The local player and the network game (`BattleSession`).
    const SessionPort& session;
    EventLogPort& eventLog;
    GameRecordPort& record;
    HudWindows& windows;
};

} // namespace gameui
