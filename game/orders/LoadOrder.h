// A transporter takes a unit in its hex on board. The order goes to the transporter.
#pragma once

#include "orders/OrderKind.h"

namespace orders {

class LoadOrder final : public OrderKind<LoadOrder, OrderType::Load, true> {
public:
    LoadOrder(uint32_t transporter, uint32_t cargo) : m_entity(transporter), m_cargo(cargo) {}

    // The transporter.
    uint32_t getEntity() const override { return m_entity; }
    uint32_t getCargo() const { return m_cargo; }

    // "Load {transporter}".
    std::string describe() const override;
    // Same transporter; the cargo is not compared.
    bool equals(const Order& other) const override;
    int32_t getActionPointCost() const override { return 0; }
    flatbuffers::Offset<void> serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t* unionType) const override;

private:
    uint32_t m_entity;
    uint32_t m_cargo;
};

} // namespace orders
