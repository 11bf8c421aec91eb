/*
 * Text, equality and FlatBuffers encoding of a rally order, whose whole state is the two entity
 * identifiers.
 */
#include "orders/RallyOrder.h"

#include "orders/OrderSteps_generated.h"

#include <fmt/format.h>

namespace orders {

std::string RallyOrder::describe() const
{
    return fmt::format("Leader entity {} rallies {}", m_leader, m_rallied);
}

bool RallyOrder::equals(const Order& other) const
{
    // Null when `other` is an order of another kind; testing it first keeps the field reads valid.
    const RallyOrder* rally = sameKind(other);
    return rally != nullptr && rally->m_rallied == m_rallied && rally->m_leader == m_leader;
}

flatbuffers::Offset<void> RallyOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t* unionType) const
{
    *unionType = unionTypeOf(kKind);
    step::RallyStepBuilder table(builder);
    table.add_rallied(m_rallied);
    table.add_leader(m_leader);
    return table.Finish().Union();
}

} // namespace orders
