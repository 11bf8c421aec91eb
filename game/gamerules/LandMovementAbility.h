// The movement rule of units that move on land.
#pragma once

#include "gamerules/MovementAbility.h"

namespace gamerules {

class LandMovementAbility final : public MovementAbility {
public:
    MovementAbilityType kind() const override;
};

} // namespace gamerules
