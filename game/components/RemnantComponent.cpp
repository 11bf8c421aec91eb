#include "components/RemnantComponent.h"

#include <cfloat>
#include <cmath>

namespace components {

std::unique_ptr<Component> RemnantComponent::clone() const
{
    return std::make_unique<RemnantComponent>(*this);
}

bool RemnantComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const RemnantComponent&>(other);
    return std::fabs(countdown - o.countdown) <= FLT_EPSILON && smoke == o.smoke;
}

} // namespace components
