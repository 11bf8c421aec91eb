// Fires a weapon of a unit at a hex: a spawning weapon puts an entity of the spawnable blueprint
// named after the weapon into the hex, or the weapon fires its smoke ammunition.
#pragma once

#include "orders/OrderKind.h"
#include "staticmodel/Forward.h"

namespace orders {

class AttackHexOrder final : public OrderKind<AttackHexOrder, OrderType::AttackHex, true> {
public:
    // The name a smoke attack carries on the wire after the weapon's.
    static constexpr const char* kSmokeSuffix = "__s";

    // `weapon` is owned by the weapon manager.
    AttackHexOrder(uint32_t entity, int32_t hex, const staticmodel::RangedWeaponSpec* weapon, bool smoke)
        : m_entity(entity), m_hex(hex), m_smoke(smoke), m_weapon(weapon)
    {
    }

    uint32_t getEntity() const override { return m_entity; }
    int32_t getHex() const { return m_hex; }
    bool isSmoke() const { return m_smoke; }
    const staticmodel::RangedWeaponSpec* getWeapon() const { return m_weapon; }

    // "Attack hex {hex} with {entity}, using ranged weapon '{display name}'{, firing smoke}".
    std::string describe() const override;
    // Same unit, hex, weapon name and smoke flag.
    bool equals(const Order& other) const override;
    int32_t getActionPointCost() const override { return 2; }
    // The weapon travels by name, with "__s" appended for smoke.
    flatbuffers::Offset<void> serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t* unionType) const override;

private:
    uint32_t m_entity;
    int32_t m_hex;
    bool m_smoke;
    const staticmodel::RangedWeaponSpec* m_weapon;
};

} // namespace orders
