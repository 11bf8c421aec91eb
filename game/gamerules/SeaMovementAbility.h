// The movement rule of units that move at sea.
//
// Kept to what placing units needs so far: a ship may be only on Water hexes.
#pragma once

#include "components/MovementAbility.h"

namespace gamerules {

class SeaMovementAbility final : public MovementAbility {
public:
    // Water hexes let a ship in; no other hex does.
    int moveCost(const MovementContext& context, const staticmodel::Hex& hex, int& boarding) const override;
    MovementAbilityType kind() const override;
};

} // namespace gamerules
