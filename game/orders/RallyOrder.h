// A leader restores the morale of a shaken unit in its hex. The order goes to the rallied unit.
#pragma once

#include "orders/OrderKind.h"

namespace orders {

class RallyOrder final : public OrderKind<RallyOrder, OrderType::Rally, true> {
public:
    RallyOrder(uint32_t rallied, uint32_t leader) : m_rallied(rallied), m_leader(leader) {}

    // The rallied unit.
    uint32_t getEntity() const override { return m_rallied; }
    // "Leader entity {leader} rallies {rallied}".
    std::string describe() const override;
    bool equals(const Order& other) const override;
    int32_t getActionPointCost() const override { return 1; }
    flatbuffers::Offset<void> serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t* unionType) const override;

    // The rallying leader.
    virtual uint32_t getLeader() const { return m_leader; }

private:
    uint32_t m_rallied;
    uint32_t m_leader;
};

} // namespace orders
