#include "components/RangedWeaponComponent.h"

namespace components {

std::unique_ptr<Component> RangedWeaponComponent::clone() const
{
    return std::make_unique<RangedWeaponComponent>(*this);
}

bool RangedWeaponComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const RangedWeaponComponent&>(other);
    return ballisticSkill == o.ballisticSkill && arc == o.arc && gc == o.gc && ogpt == o.ogpt && at == o.at &&
        fawog == o.fawog && ta == o.ta && firedLastTurn == o.firedLastTurn && links == o.links;
}

} // namespace components
