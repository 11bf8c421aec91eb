// Asks for the die roll that may give an infantry unit extra movement. The behaviour that carries
// the order out stores the roll into it; the roll never travels in a step (the receiving side
// rolls its own dice) and a clone starts without one.
#pragma once

#include "orders/OrderKind.h"

namespace orders {

class ForceMarchRollOrder final : public OrderKind<ForceMarchRollOrder, OrderType::ForceMarchRoll, false> {
public:
    explicit ForceMarchRollOrder(uint32_t entity) : m_entity(entity) {}

    uint32_t getEntity() const override { return m_entity; }
    // -1 until the roll has been made.
    int32_t getRoll() const { return m_roll; }
    void setRoll(int32_t roll) const { m_roll = roll; }

    // "Entity {entity} performs roll for force march".
    std::string describe() const override;
    // Same unit; the roll is not compared.
    bool equals(const Order& other) const override;
    int32_t getActionPointCost() const override { return 1; }
    // A copy of the unit only: its roll is -1.
    std::shared_ptr<Order> clone() const override { return std::make_shared<ForceMarchRollOrder>(m_entity); }
    flatbuffers::Offset<void> serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t* unionType) const override;

private:
    uint32_t m_entity;
    // The one part of an order that changes after it is built, written by the carrying behaviour
    // through the shared (const) order.
    mutable int32_t m_roll = -1;
};

} // namespace orders
