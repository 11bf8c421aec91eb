/*
 * Gives a facing order its text, its comparison and its flatbuffers step with the union type that
 * goes with it.
 */
#include "orders/FaceOrder.h"

#include "orders/OrderSteps_generated.h"

#include <fmt/format.h>

#include <cstring>

namespace orders {

std::string FaceOrder::describe() const
{
    return fmt::format("Change facing of {} to {}", m_entity, m_facing);
}

// Comparing bytes makes 0.0 and -0.0 different orders, while a NaN equals another with the same
// bits.
bool FaceOrder::equals(const Order& other) const
{
    const FaceOrder* face = sameKind(other);
    // Exact: a facing that differs in its last bit is another order.
    return face != nullptr && face->m_entity == m_entity && std::memcmp(&face->m_facing, &m_facing, sizeof m_facing) == 0;
}

flatbuffers::Offset<void> FaceOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t* unionType) const
{
    *unionType = unionTypeOf(kKind);
    step::FaceStepBuilder table(builder);
    table.add_entity(m_entity);
    table.add_facing(m_facing);
    return table.Finish().Union();
}

} // namespace orders
