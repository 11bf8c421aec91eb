// What the battle screen's parts ask of the battle, the session and the HUD, each a small role
// answered by the object that holds what it asks: the battle's turn and the local player's orders
// by `BattleScope`, the session's players, replay and launcher by `BattleSession`
// (gameui/BattleSession.h, as those live below gameui and cannot implement a gameui role), the
// end-turn button and the side panels by `HudParts`. Askers take
// only the roles they use; their tests hand in fakes.
#pragma once

#include "gameui/Forward.h"
#include "orders/PossibleOrder.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace orders {
enum class PlannedUnits;
}

namespace gameui {

// The battle's turn and the local player's orders. Answered by `BattleScope`.
class TurnStatePort {
public:
    // Null while the battle has none.
    virtual const components::TurnCounterComponent* turnCounter() const = 0;
    // A turn starts: the orders go to the turn's local player and the selection is dropped.
    virtual void beginTurn() = 0;
    // False without a local player (an observer, the computer's turn).
    virtual bool hasLocalPlayer() const = 0;
    // The local player's side; only with a local player.
    virtual uint32_t localSide() const = 0;
    // The local player's units that can still act, those with a plan as `planned` says; none
    // without a local player.
    virtual std::set<uint32_t> readyUnits(orders::PlannedUnits planned) const = 0;
    // The orders of every unit worked out anew; nothing without a local player.
    virtual void updateOrders() = 0;

    // ---- The script commands' orders ----
    // Every unit's orders, or the selected unit's while one is selected; only with a local player.
    virtual const orders::PossibleOrderList& localOrders() const = 0;
    // Issued through the local player's possible orders (nothing without them).
    virtual void issue(const std::shared_ptr<orders::Order>& order) = 0;

protected:
    ~TurnStatePort() = default;
};

// The session's players, replay and launcher. Answered by `BattleSession`.
class SessionPort {
public:
    virtual uint32_t localPlayer() const = 0;
    virtual bool isNetworkGame() const = 0;
    // Whether a remote player's turn is being replayed.
    virtual bool replaying() const = 0;
    // The replay system's current step count: how far the steps taken in, local and remote, reach.
    virtual int32_t stepCount() const = 0;
    // Whether an external launcher started the game for a challenge and waits for its return.
    virtual bool launchedForChallenge() const = 0;

protected:
    ~SessionPort() = default;
};

// The player's setting that lets the combat analysis show attacks (read from `core::Config`).
inline constexpr const char* kAnalysisSetting = "combat-analysis-enabled";

// The bound HUD's parts that follow the turns; each does nothing while "map-overlay" is not
// bound. Answered by `HudParts`.
class TurnHudPort {
public:
    // The side point panels and losses, after an action.
    virtual void refreshSidePanels() = 0;
    virtual void refreshScenarioInfo() = 0;
    virtual bool hasEndTurnButton() const = 0;
    // The end-turn button goes on with its pending end-of-turn moves.
    virtual void continueEndTurn() = 0;
    virtual void enableEndTurn() = 0;

    // ---- The script commands' buttons and panels of the selected unit; each does nothing (and
    // answers false) while the layout lacks it ----
    // The off-map button's next unit that may act after `current` (-1: none).
    virtual int32_t nextOffMapUnit(int32_t current) const = 0;
    virtual bool toggleLeaderMerge() = 0;
    virtual bool selectNextLeader() = 0;
    virtual bool toggleLoadMode() = 0;
    // The join buttons join the unit of the button at `index`, or, in their unjoin mode, unjoin.
    virtual void joinUnit(int32_t index) = 0;
    virtual void setRallyPressed(bool pressed) = 0;
    // The selected-unit panel's tab (leader, line unit, artillery).
    virtual void selectUnitTab(uint32_t tab) = 0;
    virtual bool hasWeaponButtons() const = 0;
    // Only with weapon buttons.
    virtual void chooseWeapon(int32_t index) = 0;
    // Only with weapon buttons.
    virtual bool rangedWeaponChosen() const = 0;
    // False when the layout lacks either weapons view.
    virtual bool showFullWeapons(bool shown) = 0;
    // The side panels go under the scenario's information and the end-turn button is enabled.
    virtual void deploymentEnded() = 0;

protected:
    ~TurnHudPort() = default;
};

// The local player's possible orders, as the selection leaves them. Answered by `BattleScope`.
class LocalOrdersPort {
public:
    // Every unit's orders, or the selected unit's while one is selected; only with a local player.
    virtual const orders::PossibleOrderList& localOrders() const = 0;

protected:
    ~LocalOrdersPort() = default;
};

} // namespace gameui
