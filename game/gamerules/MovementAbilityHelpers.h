// Terms shared by the three movement abilities (not part of their interface).
#pragma once

#include "components/AllegianceComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/SideComponent.h"
#include "components/StaticDrawComponent.h"
#include "components/MovementAbility.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/InterpenetrationType.h"

namespace gamerules::detail {

// How a mover of type `mover` may treat a hex holding type `other`: the relation the mover's type
// lists for `other` (the rules module names, per mover type, the types it may move into, pass
// through or not stop on). Free when either has no type.
inline StepAccess perm(const staticmodel::InterpenetrationType* other, const staticmodel::InterpenetrationType* mover)
{
    if (other == nullptr || mover == nullptr)
        return StepAccess::Free;
    return static_cast<StepAccess>(mover->relationTo(other->index()));
}

// One bit per hex-side terrain type that any of the hex's six sides carries (one read instead of a
// question per type and side).
inline uint32_t anySideFlags(const staticmodel::Hex& hex)
{
    uint32_t flags = 0;
    for (int side = 0; side < 6; ++side)
        flags |= hex.sideTerrainFlags(side);
    return flags;
}

// One bit per type that side `side` of the hex carries, or the neighbour's side facing it; nothing
// for a side outside 0-5 (as `Hex::hasHexSideTerrainEitherSide` answers).
inline uint32_t eitherSideFlags(const staticmodel::Hex& hex, int side)
{
    if (side < 0 || side > 5)
        return 0;
    uint32_t flags = hex.sideTerrainFlags(side);
    if (const staticmodel::Hex* other = hex.neighbour(side))
        flags |= other->sideTerrainFlags(staticmodel::Hex::oppositeSide(side));
    return flags;
}

inline bool hasType(uint32_t flags, int type)
{
    return ((flags >> type) & 1u) != 0;
}

inline void merge(StepAccess& value, StepAccess other)
{
    value = combineStepAccess(value, other);
}

// An entity of a side other than `side` (and not of no side).
inline bool isHostile(const state::EntityManager& entities, uint32_t id, uint32_t side)
{
    const auto* allegiance = entities.getComponent<components::AllegianceComponent>(id);
    return allegiance != nullptr && allegiance->side != side && allegiance->side != components::kNoSide;
}

// Whether the moving side is aware of the obstructing entity.
inline bool isCounted(const state::EntityManager& entities, uint32_t id, const StepRequest& request)
{
    if (entities.getComponent<components::StaticDrawComponent>(id) != nullptr)
        return true;
    const auto* draw = entities.getComponent<components::ModelDrawComponent>(id);
    if (draw != nullptr && draw->visibleInFogOfWar)
        return true;
    if (!request.limitedInfo)
        return true;
    if (request.visibility == nullptr || request.toHex < 0)
        return false;
    const auto bit = static_cast<size_t>(request.toHex);
    return bit < request.visibility->hexVisibility.size() && request.visibility->hexVisibility[bit];
}

inline bool isImpassableOrBlocked(const staticmodel::Hex* hex)
{
    return hex == nullptr || hex->terrainType() == staticmodel::HexTerrainType::Impassable ||
        hex->terrainType() == staticmodel::HexTerrainType::Blocked;
}

inline bool isOpenOrBeach(const staticmodel::Hex* hex)
{
    return hex != nullptr &&
        (hex->terrainType() == staticmodel::HexTerrainType::Open || hex->terrainType() == staticmodel::HexTerrainType::Beach);
}

} // namespace gamerules::detail
