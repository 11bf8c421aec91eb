/*
 * Describes a deployment order for people, compares it with other orders and packs it into a
 * flatbuffers step, reporting the matching union type beside it.
 */
#include "orders/DeploymentOrder.h"

#include "orders/OrderSteps_generated.h"

#include <fmt/format.h>

namespace orders {

std::string DeploymentOrder::describe() const
{
    return fmt::format("Entity {} deployed to hex {}", m_entity, m_hex);
}

bool DeploymentOrder::equals(const Order& other) const
{
    // The result is null for another kind of order, so it is tested before any field is read.
    const DeploymentOrder* deployment = sameKind(other);
    return deployment != nullptr && deployment->m_entity == m_entity && deployment->m_hex == m_hex;
}

flatbuffers::Offset<void> DeploymentOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t* unionType) const
{
    *unionType = unionTypeOf(kKind);
    step::DeploymentStepBuilder table(builder);
    table.add_entity(m_entity);
    table.add_hex(m_hex);
    table.add_cost(static_cast<uint8_t>(m_cost));
    return table.Finish().Union();
}

} // namespace orders
