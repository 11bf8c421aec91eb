// The movement rule of units that move at sea.
#pragma once

#include "gamerules/MovementAbility.h"

namespace gamerules {

class SeaMovementAbility final : public MovementAbility {
public:
    MovementAbilityType kind() const override;
};

} // namespace gamerules
