// The entities whose ranged weapons a unit commands: the unit itself, then each entity linked
// into it as a part (a ChildLinks link with "p" set), each only when it has a RangedWeapon
// component. No buff is tested.
#pragma once

#include <cstdint>
#include <vector>

namespace components {
class RangedWeaponComponent;
}
namespace state {
class EntityManager;
}

namespace orders {

struct WeaponHolder {
    uint32_t id;
    const components::RangedWeaponComponent* weapons;
};

std::vector<WeaponHolder> weaponHolders(const state::EntityManager& entities, uint32_t unit);

} // namespace orders
