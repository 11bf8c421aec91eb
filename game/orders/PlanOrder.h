// Records that a unit shall attack a hex on a later game turn.
#pragma once

#include "orders/OrderKind.h"

namespace orders {

class PlanOrder final : public OrderKind<PlanOrder, OrderType::Plan, false> {
public:
    PlanOrder(uint32_t entity, int32_t turn, int32_t hex) : m_entity(entity), m_turn(turn), m_hex(hex) {}

    uint32_t getEntity() const override { return m_entity; }
    int32_t getTurn() const { return m_turn; }
    int32_t getHex() const { return m_hex; }

    // "Plan for {entity}: on turn {turn}, attack hex {hex}".
    std::string describe() const override;
    bool equals(const Order& other) const override;
    int32_t getActionPointCost() const override { return 0; }
    flatbuffers::Offset<void> serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t* unionType) const override;

private:
    uint32_t m_entity;
    int32_t m_turn;
    int32_t m_hex;
};

} // namespace orders
