#include "orders/ChargeOrder.h"

#include "orders/OrderSteps_generated.h"

#include <fmt/format.h>

namespace orders {

std::string ChargeOrder::describe() const
{
    return fmt::format("Charge {} to hex {}, attack enemy in hex {}", m_entity, m_destination, m_targetHex);
}

bool ChargeOrder::equals(const Order& other) const
{
    const ChargeOrder* charge = sameKind(other);
    return charge != nullptr && charge->m_entity == m_entity && charge->m_target == m_target &&
        charge->m_destination == m_destination && charge->m_targetHex == m_targetHex;
}

flatbuffers::Offset<void> ChargeOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t* unionType) const
{
    *unionType = unionTypeOf(kKind);
    step::ChargeStepBuilder table(builder);
    table.add_target(m_target);
    table.add_target_hex(m_targetHex);
    table.add_destination(m_destination);
    table.add_entity(m_entity);
    return table.Finish().Union();
}

} // namespace orders
