// The battle screen's script commands: notifications, the choice of the next unit and weapon,
// the leader, transport, join, rally and force-march buttons' commands, the combat analysis's
// confirm and cancel, the deployment's end, the forces summary, the main menu and resignation.
// Registered (empty help, this object as owner) while it lives; each works on the battle screen's
// selection and the HUD's bound parts, and does nothing outside a battle. Main thread only.
#pragma once

#include "gameui/Forward.h"

#include <cstdint>
#include <string>

namespace gameui {

// What the commands work with besides the battle screen's parts.
struct BattleCommandsServices {
    // The mod, the entity store and the queries over it.
    const CombatServices& combat;
    core::PlayerManager& players;
    scripting::CommandManager& commands;
    scripting::EventManager& events;
    core::Config& config;
    menuui::WindowManager& windows;
    CameraHandler& camera;
    FacingView& facing;
    DeploymentView& deployment;
    // Made once for the process by the composition; bound and unbound with each battle.
    EventLogView& eventLog;
    replay::GameLog& log;
};

class BattleCommands {
public:
    BattleCommands(const BattleCommandsServices& services, BattleScope& battle, UnitSelection& selection, HudParts& hud,
        SelectionDisplay& display);
    ~BattleCommands();
    BattleCommands(const BattleCommands&) = delete;
    BattleCommands& operator=(const BattleCommands&) = delete;

    // Shows the unit's page of the window "unit-info".
    void showUnitInfo(uint32_t entity);

private:
    // Where a notification is kept besides the notification strip.
    enum class NotificationRecord { StripOnly, EventLog, EventLogAndGameLog };

    void registerCommands();
    void notify(const std::string& text, NotificationRecord record);
    void notifySide(uint32_t side, const std::string& text);
    void combatConfirm();
    void combatCancel();
    void cancel();
    void selectNextEntity();
    void selectNextEntitySequential(uint32_t direction);
    void moveCameraTo(uint32_t unit);
    void selectWeapon(uint32_t index);
    void rallyUnit();
    void forceMarch();
    void showMainMenu();
    void confirmResign();
    void showForces(bool friendly);
    void showFullWeapons(bool shown);
    void endDeployment();

    BattleCommandsServices m_s;
    BattleScope& m_battle;
    UnitSelection& m_selection;
    HudParts& m_hud;
    SelectionDisplay& m_display;
};

} // namespace gameui
