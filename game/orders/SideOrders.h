// The three orders that act on a whole side and are addressed to the entity carrying the turn
// counter: EndTurn passes the turn to the next side (before the game: passes deployment on),
// EndPhase ends the deployment phase, Resign gives the game up. They carry nothing but that
// entity, and any two of one kind are equal.
#pragma once

#include "orders/OrderKind.h"

namespace orders {

template <OrderType kType>
class SideOrder final : public OrderKind<SideOrder<kType>, kType, true> {
public:
    // `entity` is the entity that carries the turn counter.
    explicit SideOrder(uint32_t entity) : m_entity(entity) {}

    uint32_t getEntity() const override { return m_entity; }
    // "End the turn", "End the phase" or "Resign".
    std::string describe() const override;
    bool equals(const Order& other) const override { return other.getType() == kType; }
    int32_t getActionPointCost() const override { return 0; }
    flatbuffers::Offset<void> serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t* unionType) const override;

private:
    uint32_t m_entity;
};

using EndTurnOrder = SideOrder<OrderType::EndTurn>;
using EndPhaseOrder = SideOrder<OrderType::EndPhase>;
using ResignOrder = SideOrder<OrderType::Resign>;

extern template class SideOrder<OrderType::EndTurn>;
extern template class SideOrder<OrderType::EndPhase>;
extern template class SideOrder<OrderType::Resign>;

} // namespace orders
