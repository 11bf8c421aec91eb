/*
 * Answers what one shot means for the order system: whether the unit is deselected afterwards, how
 * the shot reads as text, whether two orders are the same and how it is encoded. The order stores
 * only identifiers, an index and a weapon pointer, so the state of the game comes in through the
 * arguments of each call. `createCombat` turns it into the rules object that works out the result.
 */
#include "orders/RangedAttackOrder.h"

#include "components/MobilityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "combat/CombatContext.h"
#include "combat/ModernCombat.h"
#include "combat/NapoleonicCombat.h"
#include "combat/SpaceCombat.h"
#include "combat/TankCombat.h"
#include "orders/GeneratorSupport.h"
#include "staticmodel/Mod.h"
#include "orders/OrderSteps_generated.h"
#include "logic/CombatInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/WeaponSpec.h"

#include <fmt/format.h>

namespace orders {

bool RangedAttackOrder::deselectsAfterIssue(const state::EntityManager& entities, const logic::CombatInfo& combat,
    const staticmodel::World&, const logic::EntityInfo&, const logic::MoveInfo&, const staticmodel::Mod&) const
{
    std::vector<logic::WeaponHolder> holders;
    combat.getRangedWeaponHolders(m_entity, holders);
    const auto* mobility = entities.getComponent<components::MobilityComponent>(m_entity);
    const bool moveFree = mobility == nullptr || mobility->moved == components::MovedThisTurn::No;

    // The group of the last weapon that has fired this turn, -1 when none has.
    int32_t firedGroup = -1;
    // The last fired entry in holder order wins, even when entries of several groups have fired.
    for (const auto& [holderId, weapons] : holders)
        for (const auto& link : weapons->links)
            if (link.fired)
                firedGroup = link.g;

    bool other = false;
    for (const auto& [holderId, weapons] : holders) {
        for (const auto& link : weapons->links) {
            // With nothing fired each group is open. After group 1 has fired, an entry of group 2
            // needs a holder with `gc` above 1, and another entry of group 1 needs `fawog`.
            const bool groupAllows = firedGroup == -1 || (link.g != firedGroup && weapons->gc > 1) ||
                (link.g == firedGroup && weapons->fawog);
            if (link.weapon != m_weapon && !link.fired && (moveFree || link.moveRateMultiplier > kEpsilon) && groupAllows)
                other = true;
        }
    }
    const bool loitering = m_weapon != nullptr && m_weapon->loiteringMunition;
    if (mobility == nullptr || other || loitering)
        return loitering || !other;
    // Left for a unit with mobility, no other weapon to fire and no loitering munition: it stays
    // selected when `aac` is set.
    return !mobility->aac;
}

std::string RangedAttackOrder::describe() const
{
    const std::string inner = m_firer != m_entity ? fmt::format(" (inner {})", m_firer) : std::string();
    const std::string& shown =
        m_weapon != nullptr && !m_weapon->getDisplayName().empty() ? m_weapon->getDisplayName() : nameOf(m_weapon);
    return fmt::format("Attack {} with {}{}, using ranged weapon {} '{}'", m_target, m_entity, inner, m_weaponIndex, shown);
}

bool RangedAttackOrder::equals(const Order& other) const
{
    const RangedAttackOrder* attack = sameKind(other);
    return attack != nullptr && attack->m_entity == m_entity && attack->m_target == m_target &&
        attack->m_weapon == m_weapon;
}

flatbuffers::Offset<void> RangedAttackOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t* unionType) const
{
    *unionType = unionTypeOf(kKind);
    // The string has to be finished before the table is begun, as FlatBuffers does not allow one
    // to be built inside the other.
    const auto name = builder.CreateString(nameOf(m_weapon));
    step::RangedAttackStepBuilder table(builder);
    table.add_weapon(name);
    table.add_target(m_target);
    table.add_firer(m_firer);
    table.add_entity(m_entity);
    table.add_weapon_index(static_cast<uint8_t>(m_weaponIndex));
    return table.Finish().Union();
}

std::unique_ptr<combat::RangedCombat> RangedAttackOrder::createCombat(const combat::CombatContext& context) const
{
    using components::ComponentType;
    const state::EntityManager& entities = context.entities;
    // The order of the tests settles targets with several defences: one with both Tank and Space
    // defence gets the tank rules.
    if (entities.hasComponents(m_target, components::componentBit(ComponentType::TankDefence)))
        return std::make_unique<combat::TankCombat>(m_entity, m_target, m_weapon, context);
    if (entities.hasAnyComponent(m_target,
            components::componentBit(ComponentType::NapoleonicDefence) | components::componentBit(ComponentType::AncientDefence)))
        return std::make_unique<combat::NapoleonicCombat>(m_entity, m_target, m_weapon, context);
    if (!entities.hasComponents(m_target, components::componentBit(ComponentType::SpaceDefence)))
        return nullptr;
    // Only these two rules are told the firer and the entry index; the ones above work from the
    // unit and the weapon.
    if (context.mod.usesFireTeamCombat())
        return std::make_unique<combat::ModernCombat>(m_entity, m_firer, m_target, m_weaponIndex, context);
    return std::make_unique<combat::SpaceCombat>(m_entity, m_firer, m_target, m_weaponIndex, context);
}

} // namespace orders
