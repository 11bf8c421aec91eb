#include "gamerules/SeaMovementAbility.h"

#include "staticmodel/Hex.h"

namespace gamerules {

int SeaMovementAbility::moveCost(const MovementContext&, const staticmodel::Hex& hex, int& boarding) const
{
    boarding = kNotBoarding;
    return hex.terrainType() == staticmodel::HexTerrainType::Water ? kMayEnter : kMayNotEnter;
}

MovementAbilityType SeaMovementAbility::kind() const
{
    return MovementAbilityType::Sea;
}

} // namespace gamerules
