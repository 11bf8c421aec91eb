// The close-combat weapon of a unit.
#pragma once

#include "components/KeyedComponent.h"
#include "staticmodel/Forward.h"

#include <cstdint>

namespace components {

class CloseWeaponComponent final : public keyed::KeyedComponent<CloseWeaponComponent, ComponentType::CloseWeapon> {
public:
    // The keys, in written order; every key is compared (the weapon by identity).
    static const keyed::Table<CloseWeaponComponent>& keys();

    const staticmodel::WeaponSpec* weapon = nullptr; // "w" (owned by the weapon manager)
    bool a = false;                                  // "a": cleared for every unit when a turn ends
    int32_t skill = 0;                               // "ws": compared with the opponent's
    int32_t strength = 1;                            // "st": used when the weapon's strength is "user"
    int32_t attacks = 1;                             // "at"
};

} // namespace components
