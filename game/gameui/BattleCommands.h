// The battle screen's script commands: notifications, the choice of the next unit and weapon,
// the leader, transport, join, rally and force-march buttons' commands, the combat analysis's
// confirm and cancel, the deployment's end, the forces summary, the main menu and resignation.
// Registered (empty help, this object as owner) while it lives; each works on the battle screen's
// selection and the HUD's bound parts, and does nothing outside a battle. It calls the parts that
// act (`BattleCommandParts`); the battle's turn and orders and the bound HUD through the one role
// each answers (gameui/common/BattlePorts.h), as neither can be built small. Main thread only.
#pragma once

#include "gameui/common/Forward.h"
#include "gameui/common/HudPorts.h"

#include <cstdint>
#include <string>

namespace gameui {

class NotificationView;
class MapDrawingPort;
class TurnHudPort;
class TurnStatePort;
struct HudRequests;

// What the commands work on, each the part that holds it.
struct BattleCommandParts {
    UnitSelection& selection;
    // The combat analysis's previewed order.
    OrderPreview& preview;
    // The battle's turn, the local player's orders and their issue (`BattleScope`).
    TurnStatePort& battle;
    CameraHandler& camera;
    // The map's arrows (`SelectionDisplay`).
    MapDrawingPort& drawing;
    FacingView& facing;
    DeploymentView& deployment;
    // The combat analysis's setting (`kAnalysisSetting`).
    core::Config& settings;
    // The notification strip.
    NotificationView& notifications;
    // The bound HUD's buttons and panels (`HudParts`), and what it is told.
    TurnHudPort& hud;
    HudRequests& requests;
    // The local player and the network game.
    const core::PlayerRoster& players;
    EventLogView& eventLog;
    // The battle's log, kept for every player.
    replay::GameLog& gameLog;
    // The game's events (UnitViewWeapons).
    scripting::EventManager& events;
    HudWindows& windows;
};

class BattleCommands {
public:
    BattleCommands(scripting::CommandManager& commands, const BattleCommandParts& parts, const BattleQueries& queries);
    ~BattleCommands();
    BattleCommands(const BattleCommands&) = delete;
    BattleCommands& operator=(const BattleCommands&) = delete;

private:
    // Where a notification is kept besides the notification strip.
    enum class NotificationRecord { StripOnly, EventLog, EventLogAndGameLog };

    void registerCommands();
    void notify(const std::string& text, NotificationRecord record);
    void notifySide(uint32_t side, const std::string& text);
    void combatConfirm();
    void combatCancel();
    void cancel();
    // False without the local player's orders (an observer, the computer's turn).
    bool hasLocalPlayer() const;
    // The selected unit again, as a HUD button changed what it offers.
    void reselect();
    void selectNextEntity();
    void selectNextEntitySequential(uint32_t direction);
    void selectAndShow(uint32_t unit);
    void selectWeapon(uint32_t index);
    void rallyUnit();
    void forceMarch();
    void confirmResign();
    void showMainMenu();
    void showForces(ForcesShown forces);
    void showFullWeapons(bool shown);
    void endDeployment();

    scripting::CommandManager& m_commands;
    BattleCommandParts m_parts;
    const BattleQueries& m_queries;
};

} // namespace gameui
