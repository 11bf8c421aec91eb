/*
 * Describes, compares and serializes a planned attack, made up of a unit, a turn and a target hex.
 */
#include "orders/PlanOrder.h"

#include "orders/OrderSteps_generated.h"

#include <fmt/format.h>

namespace orders {

std::string PlanOrder::describe() const
{
    return fmt::format("Plan for {}: on turn {}, attack hex {}", m_entity, m_turn, m_hex);
}

bool PlanOrder::equals(const Order& other) const
{
    // sameKind gives null for another kind of order, so the test for null must come before the
    // fields are compared.
    const PlanOrder* plan = sameKind(other);
    return plan != nullptr && plan->m_entity == m_entity && plan->m_turn == m_turn && plan->m_hex == m_hex;
}

flatbuffers::Offset<void> PlanOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t* unionType) const
{
    *unionType = unionTypeOf(kKind);
    step::PlanStepBuilder table(builder);
    table.add_entity(m_entity);
    table.add_turn(m_turn);
    table.add_hex(m_hex);
    return table.Finish().Union();
}

} // namespace orders
