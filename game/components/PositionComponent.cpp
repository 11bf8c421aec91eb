/*
 * Copies a position and compares two of them; the comparison casts without a check, so both must
 * be positions.
 */
#include "components/PositionComponent.h"

namespace components {

std::unique_ptr<Component> PositionComponent::clone() const
{
    return std::make_unique<PositionComponent>(*this);
}

bool PositionComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const PositionComponent&>(other);
    return position == o.position;
}

} // namespace components
