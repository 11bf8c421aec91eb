// The close-combat weapon of a unit.
#pragma once

#include "components/Component.h"

#include <cstdint>

namespace staticmodel {
struct WeaponSpec;
}

namespace components {

class CloseWeaponComponent final : public Component {
public:
    static constexpr ComponentType kType = ComponentType::CloseWeapon;
    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // Every saved field: the weapon by identity, the flag, skill, strength and attacks.
    bool equals(const Component& other) const override;

    const staticmodel::WeaponSpec* weapon = nullptr; // "w" (owned by the weapon manager)
    bool a = false;                                  // "a": cleared for every unit when a turn ends
    int32_t skill = 0;                               // "ws": compared with the opponent's
    int32_t strength = 1;                            // "st": used when the weapon's strength is "user"
    int32_t attacks = 1;                             // "at"
};

} // namespace components
