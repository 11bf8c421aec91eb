// Moves a unit along a route to a hex next to an enemy (two hexes away for units with a side
// footprint) and attacks it from there.
#pragma once

#include "orders/OrderKind.h"
#include "staticmodel/Forward.h"

#include <vector>

namespace combat {
class CloseCombat;
struct CombatContext;
} // namespace combat

namespace orders {

class ChargeOrder final : public OrderKind<ChargeOrder, OrderType::Charge, true> {
public:
    ChargeOrder(uint32_t entity, int32_t destination, int32_t targetHex, uint32_t target)
        : m_entity(entity), m_target(target), m_destination(destination), m_targetHex(targetHex)
    {
    }

    uint32_t getEntity() const override { return m_entity; }
    uint32_t getTarget() const { return m_target; }
    int32_t getDestination() const { return m_destination; }
    int32_t getTargetHex() const { return m_targetHex; }

    // "Charge {entity} to hex {destination}, attack enemy in hex {target hex}".
    std::string describe() const override;
    // All four fields equal.
    bool equals(const Order& other) const override;
    int32_t getActionPointCost() const override { return 1; }
    flatbuffers::Offset<void> serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t* unionType) const override;

    // The close combat of the charge from its destination, by the CHARGING unit's rules family
    // (Napoleonic, Ancient, else Space when it has a close weapon); null otherwise.
    static std::unique_ptr<combat::CloseCombat> createCloseCombat(const ChargeOrder& order,
        const combat::CombatContext& context);
    // Appends the hexes of the unit's charge route to `destination`, start first; nothing when the
    // unit lacks Position, Allegiance, Mobility or Obstruction or the search does not reach it.
    static void findChargePath(std::vector<const staticmodel::Hex*>& route, uint32_t unit, int32_t destination,
        const state::EntityManager& entities, const staticmodel::World& world, const staticmodel::Mod& mod,
        const logic::EntityInfo& entityInfo);

private:
    uint32_t m_entity;
    uint32_t m_target;
    int32_t m_destination;
    int32_t m_targetHex;
};

} // namespace orders
