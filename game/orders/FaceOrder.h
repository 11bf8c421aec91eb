// Turns a unit to a new facing without moving it.
#pragma once

#include "orders/OrderKind.h"

namespace orders {

class FaceOrder final : public OrderKind<FaceOrder, OrderType::Face, false> {
public:
    // `facing` is an angle in radians (the HUD takes it with atan2 of the wanted direction).
    FaceOrder(uint32_t entity, float facing) : m_entity(entity), m_facing(facing) {}

    uint32_t getEntity() const override { return m_entity; }
    float getFacing() const { return m_facing; }

    // "Change facing of {entity} to {facing}".
    std::string describe() const override;
    // Same unit and bit-for-bit the same facing.
    bool equals(const Order& other) const override;
    int32_t getActionPointCost() const override { return 0; }
    flatbuffers::Offset<void> serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t* unionType) const override;

private:
    uint32_t m_entity;
    float m_facing;
};

} // namespace orders
