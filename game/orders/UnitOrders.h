// Three orders that name only the unit they act on: Morph changes the unit into its alternative
// form (chosen by the behaviour that carries it out), Unload sets a transporter's cargo down in
// its hex, Unjoin detaches a leader from its host (given to either of them). Two orders of one
// kind are equal when they name the same unit.
#pragma once

#include "orders/OrderKind.h"

namespace orders {

template <OrderType kType>
class UnitOrder final : public OrderKind<UnitOrder<kType>, kType, true> {
public:
    explicit UnitOrder(uint32_t entity) : m_entity(entity) {}

    uint32_t getEntity() const override { return m_entity; }
    // Morph: false (the unit stays selected). Unload: true. Unjoin: true when the unit has already
    // moved, fired a weapon of its own or made a close attack this turn.
    bool deselectsAfterIssue(const state::EntityManager& entities, const logic::CombatInfo& combat,
        const staticmodel::World& world, const logic::EntityInfo& entityInfo, const logic::MoveInfo& moves,
        const staticmodel::Mod& mod) const override;
    // "Morph {}", "Unload {}", "Unjoin {}" with the unit.
    std::string describe() const override;
    bool equals(const Order& other) const override
    {
        return other.getType() == kType && static_cast<const UnitOrder&>(other).m_entity == m_entity;
    }
    int32_t getActionPointCost() const override { return 0; }
    flatbuffers::Offset<void> serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t* unionType) const override;

private:
    uint32_t m_entity;
};

using MorphOrder = UnitOrder<OrderType::Morph>;
using UnloadOrder = UnitOrder<OrderType::Unload>;
using UnjoinOrder = UnitOrder<OrderType::Unjoin>;

extern template class UnitOrder<OrderType::Morph>;
extern template class UnitOrder<OrderType::Unload>;
extern template class UnitOrder<OrderType::Unjoin>;

} // namespace orders
