/*
 * Collects a unit's ranged weapon components by looking at the unit and then one level down its
 * child links. The entries hold pointers borrowed from the entity manager, not copies.
 */
#include "orders/WeaponHolders.h"

#include "components/ChildLinksComponent.h"
#include "components/RangedWeaponComponent.h"
#include "state/EntityManager.h"

namespace orders {

std::vector<WeaponHolder> weaponHolders(const state::EntityManager& entities, uint32_t unit)
{
    std::vector<WeaponHolder> holders;
    if (const auto* own = entities.getComponent<components::RangedWeaponComponent>(unit))
        holders.push_back({unit, own});
    if (const auto* links = entities.getComponent<components::ChildLinksComponent>(unit)) {
        for (const auto& link : links->links) {
            // Loose links, such as carried units, are passed over, and so is the id 0xFFFFFFFF,
            // which stands for no entity.
            if (!link.permanent || link.entity == 0xFFFFFFFFu)
                continue;
            if (const auto* inner = entities.getComponent<components::RangedWeaponComponent>(link.entity))
                holders.push_back({link.entity, inner});
        }
    }
    return holders;
}

} // namespace orders
