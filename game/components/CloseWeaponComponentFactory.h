// Reads and writes a CloseWeapon component: a flat object naming the weapon and the unit's
// close-combat values.
#pragma once

#include "components/CloseWeaponComponent.h"
#include "components/KeyedFactory.h"
#include "staticmodel/Forward.h"

namespace components {

class CloseWeaponComponentFactory final : public keyed::KeyedFactory<CloseWeaponComponent> {
public:
    // `weaponSpecs` may be null: every weapon name then reads as missing.
    explicit CloseWeaponComponentFactory(staticmodel::WeaponSpecManager* weaponSpecs) : m_weaponSpecs(weaponSpecs) {}

    staticmodel::WeaponSpecManager* weaponSpecs() const { return m_weaponSpecs; }

private:
    staticmodel::WeaponSpecManager* m_weaponSpecs;
};

} // namespace components
