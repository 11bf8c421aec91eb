#include "components/CloseWeaponComponent.h"

namespace components {

std::unique_ptr<Component> CloseWeaponComponent::clone() const
{
    return std::make_unique<CloseWeaponComponent>(*this);
}

bool CloseWeaponComponent::equals(const Component& other) const
{
    // The flag and the strength count too: a unit that differs from its blueprint only there must
    // still be saved.
    const auto& o = static_cast<const CloseWeaponComponent&>(other);
    return weapon == o.weapon && a == o.a && skill == o.skill && strength == o.strength && attacks == o.attacks;
}

} // namespace components
