/*
 * Gives the force march roll order its text, its comparison and its flatbuffers step, none of
 * which uses the stored roll.
 */
#include "orders/ForceMarchRollOrder.h"

#include "orders/OrderSteps_generated.h"

#include <fmt/format.h>

namespace orders {

std::string ForceMarchRollOrder::describe() const
{
    return fmt::format("Entity {} performs roll for force march", m_entity);
}

bool ForceMarchRollOrder::equals(const Order& other) const
{
    const ForceMarchRollOrder* roll = sameKind(other);
    return roll != nullptr && roll->m_entity == m_entity;
}

// An order that has rolled 5 and one still at -1 produce the same step.
flatbuffers::Offset<void> ForceMarchRollOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t* unionType) const
{
    *unionType = unionTypeOf(kKind);
    step::ForceMarchRollStepBuilder table(builder);
    table.add_entity(m_entity);
    table.add_roll(0); // the roll stays with the side that made it
    return table.Finish().Union();
}

} // namespace orders
