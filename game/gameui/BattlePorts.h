// What the battle screen's parts ask of the battle, the session and the HUD, each a small role
// answered by the object that holds what it asks: the battle's turn and the local player's orders
// by `BattleScope`, the session's players, replay and launcher by `BattleSession`
// (gameui/BattleSession.h, as those live below gameui and cannot implement a gameui role), the
// end-turn button and the side panels by `HudParts`. Askers take
// only the roles they use; their tests hand in fakes.
#pragma once

#include "gameui/Forward.h"
#include "orders/PossibleOrder.h"

#include "base/Vec2.h"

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

    // ---- What a tap on the map asks of the loaded battle, the local player's sight and the stacks ----
    // Taps are taken only while a battle's map is loaded and the selection's display is built.
    virtual bool mapReady() const = 0;
    // The battle is in its pregame (the deployment).
    virtual bool pregame() const = 0;
    // Issued through the local player's possible orders (nothing without them).
    virtual void issue(const std::shared_ptr<orders::Order>& order) = 0;
    virtual bool isSeen(int32_t hex) const = 0;
    // The top unit of the hex's stack (-1: none); when that is `selected`, the stack turns first.
    virtual int32_t stackTop(int32_t hex, int32_t selected) = 0;
    // Selects the unit for a Face order when it may face; otherwise the selection stays. True when
    // selected.
    virtual bool selectToFace(int32_t unit) = 0;
    // Whether the turn lets the player select the unit (playing, or deploying its own side).
    virtual bool maySelect(int32_t unit) const = 0;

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

    // ---- The order preview's pane and the HUD's part in a tap on the map ----
    // Where a previewed order is shown: the combat analysis's views, else the text panel.
    virtual bool hasPane() const = 0;
    // The order the pane shows; null: none.
    virtual std::shared_ptr<orders::Order> paneOrder() const = 0;
    // False when the pane refuses the order or there is none.
    virtual bool showInPane(const std::shared_ptr<orders::Order>& order) = 0;
    virtual void hidePane() = 0;
    // The camera's horizontal extent follows the analysis's views (nothing without them).
    virtual void fitCamera() = 0;
    // The combat analysis's views; true when they took the tap (the camera then keeps clear of them).
    virtual bool analysisTakesTap(ax::Vec2 layerPoint) = 0;
    virtual void showTerrain(int32_t hex) = 0;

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
