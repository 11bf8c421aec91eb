// Places a unit that waits to enter the battle on a hex of its side's deployment zone, before the
// game or as a reinforcement later. Costs what the unit's deployment record asks.
#pragma once

#include "orders/OrderKind.h"

namespace orders {

class DeploymentOrder final : public OrderKind<DeploymentOrder, OrderType::Deployment, true> {
public:
    DeploymentOrder(uint32_t entity, int32_t hex, int32_t cost) : m_entity(entity), m_cost(cost), m_hex(hex) {}

    uint32_t getEntity() const override { return m_entity; }
    int32_t getHex() const { return m_hex; }

    // "Entity {entity} deployed to hex {hex}".
    std::string describe() const override;
    // Same unit and hex; the cost is not compared.
    bool equals(const Order& other) const override;
    int32_t getActionPointCost() const override { return m_cost; }
    // The cost goes as its low byte.
    flatbuffers::Offset<void> serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t* unionType) const override;

private:
    uint32_t m_entity;
    int32_t m_cost;
    int32_t m_hex;
};

} // namespace orders
