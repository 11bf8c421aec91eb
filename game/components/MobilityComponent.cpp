#include "components/MobilityComponent.h"

namespace components {

std::unique_ptr<Component> MobilityComponent::clone() const
{
    return std::make_unique<MobilityComponent>(*this);
}

bool MobilityComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const MobilityComponent&>(other);
    return moved == o.moved && routedOrEvaded == o.routedOrEvaded && movement == o.movement &&
        secondMovement == o.secondMovement && rc == o.rc && prc == o.prc && al == o.al && fie == o.fie &&
        ability == o.ability && forceMarched == o.forceMarched && forceMarchRolled == o.forceMarchRolled &&
        mr == o.mr && rpu == o.rpu && aac == o.aac && da == o.da && aa == o.aa && fwom == o.fwom;
}

} // namespace components
