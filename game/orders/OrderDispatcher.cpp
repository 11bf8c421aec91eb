/*
 * Runs an order through a series of refusals, then either parks it while the camera pans or passes
 * it to dispatchNow, which charges for it, tells the listeners and puts it in the unit's tree. The
 * m_pending fields and m_completion form a single slot, which dispatch fills and finishPending
 * empties. A parked order goes on only when update finds the camera at rest, so update has to be
 * called regularly. scenarioLoaded must come before the first dispatch, since it supplies the map.
 */
#include "orders/OrderDispatcher.h"

#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/PlayerRoster.h"
#include "gamerules/BattleLogSink.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "orders/AIAccelerator.h"
#include "orders/ActionPointsDisplay.h"
#include "orders/CameraControl.h"
#include "orders/MoveOrder.h"
#include "orders/OrderCostDisplay.h"
#include "orders/OrderOutcomeView.h"
#include "orders/OrderRecorder.h"
#include "orders/RangedAttackOrder.h"
#include "orders/ReceivedOrderCheck.h"
#include "state/EntityManager.h"
#include "state/TurnCounter.h"
#include "staticmodel/World.h"
#include "utils/Log.h"

#include <algorithm>
#include <string>

namespace orders {

using components::ComponentType;

int32_t OrderDispatcher::replayMode() const { return m_recorder.getReplayMode(); }

OrderDispatcher::OrderDispatcher(state::EntityManager& entities, OrderRecorder& recorder,
    const logic::EntityInfo& entityInfo, AIAccelerator& accelerator, OrderOutcomeView& eventLog,
    ActionPointsDisplay& actionPoints, OrderCostDisplay& floatingItems, gamerules::BattleLogSink& battleLog,
    logic::PositionInfo& positions)
    : m_entities(entities)
    , m_recorder(recorder)
    , m_entityInfo(entityInfo)
    , m_accelerator(accelerator)
    , m_eventLog(eventLog)
    , m_actionPoints(actionPoints)
    , m_floatingItems(floatingItems)
    , m_battleLog(battleLog)
    , m_positions(positions)
{
}

void OrderDispatcher::setCameraAndPlayerManager(CameraControl* camera, const core::PlayerRoster* players)
{
    m_camera = camera;
    m_players = players;
}

DispatchOutcome OrderDispatcher::dispatch(std::shared_ptr<Order> order, uint32_t side, bool replayed, Completion completion)
{
    // Used on the paths where the order is not held. It refers to `completion` itself, so it must
    // not be called once the callback has been moved into m_completion; the held path returns
    // without it.
    const auto finish = [&completion](DispatchOutcome outcome) {
        if (completion)
            completion(outcome);
        return outcome;
    };
    if (m_world == nullptr) {
        logger_log(LOGGER_WARNING, "OrderDispatcher: can't dispatch, no world");
        return finish(DispatchOutcome::NoScenario);
    }
    if (m_battleLog.isExiting()) {
        logger_log(LOGGER_INFO, "OrderDispatcher: can't dispatch, engine is shutting down");
        return finish(DispatchOutcome::Exiting);
    }
    if (order == nullptr) {
        logger_log(LOGGER_WARNING, "OrderDispatcher: can't dispatch, no order");
        return finish(DispatchOutcome::NoOrder);
    }
    // Only replayed orders take this check. It dereferences both the order and the map, so the
    // null tests above have to come first.
    if (replayed) {
        std::string reason;
        if (!checkReceivedOrder(*order, side, m_entities, *m_world, reason)) {
            logger_log(LOGGER_WARNING, "OrderDispatcher: refused a received %s order for %u from side %u: %s",
                std::string(orderTypeName(order->getType())).c_str(), order->getEntity(), side, reason.c_str());
            return finish(DispatchOutcome::ReceivedInvalid);
        }
    }

    // An empty completion skips the camera altogether. For a move only the present hex and the
    // destination count, not the route between them.
    if (completion && (order->getType() == OrderType::Move || order->getType() == OrderType::RangedAttack)) {
        std::vector<int32_t> hexes;
        if (order->getType() == OrderType::Move) {
            hexes = {m_positions.getHexIndex(order->getEntity()), static_cast<const MoveOrder&>(*order).getHex()};
        } else {
            const auto& attack = static_cast<const RangedAttackOrder&>(*order);
            hexes = {m_positions.getHexIndex(attack.getEntity()), m_positions.getHexIndex(attack.getTarget())};
        }
        if (panCameraIfNeeded(hexes, side)) {
            // One order is held at a time: an earlier one is carried out now rather than lost.
            if (m_pendingOrder != nullptr)
                finishPending(dispatchNow(m_pendingOrder, static_cast<uint32_t>(m_pendingSide), m_pendingReplayed));
            // The slot is filled only after the earlier order is finished, because finishPending
            // clears these same fields and would wipe out the new order.
            m_pendingOrder = std::move(order);
            m_pendingSide = side;
            m_pendingReplayed = replayed;
            m_completion = std::move(completion);
            return DispatchOutcome::Held;
        }
    }
    return finish(dispatchNow(order, side, replayed));
}

// Returns true only when a pan has been started, which tells dispatch to hold the order. It reads
// m_world without a test and relies on dispatch having checked it.
bool OrderDispatcher::panCameraIfNeeded(const std::vector<int32_t>& hexes, uint32_t side)
{
    if (m_camera == nullptr || m_players == nullptr)
        return false;
    std::vector<ax::Vec2> centres;
    bool allVisible = true;
    // An index without a hex adds no centre and does not count as out of view. With one such index
    // and one visible hex, allVisible stays true and no pan starts.
    for (const int32_t index : hexes) {
        if (const staticmodel::Hex* hex = m_world->hexAt(index)) {
            centres.push_back(hex->centre());
            allVisible = allVisible && m_camera->isPointVisible(hex->centre());
        }
    }
    if (centres.empty() || allVisible)
        return false;

    bool seenByOther = false;
    // It is enough that one other side sees one of the hexes; an order no other side can see does
    // not move the camera. Indexes outside a side's table, negative ones included, count as
    // unseen.
    for (const auto& [id, component] : m_entities.componentsOfType(ComponentType::Side)) {
        if (id == side)
            continue;
        const auto& visibility = static_cast<const components::SideComponent&>(*component).hexVisibility;
        for (const int32_t index : hexes)
            if (index >= 0 && static_cast<size_t>(index) < visibility.size() && visibility[static_cast<size_t>(index)])
                seenByOther = true;
    }
    if (!seenByOther)
        return false;

    const ax::Vec2 position = m_camera->fitPointsInView(centres, 0.5f);
    uint32_t viewer = m_players->getLocalPlayer();
    // Without a local player the pan is made for the phasing side, or for the acting side when
    // there is no turn counter.
    if (viewer == core::PlayerRoster::kNoPlayer) {
        const auto* counter = state::turnCounter(m_entities);
        viewer = counter != nullptr ? counter->phasingSide : side;
    }
    m_camera->startPan(viewer, position);
    return true;
}

void OrderDispatcher::update()
{
    if (m_players == nullptr) {
        logger_log(LOGGER_WARNING, "OrderDispatcher update: no PlayerManager");
        return;
    }
    // A missing camera counts as one that has arrived, so a held order cannot get stuck waiting
    // for it.
    if (m_pendingSide == -1 || m_pendingOrder == nullptr || (m_camera != nullptr && m_camera->isPanning()))
        return;
    finishPending(dispatchNow(m_pendingOrder, static_cast<uint32_t>(m_pendingSide), m_pendingReplayed));
}

// The callback is moved out and the slot cleared before the call. A callback that dispatches
// another order may fill the slot again, and clearing it afterwards would lose that order.
void OrderDispatcher::finishPending(DispatchOutcome outcome)
{
    Completion completion = std::move(m_completion);
    resetPending();
    if (completion)
        completion(outcome);
}

// The refusals come first, so a refused order changes nothing. They also cover a held order, as
// the unit may have changed during the pan. For a held order `order` refers to m_pendingOrder
// itself, so the slot may be cleared only after the return.
DispatchOutcome OrderDispatcher::dispatchNow(const std::shared_ptr<Order>& order, uint32_t side, bool replayed)
{
    if (m_battleLog.isExiting()) {
        logger_log(LOGGER_INFO, "OrderDispatcher: can't dispatchNow, engine is shutting down");
        return DispatchOutcome::Exiting;
    }
    const uint32_t entity = order->getEntity();
    auto* tree = m_entities.getComponent<components::BehaviourTreeComponent>(entity);
    if (tree == nullptr) {
        logger_log(LOGGER_WARNING, "Can't dispatch an order for %u: no behaviour tree", entity);
        return DispatchOutcome::NoTree;
    }
    // An entity without an allegiance skips this whole block: no side check, no units marked as
    // finished and no action points charged.
    if (const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(entity)) {
        if (allegiance->side != side) {
            logger_log(LOGGER_WARNING, "Can't dispatch an order for %u: wrong side", entity);
            return DispatchOutcome::WrongSide;
        }
        // Units of the side that have acted are finished once an order goes to another unit.
        const auto& allegiances = m_entities.componentsOfType(ComponentType::Allegiance);
        for (const auto& [id, component] : m_entities.componentsOfType(ComponentType::BehaviourTree)) {
            const auto found = allegiances.find(id);
            if (id == entity || found == allegiances.end() ||
                static_cast<const components::AllegianceComponent&>(*found->second).side != side)
                continue;
            auto& other = static_cast<components::BehaviourTreeComponent&>(*component);
            if (!other.orderInProgress && m_entityInfo.hasActedThisTurn(id))
                other.orderInProgress = true;
        }
        if (auto* points = m_entities.getSideActionPoints(side)) {
            const int32_t cost = order->getActionPointCost();
            // The subtraction is done in signed 64 bits and stops at zero: 1 point less a cost of
            // 3 gives -2, stored as 0. Unsigned arithmetic would wrap round to a huge balance.
            points->points = static_cast<uint32_t>(std::max<int64_t>(0, int64_t{points->points} - cost));
            logger_log(LOGGER_INFO, "Side: %u, consuming: %d action points", side, cost);
        }
    }

    // The listeners run before the tree receives the order, so during these calls the tree still
    // has its previous currentOrder.
    m_recorder.recordOrder(*order, side, replayed);
    m_accelerator.orderDispatched(*order, side);
    if (order->getType() != OrderType::ForceMarchRoll)
        m_eventLog.describeOrderOutcome(*order);
    m_actionPoints.refresh();
    m_floatingItems.orderDispatched(*order);
    m_battleLog.logOrder(*order, side, replayed);

    // The order must be in place before the tree is woken to act on it.
    tree->currentOrder = order;
    tree->wake();
    logger_log(LOGGER_INFO, "Dispatched an order: %s", std::string(orderTypeName(order->getType())).c_str());
    return DispatchOutcome::Issued;
}

void OrderDispatcher::resetPending()
{
    m_pendingOrder.reset();
    // Side ids are unsigned 32-bit values, so -1 in the 64-bit field can't be mistaken for a side.
    m_pendingSide = -1;
    m_pendingReplayed = false;
    m_completion = nullptr;
}

void OrderDispatcher::dropPending()
{
    // A held order that is dropped still ends with its callback.
    finishPending(DispatchOutcome::Dropped);
}

void OrderDispatcher::scenarioLoaded(const staticmodel::World& world)
{
    m_world = &world;
    dropPending();
    m_accelerator.setWorld(&world);
}

// The map is cleared before the held order is dropped, so a callback that dispatches again is
// refused with NoScenario instead of refilling the slot.
void OrderDispatcher::scenarioClosed()
{
    m_world = nullptr;
    dropPending();
    m_accelerator.setWorld(nullptr);
}

} // namespace orders
