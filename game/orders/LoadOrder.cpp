/*
 * Serialises, compares and describes a load order; the cargo travels in the step table but enters
 * neither the comparison nor the text, so loads of different cargo by one transporter compare
 * equal.
 */
#include "orders/LoadOrder.h"

#include "orders/OrderSteps_generated.h"

#include <fmt/format.h>

namespace orders {

std::string LoadOrder::describe() const
{
    return fmt::format("Load {}", m_entity);
}

bool LoadOrder::equals(const Order& other) const
{
    const LoadOrder* load = sameKind(other);
    return load != nullptr && load->m_entity == m_entity;
}

flatbuffers::Offset<void> LoadOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t* unionType) const
{
    *unionType = unionTypeOf(kKind);
    step::LoadStepBuilder table(builder);
    table.add_cargo(m_cargo);
    table.add_entity(m_entity);
    return table.Finish().Union();
}

} // namespace orders
