// Attacks an enemy next to the unit in close combat, without moving.
#pragma once

#include "orders/OrderKind.h"

namespace combat {
class CloseCombat;
struct CombatContext;
} // namespace combat

namespace orders {

class MeleeOrder final : public OrderKind<MeleeOrder, OrderType::Melee, true> {
public:
    static constexpr int32_t kDefaultCost = 2;

    MeleeOrder(uint32_t entity, uint32_t target) : m_entity(entity), m_target(target) {}

    uint32_t getEntity() const override { return m_entity; }
    uint32_t getTarget() const { return m_target; }
    // While the order is being built (3 with an attached leader, 0 without action points).
    void setCost(int32_t cost) { m_cost = cost; }

    // "Melee attack {target} with {entity}".
    std::string describe() const override;
    // Same unit, target and cost.
    bool equals(const Order& other) const override;
    int32_t getActionPointCost() const override { return m_cost; }
    // The cost goes as its low byte, left out when it is the default 2.
    flatbuffers::Offset<void> serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t* unionType) const override;

    // The close combat that predicts (or resolves) the melee, by the target's rules family; null
    // without a close weapon, without a hex under the attacker or for a target of no family.
    static std::unique_ptr<combat::CloseCombat> createCloseCombat(const MeleeOrder& order,
        const combat::CombatContext& context);

private:
    uint32_t m_entity;
    uint32_t m_target;
    int32_t m_cost = kDefaultCost;
};

} // namespace orders
