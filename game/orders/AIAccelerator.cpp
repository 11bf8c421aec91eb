/*
 * Speeds up moves ordered by computer or remote sides while no other side can see them, and
 * hurries ranged and hex attacks whoever gives them. The dispatch step judges the two ends of the
 * route once; when only part of it is in view, the hex change events judge the speed again as the
 * watched unit advances. A completed action restores normal speed and forgets the unit, so a watch
 * lasts no longer than one action.
 */
#include "orders/AIAccelerator.h"

#include "components/SideComponent.h"
#include "core/AccelerationControl.h"
#include "core/PlayerRoster.h"
#include "logic/PositionInfo.h"
#include "orders/GeneratorSupport.h"
#include "orders/MoveOrder.h"
#include "orders/PathMoveOrder.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "staticmodel/World.h"

namespace orders {

AIAccelerator::AIAccelerator(const state::EntityManager& entities, logic::PositionInfo& positions,
    core::AccelerationControl& speed, scripting::EventManager& events)
    : m_entities(entities), m_positions(positions), m_speed(speed), m_events(events)
{
    m_events.subscribe(scripting::EventTypeId::ActionCompleted, this, [this] { onActionCompleted(); });
    m_events.subscribe(scripting::EventTypeId::ChangeHexes, this,
        [this](uint32_t entity, int32_t from, int32_t to) { onChangeHexes(entity, from, to); });
}

// The subscribed lambdas capture this, so a subscription left behind would call into a destroyed
// object.
AIAccelerator::~AIAccelerator()
{
    m_events.unsubscribe(scripting::EventTypeId::ActionCompleted, this);
    m_events.unsubscribe(scripting::EventTypeId::ChangeHexes, this);
}

bool AIAccelerator::otherSideSees(uint32_t side, int32_t hex) const
{
    for (const auto& [id, component] : m_entities.componentsOfType(components::ComponentType::Side))
        if (id != side && sees(static_cast<const components::SideComponent&>(*component), hex))
            return true;
    return false;
}

void AIAccelerator::orderDispatched(const Order& order, uint32_t side)
{
    // Tested before the player check, so attacks by a local human are hurried too.
    if (order.getType() == OrderType::RangedAttack || order.getType() == OrderType::AttackHex) {
        m_speed.setHurried(true);
        return;
    }
    if (m_players == nullptr || !(m_players->isAI(side) || m_players->isRemoteHuman(side)))
        return;
    int32_t to = -1;
    if (order.getType() == OrderType::Move) {
        to = static_cast<const MoveOrder&>(order).getHex();
    } else if (order.getType() == OrderType::PathMove) {
        const auto& waypoints = static_cast<const PathMoveOrder&>(order).getWaypoints();
        // An empty path has no destination; returning here leaves the earlier watch as it was.
        if (waypoints.empty())
            return;
        to = waypoints.back().hex;
    } else {
        return;
    }
    m_watched = order.getEntity();
    m_actingSide = side;
    // Cleared before the returns below, so that an engagement left from an earlier order cannot
    // steer the speed of this unit.
    m_engaged = false;

    const int32_t from = m_positions.getHexIndex(m_watched);
    if (from < 0 || to < 0)
        return;
    bool seenAtAll = false;
    bool seenBoth = false;
    for (const auto& [id, component] : m_entities.componentsOfType(components::ComponentType::Side)) {
        if (id == side)
            continue;
        const auto& other = static_cast<const components::SideComponent&>(*component);
        const bool fromSeen = sees(other, from);
        const bool toSeen = sees(other, to);
        seenAtAll = seenAtAll || fromSeen || toSeen;
        // One and the same side must see both ends. If one side sees only the start and another
        // only the destination, seenAtAll is true but seenBoth stays false, and the unit is
        // followed hex by hex.
        seenBoth = seenBoth || (fromSeen && toSeen);
    }
    if (!seenAtAll) {
        // Nobody sees either end: the whole move runs fast until the action completes.
        m_speed.setAccelerated(true);
        return;
    }
    if (seenBoth)
        return;
    m_engaged = true;
    // No hex change has happened yet, so the start hex is judged here with from passed twice.
    // m_engaged must already be true, or the call returns without effect.
    onChangeHexes(m_watched, from, from);
}

void AIAccelerator::onChangeHexes(uint32_t entity, int32_t from, int32_t to)
{
    if (!m_engaged || entity != m_watched || m_world == nullptr)
        return;
    const staticmodel::Hex* hex = m_world->hexAt(to);
    if (hex == nullptr)
        return;
    for (const auto& [id, component] : m_entities.componentsOfType(components::ComponentType::Side)) {
        if (id == m_actingSide)
            continue;
        const auto& other = static_cast<const components::SideComponent&>(*component);
        bool seen = sees(other, from) || sees(other, to);
        // The neighbours of the entered hex count as well, so the speed drops while the unit is
        // still one hex away from ground another side sees.
        for (int side = 0; side < 6 && !seen; ++side)
            if (const staticmodel::Hex* next = hex->neighbour(side))
                seen = sees(other, next->index());
        if (seen) {
            m_speed.setAccelerated(false);
            return;
        }
    }
    m_speed.setAccelerated(true);
}

void AIAccelerator::onActionCompleted()
{
    m_speed.setAccelerated(false);
    m_speed.setHurried(false);
    m_watched = kNone;
    m_engaged = false;
}

} // namespace orders
