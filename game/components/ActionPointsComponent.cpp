#include "components/ActionPointsComponent.h"

namespace components {

std::unique_ptr<Component> ActionPointsComponent::clone() const
{
    return std::make_unique<ActionPointsComponent>(*this);
}

bool ActionPointsComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const ActionPointsComponent&>(other);
    return points == o.points && i == o.i && s == o.s && l == o.l && sp == o.sp && spt == o.spt;
}

} // namespace components
