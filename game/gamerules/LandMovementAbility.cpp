#include "gamerules/LandMovementAbility.h"

namespace gamerules {

MovementAbilityType LandMovementAbility::kind() const
{
    return MovementAbilityType::Land;
}

} // namespace gamerules
