// The battle screen's script commands: notifications, the choice of the next unit and weapon,
// the leader, transport, join, rally and force-march buttons' commands, the combat analysis's
// confirm and cancel, the deployment's end, the forces summary, the main menu and resignation.
// Registered (empty help, this object as owner) while it lives; each works on the battle screen's
// selection and the HUD's bound parts, and does nothing outside a battle. It asks each part for
// what it holds through the roles that part answers (`CommandRoles`, gameui/CommandRoles.h), so it
// is built and tested without them. Main thread only.
#pragma once

#include "gameui/CommandRoles.h"
#include "gameui/Forward.h"

#include <cstdint>
#include <string>

namespace gameui {

class BattleCommands {
public:
    BattleCommands(scripting::CommandManager& commands, const CommandRoles& roles, const BattleQueries& queries);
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
    CommandRoles m_roles;
    const BattleQueries& m_queries;
};

} // namespace gameui
