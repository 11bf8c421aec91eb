/*
 * Serialises, compares and describes an order joining a leader to a host; host and leader both
 * count for equality, so the same leader sent to another host is a different order.
 */
#include "orders/JoinOrder.h"

#include "orders/OrderSteps_generated.h"

#include <fmt/format.h>

namespace orders {

std::string JoinOrder::describe() const
{
    return fmt::format("Join {} with {}", m_target, m_entity);
}

bool JoinOrder::equals(const Order& other) const
{
    const JoinOrder* join = sameKind(other);
    // The null test must come first, because sameKind yields null for another kind.
    return join != nullptr && join->m_entity == m_entity && join->m_target == m_target;
}

flatbuffers::Offset<void> JoinOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t* unionType) const
{
    *unionType = unionTypeOf(kKind);
    step::JoinStepBuilder table(builder);
    table.add_target(m_target);
    table.add_entity(m_entity);
    return table.Finish().Union();
}

} // namespace orders
