// Reads and writes a Projectile component: a flat object of the attacker, target and weapon.
#pragma once

#include "components/KeyedFactory.h"
#include "components/ProjectileComponent.h"
#include "staticmodel/Forward.h"

namespace components {

class ProjectileComponentFactory final : public keyed::KeyedFactory<ProjectileComponent> {
public:
    // `weaponSpecs` may be null: every projectile then reads without a weapon.
    explicit ProjectileComponentFactory(staticmodel::WeaponSpecManager* weaponSpecs) : m_weaponSpecs(weaponSpecs) {}

    staticmodel::WeaponSpecManager* weaponSpecs() const { return m_weaponSpecs; }

private:
    staticmodel::WeaponSpecManager* m_weaponSpecs;
};

} // namespace components
