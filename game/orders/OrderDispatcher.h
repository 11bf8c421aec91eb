// The one gate through which every order reaches the battle, whoever gave it: the local player
// and computer players (through `orders::PossibleOrders`) and remote opponents (re-dispatched by
// the replay system with the replayed flag set).
//
// It refuses orders while no scenario is loaded or the program is ending, checks orders received
// from other players before they act, holds a computer or remote Move or RangedAttack until the
// camera has panned onto it when the local player could otherwise miss it, checks that the unit
// has a behaviour tree and belongs to the acting side, marks the side's other units that have
// already acted as finished, charges the action points, tells its six listeners and places the
// order in the unit's BehaviourTree component, from which the tree carries it out.
//
// `dispatch` returns what became of the order: issued (in the unit's tree), held for the camera,
// or refused and why. Every order given to it also ends with its completion callback, called
// exactly once with the order's final outcome: before `dispatch` returns, or, for a held order,
// once it is dispatched after the pan or dropped when the scenario is loaded or closed. The replay
// system schedules its per-step failure check through this callback.
#pragma once

#include "core/Forward.h"
#include "gamerules/Forward.h"
#include "logic/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace orders {

class ActionPointsDisplay;
class AIAccelerator;
class CameraControl;
class Order;
class OrderCostDisplay;
class OrderOutcomeView;
class OrderRecorder;

// What became of a dispatched order.
enum class DispatchOutcome : uint8_t {
    Issued,           // placed in the unit's behaviour tree
    Held,             // waiting for the camera; the completion tells how it ends
    NoScenario,       // refused: no scenario is loaded
    Exiting,          // refused: the program is ending
    NoOrder,          // refused: nothing was given
    ReceivedInvalid,  // refused: an order from another player failed its checks
    NoTree,           // refused: the unit has no behaviour tree
    WrongSide,        // refused: the unit belongs to another side
    Dropped,          // a held order dropped when the scenario was loaded or closed
    NotNow,           // refused before the dispatcher: the side may not act now (stage, phasing
                      // side, an action under way or a replay)
};

class OrderDispatcher {
public:
    using Completion = std::function<void(DispatchOutcome)>;

    // Every reference must outlive the dispatcher.
    OrderDispatcher(state::EntityManager& entities, OrderRecorder& recorder, const logic::EntityInfo& entityInfo,
        AIAccelerator& accelerator, OrderOutcomeView& eventLog, ActionPointsDisplay& actionPoints,
        OrderCostDisplay& floatingItems, gamerules::BattleLogSink& battleLog, logic::PositionInfo& positions);

    // The camera and the players, once both exist (either may stay null: nothing is then held).
    void setCameraAndPlayerManager(CameraControl* camera, const core::PlayerRoster* players);

    // Gives `order` on behalf of `side` (the side entity's id). `replayed` marks an order from
    // another player's steps; `completion` (may be empty) is called exactly once, see above.
    // A non-empty completion marks an order the local player did not give: only those wait for
    // a camera pan.
    DispatchOutcome dispatch(std::shared_ptr<Order> order, uint32_t side, bool replayed, Completion completion);
    // The dispatch itself, without the camera test: Issued when the order reached the unit's tree.
    DispatchOutcome dispatchNow(const std::shared_ptr<Order>& order, uint32_t side, bool replayed);
    // Once per simulation step (the replay system's update): dispatches a held order when the
    // camera has arrived.
    void update();

    // The scenario's map arrives or goes; a held order is dropped either way.
    void scenarioLoaded(const staticmodel::World& world);
    void scenarioClosed();

    bool isHolding() const { return m_pendingOrder != nullptr; }
    // The recorder's replay mode: non-zero while local orders wait for the steps played back.
    int32_t replayMode() const;

private:
    bool panCameraIfNeeded(const std::vector<int32_t>& hexes, uint32_t side);
    void dropPending();
    // Calls the held order's completion with `outcome` and forgets the order.
    void finishPending(DispatchOutcome outcome);
    void resetPending();

    state::EntityManager& m_entities;
    OrderRecorder& m_recorder;
    const logic::EntityInfo& m_entityInfo;
    AIAccelerator& m_accelerator;
    OrderOutcomeView& m_eventLog;
    ActionPointsDisplay& m_actionPoints;
    OrderCostDisplay& m_floatingItems;
    gamerules::BattleLogSink& m_battleLog;
    logic::PositionInfo& m_positions;
    const core::PlayerRoster* m_players = nullptr;
    int64_t m_pendingSide = -1;
    std::shared_ptr<Order> m_pendingOrder;
    bool m_pendingReplayed = false;
    const staticmodel::World* m_world = nullptr;
    CameraControl* m_camera = nullptr;
    // The held order's callback; callbacks of orders not held are called before dispatch returns.
    Completion m_completion;
};

} // namespace orders
