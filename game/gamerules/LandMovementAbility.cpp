#include "gamerules/LandMovementAbility.h"

#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "gamerules/MovementContext.h"
#include "gamerules/HexOccupancy.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"

#include <vector>

namespace gamerules {

using components::ComponentType;
using components::componentBit;

namespace {

// Whether an entity of a side other than `side` obstructs the hex.
bool otherSideObstructs(const MovementContext& context, int32_t hexIndex)
{
    std::vector<uint32_t> occupants;
    context.positions->findEntitiesInHex(hexIndex,
        componentBit(ComponentType::Allegiance) | componentBit(ComponentType::Obstruction), occupants);
    for (uint32_t occupant : occupants) {
        if (context.entities->getComponent<components::AllegianceComponent>(occupant)->side != context.side)
            return true;
    }
    return false;
}

} // namespace

int LandMovementAbility::moveCost(const MovementContext& context, const staticmodel::Hex& hex, int& boarding) const
{
    boarding = kNotBoarding;
    switch (hex.terrainType()) {
    case staticmodel::HexTerrainType::Water:
        if (!findBoardingSlot(*context.entities, *context.positions, hex.index(), context.side, state::kNoEntity))
            return kMayNotEnter;
        boarding = kBoards;
        return kMayEnter;
    case staticmodel::HexTerrainType::Impassable:
    case staticmodel::HexTerrainType::Blocked:
        return kMayNotEnter;
    default:
        return otherSideObstructs(context, hex.index()) ? kMayNotEnter : kMayEnter;
    }
}

MovementAbilityType LandMovementAbility::kind() const
{
    return MovementAbilityType::Land;
}

std::optional<LandMovementAbility::BoardingSlot> LandMovementAbility::findBoardingSlot(
    const state::EntityManager& entities, HexOccupancy& positions, int32_t hexIndex, uint32_t side,
    uint32_t except)
{
    std::vector<uint32_t> carriers;
    positions.findEntitiesInHex(hexIndex,
        componentBit(ComponentType::Allegiance) | componentBit(ComponentType::ChildLinks), carriers);
    for (uint32_t carrier : carriers) {
        if (carrier == except || entities.getComponent<components::AllegianceComponent>(carrier)->side != side)
            continue;
        const auto* links = entities.getComponent<components::ChildLinksComponent>(carrier);
        if (!links->transport)
            continue;
        for (std::size_t slot = 0; slot < links->links.size(); ++slot) {
            const components::ChildLink& link = links->links[slot];
            if (!link.permanent && link.entity == state::kNoEntity)
                return BoardingSlot{carrier, slot};
        }
    }
    return std::nullopt;
}

} // namespace gamerules
