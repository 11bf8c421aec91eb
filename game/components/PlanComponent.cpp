#include "components/PlanComponent.h"

namespace components {

std::unique_ptr<Component> PlanComponent::clone() const
{
    return std::make_unique<PlanComponent>(*this);
}

bool PlanComponent::equals(const Component& other) const
{
    // The lead counts too: a plan that differs from its blueprint's only there must still be saved.
    const auto& o = static_cast<const PlanComponent&>(other);
    return planned == o.planned && lead == o.lead;
}

int32_t PlanComponent::hexForTurn(int32_t turn) const
{
    for (const PlannedHex& entry : planned)
        if (entry.turn == turn)
            return entry.hex;
    return -1;
}

} // namespace components
