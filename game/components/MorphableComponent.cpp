#include "components/MorphableComponent.h"

namespace components {

std::unique_ptr<Component> MorphableComponent::clone() const
{
    return std::make_unique<MorphableComponent>(*this);
}

bool MorphableComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const MorphableComponent&>(other);
    return morphType == o.morphType && blueprint == o.blueprint && psFlag == o.psFlag && morphTypes == o.morphTypes
        && dvFlag == o.dvFlag && morphLock == o.morphLock;
}

} // namespace components
