#include "components/ElectronicWarfareComponent.h"

namespace components {

std::unique_ptr<Component> ElectronicWarfareComponent::clone() const
{
    return std::make_unique<ElectronicWarfareComponent>(*this);
}

bool ElectronicWarfareComponent::equals(const Component& other) const
{
    return level == static_cast<const ElectronicWarfareComponent&>(other).level;
}

} // namespace components
