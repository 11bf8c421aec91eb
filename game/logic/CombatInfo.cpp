#include "logic/CombatInfo.h"

#include "components/RangedWeaponComponent.h"
#include "state/EntityManager.h"
#include "staticmodel/WeaponSpec.h"

#include <algorithm>

namespace logic {

CombatInfo::CombatInfo(const state::EntityManager& entities)
    : m_entities(entities)
{
}

bool CombatInfo::hasIndirectFireWeapon(uint32_t id) const
{
    const auto* weapons = m_entities.getComponent<components::RangedWeaponComponent>(id);
    if (weapons == nullptr)
        return false;
    return std::any_of(weapons->links.begin(), weapons->links.end(), [](const components::RangedWeaponLink& link) {
        return link.weapon != nullptr && link.weapon->getIndirectFireMode() != staticmodel::IndirectFireMode::None;
    });
}

} // namespace logic
