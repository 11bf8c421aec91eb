// The movement rule of units that fly.
#pragma once

#include "gamerules/MovementAbility.h"

namespace gamerules {

class AirMovementAbility final : public MovementAbility {
public:
    MovementAbilityType kind() const override;
};

} // namespace gamerules
