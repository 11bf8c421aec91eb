/*
 * Describes, compares and serializes an order that carries a list of waypoints. All three keep the
 * list's order, so the same points in another order make a different order.
 */
#include "orders/PathMoveOrder.h"

#include "orders/OrderSteps_generated.h"

#include <fmt/format.h>

namespace orders {

std::string PathMoveOrder::describe() const
{
    std::string text = fmt::format("Move {} via waypoints ", m_entity);
    for (size_t i = 0; i < m_waypoints.size(); ++i)
        text += fmt::format("{}H{}E{}", i == 0 ? "" : ", ", m_waypoints[i].hex, m_waypoints[i].value);
    return text;
}

bool PathMoveOrder::equals(const Order& other) const
{
    const PathMoveOrder* path = sameKind(other);
    return path != nullptr && path->m_entity == m_entity && path->m_waypoints == m_waypoints;
}

flatbuffers::Offset<void> PathMoveOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t* unionType) const
{
    *unionType = unionTypeOf(kKind);
    // FlatBuffers does not allow one table to be built inside another. Each waypoint is therefore
    // finished first, then the vector of their offsets, and only then is the step table opened.
    std::vector<flatbuffers::Offset<step::Waypoint>> points;
    points.reserve(m_waypoints.size());
    for (const Waypoint& waypoint : m_waypoints) {
        step::WaypointBuilder point(builder);
        point.add_hex(waypoint.hex);
        point.add_value(waypoint.value);
        points.push_back(point.Finish());
    }
    const auto list = builder.CreateVector(points);
    step::PathMoveStepBuilder table(builder);
    table.add_entity(m_entity);
    table.add_waypoints(list);
    return table.Finish().Union();
}

} // namespace orders
