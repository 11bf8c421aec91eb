// Sends one unit to one hex; its behaviour tree finds and walks the route. The action-point cost
// is set when the order is built: 1 for an ordinary move, 2 for a forced march, 0 for the
// follow-up move the combat rules may grant after an attack.
#pragma once

#include "orders/OrderKind.h"

namespace orders {

class MoveOrder final : public OrderKind<MoveOrder, OrderType::Move, true> {
public:
    MoveOrder(uint32_t entity, int32_t hex) : m_entity(entity), m_hex(hex) {}

    uint32_t getEntity() const override { return m_entity; }
    int32_t getHex() const { return m_hex; }
    bool isForcedMarch() const { return m_forcedMarch; }
    // While the order is being built (cost rule, follow-up moves); never once it travels.
    void setCost(int32_t cost) { m_cost = cost; }
    void setForcedMarch(bool forcedMarch) { m_forcedMarch = forcedMarch; }

    // False when the unit may still fire after moving (a weapon of it or its passengers has a
    // move-and-fire multiplier), can morph or turn, or carries cargo that may still get off.
    bool deselectsAfterIssue(const state::EntityManager& entities, const logic::CombatInfo& combat,
        const staticmodel::World& world, const logic::EntityInfo& entityInfo, const logic::MoveInfo& moves,
        const staticmodel::Mod& mod) const override;
    // "Move {entity} to {hex}".
    std::string describe() const override;
    // Same unit and destination; cost and forced march are not compared.
    bool equals(const Order& other) const override;
    int32_t getActionPointCost() const override { return m_cost; }
    // The cost goes as its low byte, left out when it is the default 1.
    flatbuffers::Offset<void> serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t* unionType) const override;

private:
    bool m_forcedMarch = false;
    uint32_t m_entity;
    int32_t m_hex;
    int32_t m_cost = 1;
};

} // namespace orders
