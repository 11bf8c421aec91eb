/*
 * Copies a facing and compares two without tolerance, so a direction holding NaN differs even from
 * its own copy.
 */
#include "components/FacingComponent.h"

namespace components {

std::unique_ptr<Component> FacingComponent::clone() const
{
    return std::make_unique<FacingComponent>(*this);
}

bool FacingComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const FacingComponent&>(other);
    return direction.x == o.direction.x && direction.y == o.direction.y;
}

} // namespace components
