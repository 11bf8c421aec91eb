// Sends a unit along an explicit list of waypoints, for aircraft that must keep flying (the
// holding pattern flown at the end of a turn).
#pragma once

#include "orders/OrderKind.h"

#include <vector>

namespace orders {

// One point of a path: a hex and a second value that travels with it (0 for holding patterns).
struct Waypoint {
    int32_t hex = kNoHex;
    int32_t value = 0;
    bool operator==(const Waypoint&) const = default;
};

class PathMoveOrder final : public OrderKind<PathMoveOrder, OrderType::PathMove, true> {
public:
    PathMoveOrder(uint32_t entity, std::vector<Waypoint> waypoints)
        : m_entity(entity), m_waypoints(std::move(waypoints))
    {
    }

    uint32_t getEntity() const override { return m_entity; }
    // In travel order.
    const std::vector<Waypoint>& getWaypoints() const { return m_waypoints; }

    // "Move {entity} via waypoints H12E0, H13E0" (nothing after "waypoints " when empty).
    std::string describe() const override;
    // Same unit and the same waypoints in the same order.
    bool equals(const Order& other) const override;
    int32_t getActionPointCost() const override { return 0; }
    flatbuffers::Offset<void> serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t* unionType) const override;

private:
    uint32_t m_entity;
    std::vector<Waypoint> m_waypoints;
};

} // namespace orders
