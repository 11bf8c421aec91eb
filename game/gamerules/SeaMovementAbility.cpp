#include "gamerules/SeaMovementAbility.h"

namespace gamerules {

MovementAbilityType SeaMovementAbility::kind() const
{
    return MovementAbilityType::Sea;
}

} // namespace gamerules
