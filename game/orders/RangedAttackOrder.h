// Fires one ranged weapon of a unit, or of an entity carried inside it, at one entity.
#pragma once

#include "orders/OrderKind.h"
#include "staticmodel/Forward.h"

namespace combat {
struct CombatContext;
class RangedCombat;
} // namespace combat

namespace orders {

class RangedAttackOrder final : public OrderKind<RangedAttackOrder, OrderType::RangedAttack, true> {
public:
    // `firer` is the holder whose weapon fires (the unit itself for its own weapons);
    // `weaponIndex` the entry in the firer's weapon list; `weapon` is owned by the weapon manager.
    RangedAttackOrder(uint32_t entity, uint32_t firer, uint32_t target, int32_t weaponIndex,
        const staticmodel::RangedWeaponSpec* weapon)
        : m_entity(entity), m_firer(firer), m_target(target), m_weaponIndex(weaponIndex), m_weapon(weapon)
    {
    }

    uint32_t getEntity() const override { return m_entity; }
    uint32_t getFirer() const { return m_firer; }
    uint32_t getTarget() const { return m_target; }
    int32_t getWeaponIndex() const { return m_weaponIndex; }
    const staticmodel::RangedWeaponSpec* getWeapon() const { return m_weapon; }

    // True when no other weapon of the unit or its passengers may still fire this turn, or the
    // weapon is a loitering munition.
    bool deselectsAfterIssue(const state::EntityManager& entities, const logic::CombatInfo& combat,
        const staticmodel::World& world, const logic::EntityInfo& entityInfo, const logic::MoveInfo& moves,
        const staticmodel::Mod& mod) const override;
    // "Attack {target} with {entity}{ (inner firer)}, using ranged weapon {index} '{display name}'".
    std::string describe() const override;
    // Same unit, target and weapon (by identity); firer and weapon index are not compared.
    bool equals(const Order& other) const override;
    int32_t getActionPointCost() const override { return 1; }
    // The weapon travels by name; the index as its low byte.
    flatbuffers::Offset<void> serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t* unionType) const override;

    // The rules object that predicts (or resolves) this attack, chosen by the target's defence as
    // the combat factory chooses: tank, Napoleonic (also for Ancient targets), then the modern
    // fire-team or the Space rule; null for a target without a defence the rules know.
    std::unique_ptr<combat::RangedCombat> createCombat(const combat::CombatContext& context) const;

private:
    uint32_t m_entity;
    uint32_t m_firer;
    uint32_t m_target;
    int32_t m_weaponIndex;
    const staticmodel::RangedWeaponSpec* m_weapon;
};

} // namespace orders
