// The battle screen's script commands: notifications, the choice of the next unit and weapon,
// the leader, transport, join, rally and force-march buttons' commands, the combat analysis's
// confirm and cancel, the deployment's end, the forces summary, the main menu and resignation.
// Registered (empty help, this object as owner) while it lives; each works on the battle screen's
// selection and the HUD's bound parts, and does nothing outside a battle. It asks the selection,
// the battle, the HUD and the session through `CommandPorts` (the in-game UI's are
// `BattleCommandAnswers`), so it is built and tested without them. Main thread only.
#pragma once

#include "gameui/BattleScope.h"
#include "gameui/Forward.h"
#include "gameui/input/HexOrderSorting.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace gameui {

// What the commands ask of the selection, the battle, the HUD and the session.
class CommandPorts {
public:
    // ---- The selection (gameui/input/UnitSelection.h) ----
    // -1: none.
    virtual int32_t selectedEntity() const = 0;
    virtual void selectEntity(int32_t entity, SelectMode mode) = 0;
    virtual void clearSelection(int32_t leftOut) = 0;
    // The selected unit when it belongs to the phasing side, else -1.
    virtual int32_t selectedPhasingUnit() const = 0;
    // Null: none.
    virtual std::shared_ptr<orders::Order> previewedOrder() const = 0;
    virtual void clearPreviews() = 0;
    // The combat analysis shows `order` and the map draws it; false when it refuses.
    virtual bool previewOrder(const std::shared_ptr<orders::Order>& order) = 0;
    // The selected unit's orders on offer, by hex.
    virtual const HexOrderMap& offeredHexOrders() const = 0;
    // Offers `orders` on their hexes in place of the selected unit's.
    virtual void offerHexOrders(HexOrderMap orders) = 0;

    // ---- The local player's possible orders ----
    // False while the battle has none (no local player).
    virtual bool hasOrders() const = 0;
    // The side the orders are for; only with orders.
    virtual uint32_t ordersSide() const = 0;
    // Every unit's orders; only with orders.
    virtual const orders::PossibleOrderList& possibleOrders() const = 0;
    // The local units that can still act, those with a plan included.
    virtual std::set<uint32_t> readyUnits() const = 0;
    virtual void issue(const std::shared_ptr<orders::Order>& order) = 0;

    // ---- The battle ----
    // Null while the battle has none.
    virtual const components::TurnCounterComponent* turnCounter() const = 0;
    // The camera of the orders' side moves to the unit.
    virtual void moveCameraTo(uint32_t unit) = 0;
    virtual void hideArrows() = 0;
    // Whether a unit is being turned on the facing view.
    virtual bool facingDragged() const = 0;
    virtual void stopFacing() = 0;
    virtual bool canEndDeployment() const = 0;
    virtual void endDeployment() = 0;
    virtual void toggleReinforcements() = 0;
    // The "combat-analysis-enabled" setting.
    virtual bool analysisEnabled() const = 0;

    // ---- The HUD ----
    // The notification strip.
    virtual void notify(const std::string& text) = 0;
    virtual void notifyTimed(const std::string& text, float seconds) = 0;
    // The off-map button's next unit that may act after `current` (-1: none).
    virtual int32_t nextOffMapUnit(int32_t current) const = 0;
    // Each false when the layout lacks the button.
    virtual bool toggleLeaderMerge() = 0;
    virtual bool selectNextLeader() = 0;
    virtual bool toggleLoadMode() = 0;
    // The join buttons join the unit of the button at `index`, or, in their unjoin mode, unjoin.
    virtual void joinUnit(int32_t index) = 0;
    // The selected-unit panel's tab (leader, line unit, artillery).
    virtual void selectUnitTab(uint32_t tab) = 0;
    virtual bool hasWeaponButtons() const = 0;
    virtual void chooseWeapon(int32_t index) = 0;
    virtual bool rangedWeaponChosen() const = 0;
    virtual void setRallyPressed(bool pressed) = 0;
    // False when the layout lacks either weapons view.
    virtual bool showFullWeapons(bool shown) = 0;
    // After the deployment: the side panels go under the scenario's information and the end-turn
    // button is enabled.
    virtual void deploymentEnded() = 0;

