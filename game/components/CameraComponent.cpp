/*
 * Copies a camera component and compares two by value.
 */
#include "components/CameraComponent.h"

namespace components {

std::unique_ptr<Component> CameraComponent::clone() const
{
    return std::make_unique<CameraComponent>(*this);
}

bool CameraComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const CameraComponent&>(other);
    // There is no tolerance, and a NaN value makes a component unequal even to its clone.
    return value == o.value;
}

} // namespace components
