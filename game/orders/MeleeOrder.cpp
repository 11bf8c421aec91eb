#include "orders/MeleeOrder.h"

#include "orders/OrderSteps_generated.h"

#include <fmt/format.h>

namespace orders {

std::string MeleeOrder::describe() const
{
    return fmt::format("Melee attack {} with {}", m_target, m_entity);
}

bool MeleeOrder::equals(const Order& other) const
{
    const MeleeOrder* melee = sameKind(other);
    return melee != nullptr && melee->m_entity == m_entity && melee->m_target == m_target && melee->m_cost == m_cost;
}

flatbuffers::Offset<void> MeleeOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t* unionType) const
{
    *unionType = unionTypeOf(kKind);
    step::MeleeStepBuilder table(builder);
    table.add_target(m_target);
    table.add_entity(m_entity);
    table.add_cost(static_cast<uint8_t>(m_cost));
    return table.Finish().Union();
}

} // namespace orders