    // ---- The session ----
    virtual uint32_t localPlayer() const = 0;
    virtual void addToEventLog(const std::string& text) = 0;
    // The battle's log records the notification (untranslated) for every player, or for one side.
    virtual void logNotification(const std::string& text) = 0;
    virtual void logNotificationTo(uint32_t side, const std::string& text) = 0;
    // The game's UnitViewWeapons event.
    virtual void announceWeaponsViewed(uint32_t unit) = 0;
    virtual void showMainMenu() = 0;
    // The resignation's confirmation and the battle menu close.
    virtual void closeResignWindows() = 0;
    // The window "unit-info" on the first own (or other) unit kind of `side`'s forces summary.
    virtual void showForces(uint32_t side, bool friendly) = 0;

protected:
    ~CommandPorts() = default;
};

class BattleCommands {
public:
    BattleCommands(scripting::CommandManager& commands, CommandPorts& ports, const BattleQueries& queries);
    ~BattleCommands();
    BattleCommands(const BattleCommands&) = delete;
    BattleCommands& operator=(const BattleCommands&) = delete;

private:
    // Where a notification is kept besides the notification strip.
    enum class NotificationRecord { StripOnly, EventLog, EventLogAndGameLog };
    // Which forces the summary opens on.
    enum class Forces { Friendly, Enemy };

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
    void showForces(Forces forces);
    void showFullWeapons(bool shown);
    void endDeployment();

    scripting::CommandManager& m_commands;
    CommandPorts& m_ports;
    const BattleQueries& m_queries;
};

// What the in-game UI's command ports work with.
struct CommandAnswerServices {
    // The mod, the entity store and the queries over it.
    const CombatServices& combat;
    core::PlayerManager& players;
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

// The selection, the battle, the bound HUD and the session answering the commands. Lives as long
// as the in-game UI.
class BattleCommandAnswers final : public CommandPorts {
public:
    BattleCommandAnswers(const CommandAnswerServices& services, const BattleScope& battle, UnitSelection& selection,
        HudParts& hud, SelectionDisplay& display)
        : m_services(services), m_battle(battle), m_selection(selection), m_hud(hud), m_display(display)
    {
    }

    int32_t selectedEntity() const override;
    void selectEntity(int32_t entity, SelectMode mode) override;
    void clearSelection(int32_t leftOut) override;
    int32_t selectedPhasingUnit() const override;
    std::shared_ptr<orders::Order> previewedOrder() const override;
    void clearPreviews() override;
    bool previewOrder(const std::shared_ptr<orders::Order>& order) override;
    const HexOrderMap& offeredHexOrders() const override;
    void offerHexOrders(HexOrderMap orders) override;
    bool hasOrders() const override;
    uint32_t ordersSide() const override;
    const orders::PossibleOrderList& possibleOrders() const override;
    std::set<uint32_t> readyUnits() const override;
    void issue(const std::shared_ptr<orders::Order>& order) override;
    const components::TurnCounterComponent* turnCounter() const override;
    void moveCameraTo(uint32_t unit) override;
    void hideArrows() override;
    bool facingDragged() const override;
    void stopFacing() override;
    bool canEndDeployment() const override;
    void endDeployment() override;
    void toggleReinforcements() override;
    bool analysisEnabled() const override;
    void notify(const std::string& text) override;
    void notifyTimed(const std::string& text, float seconds) override;
    int32_t nextOffMapUnit(int32_t current) const override;
    bool toggleLeaderMerge() override;
    bool selectNextLeader() override;
    bool toggleLoadMode() override;
    void joinUnit(int32_t index) override;
    void selectUnitTab(uint32_t tab) override;
    bool hasWeaponButtons() const override;
    void chooseWeapon(int32_t index) override;
    bool rangedWeaponChosen() const override;
    void setRallyPressed(bool pressed) override;
    bool showFullWeapons(bool shown) override;
    void deploymentEnded() override;
    uint32_t localPlayer() const override;
    void addToEventLog(const std::string& text) override;
    void logNotification(const std::string& text) override;
    void logNotificationTo(uint32_t side, const std::string& text) override;
    void announceWeaponsViewed(uint32_t unit) override;
    void showMainMenu() override;
    void closeResignWindows() override;
    void showForces(uint32_t side, bool friendly) override;

    // Shows the unit's page of the window "unit-info".
    void showUnitInfo(uint32_t unit);

private:
    CommandAnswerServices m_services;
    const BattleScope& m_battle;
    UnitSelection& m_selection;
    HudParts& m_hud;
    SelectionDisplay& m_display;
};

} // namespace gameui
