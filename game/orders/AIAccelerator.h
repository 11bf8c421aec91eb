// Plays the moves of computer players and remote opponents faster while nobody else could watch
// them: a Move or PathMove of such a side switches the game to its accelerated speed when no
// other side sees its start or destination, and, when only part of the route is hidden, follows
// the unit hex by hex, fast while it and its surroundings are out of every other side's sight.
// A ranged attack of any side (its shot and its flight) is hurried: its steps run as many to the
// frame as accelerated ones, so that each attack shows for a moment the game speed sets, while the
// rules play it step for step as ever. Any completed action ends both.
//
// "Side X sees hex h" is bit h of the visibility held in side X's Side component.
#pragma once

#include "core/Forward.h"
#include "logic/Forward.h"
#include "scripting/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"

#include <cstdint>

namespace orders {

class Order;

class AIAccelerator {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    // Subscribes to ActionCompleted and ChangeHexes of `events`; every reference must outlive this.
    AIAccelerator(const state::EntityManager& entities, logic::PositionInfo& positions,
        core::AccelerationControl& speed, scripting::EventManager& events);
    // Drops the subscriptions.
    ~AIAccelerator();
    AIAccelerator(const AIAccelerator&) = delete;
    AIAccelerator& operator=(const AIAccelerator&) = delete;

    // Who plays which side; until it is set nothing is accelerated.
    void setPlayerManager(const core::PlayerRoster* players) { m_players = players; }
    // The scenario's map (null when it closes).
    void setWorld(const staticmodel::World* world) { m_world = world; }

    // Every dispatched order, with the side that gave it.
    void orderDispatched(const Order& order, uint32_t side);
    // A watched unit entered hex `to` from `from`.
    void onChangeHexes(uint32_t entity, int32_t from, int32_t to);

    uint32_t watchedEntity() const { return m_watched; }
    bool isEngaged() const { return m_engaged; }

private:
    void onActionCompleted();
    // Whether a side other than the acting side sees hex `hex` (false for negative indices).
    bool otherSideSees(uint32_t side, int32_t hex) const;

    const state::EntityManager& m_entities;
    logic::PositionInfo& m_positions;
    core::AccelerationControl& m_speed;
    scripting::EventManager& m_events;
    const core::PlayerRoster* m_players = nullptr;
    uint32_t m_watched = kNone;
    uint32_t m_actingSide = kNone;
    bool m_engaged = false;
    const staticmodel::World* m_world = nullptr;
};

} // namespace orders
