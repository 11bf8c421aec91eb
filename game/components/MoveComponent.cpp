#include "components/MoveComponent.h"

namespace components {

std::unique_ptr<Component> MoveComponent::clone() const
{
    return std::make_unique<MoveComponent>(*this);
}

bool MoveComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const MoveComponent&>(other);
    return velocity == o.velocity && acceleration == o.acceleration && maxSpeed == o.maxSpeed &&
        maxAcceleration == o.maxAcceleration;
}

} // namespace components
