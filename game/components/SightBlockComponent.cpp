/*
 * Copies by value and compares only `value`; equals casts unchecked, so callers must pass another
 * SightBlockComponent.
 */
#include "components/SightBlockComponent.h"

namespace components {

std::unique_ptr<Component> SightBlockComponent::clone() const
{
    return std::make_unique<SightBlockComponent>(*this);
}

bool SightBlockComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const SightBlockComponent&>(other);
    return value == o.value;
}

} // namespace components
