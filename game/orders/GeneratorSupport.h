// Small questions the order generators and orders ask of the battle, defined once for all of them.
#pragma once

#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/BuffComponent.h"
#include "components/ComponentType.h"
#include "components/InventoryComponent.h"
#include "components/SideComponent.h"
#include "logic/BehaviourQueries.h"
#include "orders/Order.h"
#include "orders/OrderServices.h"
#include "orders/OrderType.h"
#include "state/EntityManager.h"
#include "staticmodel/WeaponSpec.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace orders {

// Values closer than one float epsilon count as equal.
inline constexpr float kEpsilon = 1.1920929e-7f;

constexpr uint64_t bit(components::ComponentType type)
{
    return components::componentBit(type);
}

inline bool hasBuff(const state::EntityManager& entities, uint32_t id, staticmodel::BuffType type)
{
    const auto* buffs = entities.getComponent<components::BuffComponent>(id);
    return buffs != nullptr && buffs->hasBuff(type);
}

// Whether the side sees the hex (false off the map).
inline bool sees(const components::SideComponent& side, int32_t hex)
{
    return hex >= 0 && static_cast<size_t>(hex) < side.hexVisibility.size() && side.hexVisibility[static_cast<size_t>(hex)];
}

// Whether some family of combat rules can resolve an attack on the entity: it has a defence
// component (tank, horse-and-musket, space or ancient). An attack on anything else would be
// carried out and resolve nothing.
inline bool hasCombatDefence(const state::EntityManager& entities, uint32_t id)
{
    using components::ComponentType;
    return entities.hasAnyComponent(id, bit(ComponentType::TankDefence) | bit(ComponentType::NapoleonicDefence) |
                                            bit(ComponentType::SpaceDefence) | bit(ComponentType::AncientDefence));
}

// The entity's side, or none without an Allegiance.
inline uint32_t sideOf(const state::EntityManager& entities, uint32_t id)
{
    const auto* allegiance = entities.getComponent<components::AllegianceComponent>(id);
    return allegiance != nullptr ? allegiance->side : kNoEntity;
}

// Whether the unit's behaviour tree carries out orders of this type.
inline bool takes(const OrderServices& services, uint32_t id, OrderType type)
{
    const auto* tree = services.entities.getComponent<components::BehaviourTreeComponent>(id);
    return tree != nullptr && services.behaviours.treeHandlesOrder(tree->tree, type);
}

// The inventory item a weapon fires: its shared ammunition, or the weapon itself.
inline const std::string& ammunitionName(const staticmodel::RangedWeaponSpec& weapon)
{
    return weapon.sharedAmmo.empty() ? weapon.name : weapon.sharedAmmo;
}

inline int32_t inventoryCount(const components::InventoryComponent* inventory, const std::string& item)
{
    if (inventory == nullptr)
        return 0;
    const auto found = inventory->a.find(item);
    return found == inventory->a.end() ? 0 : found->second;
}

// The weapon's name; empty for none.
inline const std::string& nameOf(const staticmodel::RangedWeaponSpec* weapon)
{
    static const std::string none;
    return weapon != nullptr ? weapon->name : none;
}

} // namespace orders
