#include "gamerules/AirMovementAbility.h"

namespace gamerules {

int AirMovementAbility::moveCost(const MovementContext&, const staticmodel::Hex&, int& boarding) const
{
    boarding = kNotBoarding;
    return kMayEnter;
}

MovementAbilityType AirMovementAbility::kind() const
{
    return MovementAbilityType::Air;
}

} // namespace gamerules
