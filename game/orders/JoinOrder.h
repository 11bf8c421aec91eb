// A leader attaches itself to a host unit of its side in the same hex. The order goes to the
// leader; the behaviour that carries it out reads the host through `getTargetEntity`.
#pragma once

#include "orders/OrderKind.h"

namespace orders {

class JoinOrder final : public OrderKind<JoinOrder, OrderType::Join, false> {
public:
    JoinOrder(uint32_t leader, uint32_t host) : m_entity(leader), m_target(host) {}

    // The leader.
    uint32_t getEntity() const override { return m_entity; }
    // "Join {host} with {leader}".
    std::string describe() const override;
    bool equals(const Order& other) const override;
    int32_t getActionPointCost() const override { return 0; }
    flatbuffers::Offset<void> serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t* unionType) const override;

    // The host.
    virtual uint32_t getTargetEntity() const { return m_target; }

private:
    uint32_t m_entity;
    uint32_t m_target;
};

} // namespace orders
