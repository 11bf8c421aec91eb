// The movement rule of units that fly.
//
// Kept to what placing units needs so far: an aircraft may be anywhere on the map.
#pragma once

#include "components/MovementAbility.h"

namespace gamerules {

class AirMovementAbility final : public MovementAbility {
public:
    // Every hex of the map lets an aircraft in.
    int moveCost(const MovementContext& context, const staticmodel::Hex& hex, int& boarding) const override;
    MovementAbilityType kind() const override;
};

} // namespace gamerules
