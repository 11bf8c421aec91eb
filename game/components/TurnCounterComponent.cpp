#include "components/TurnCounterComponent.h"

namespace components {

std::unique_ptr<Component> TurnCounterComponent::clone() const
{
    return std::make_unique<TurnCounterComponent>(*this);
}

} // namespace components
