#include "gamerules/AirMovementAbility.h"

namespace gamerules {

MovementAbilityType AirMovementAbility::kind() const
{
    return MovementAbilityType::Air;
}

} // namespace gamerules
