/*
 * Answers three questions about ships entering hexes, from the fullest to the narrowest. checkStep
 * weighs terrain, the extra hexes the mover covers, the entities standing there and, for
 * transports, the coast. checkHex looks at terrain and coast alone, and moveCost at terrain alone,
 * so both work on a default-constructed rule, while checkStep refuses every step there.
 */
#include "gamerules/SeaMovementAbility.h"

#include "components/ChildLinksComponent.h"
#include "components/HitPointsComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "gamerules/MovementAbilityHelpers.h"
#include "gamerules/PositionQueries.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/World.h"

#include <vector>

namespace gamerules {

using components::ComponentType;
using components::componentBit;
using staticmodel::HexTerrainType;

namespace {

bool isCarried(const state::EntityManager& entities, uint32_t id)
{
    const auto* parent = entities.getComponent<components::ParentLinkComponent>(id);
    return parent != nullptr && parent->parent != 0xFFFFFFFFu;
}

// Transporters keep off coasts: every neighbour must be Water or Blocked.
bool touchesLand(const staticmodel::Hex& hex)
{
    for (int side = 0; side < 6; ++side) {
        const staticmodel::Hex* neighbour = hex.neighbour(side);
        // A side without a neighbour does not count as land, so the map edge alone keeps no
        // transport away.
        if (neighbour != nullptr && neighbour->terrainType() != HexTerrainType::Water &&
            neighbour->terrainType() != HexTerrainType::Blocked)
            return true;
    }
    return false;
}

} // namespace

SeaMovementAbility::SeaMovementAbility(const state::EntityManager& entities, PositionQueries& positions)
    : m_entities(&entities)
    , m_positions(&positions)
{
}

StepAccess SeaMovementAbility::checkStep(const StepRequest& request, StepAction& action) const
{
    // Written before the first return, so a refused step reports None too.
    action = StepAction::None;
    const staticmodel::Hex* to = request.world != nullptr ? request.world->hexAt(request.toHex) : nullptr;
    // The constructors set both service pointers or neither, so testing m_entities covers
    // m_positions as well.
    if (to == nullptr || m_entities == nullptr)
        return StepAccess::Forbidden;
    // Footprint bits count from the mover's direction: bit 4 with direction 3 is side (4 + 3) % 6
    // = 1. A missing neighbour is refused here too, and the covered-hex loop below relies on that
    // when it reads the neighbour's index unchecked.
    for (int bit = 0; bit < 6; ++bit) {
        if ((request.footprint & (1u << bit)) != 0 &&
            detail::isImpassableOrBlocked(to->neighbour((bit + request.direction) % 6)))
            return StepAccess::Forbidden;
    }
    if (to->terrainType() != HexTerrainType::Water ||
        to->secondaryType() == staticmodel::SecondaryHexTerrainType::Impassable)
        return StepAccess::Forbidden;

    StepAccess v = StepAccess::Free;
    const uint64_t mask = componentBit(ComponentType::Obstruction);
    std::vector<uint32_t> obstructions;
    m_positions->findEntitiesInHex(request.toHex, mask, obstructions);
    for (uint32_t id : obstructions) {
        if (id == request.moverId || isCarried(*m_entities, id))
            continue;
        // Hit points decide before any interpenetration type: a unit with some left bars the hex
        // whatever its side, and one with none left is passed over.
        if (const auto* hitPoints = m_entities->getComponent<components::HitPointsComponent>(id)) {
            if (hitPoints->c > 0)
                return StepAccess::Forbidden;
            continue;
        }
        // Not null, since the mask admits only entities with an Obstruction.
        const auto* obstruction = m_entities->getComponent<components::ObstructionComponent>(id);
        detail::merge(v, detail::perm(obstruction->interpenetration, request.moverType));
    }
    if (request.footprint != 0 && v != StepAccess::Forbidden && v != StepAccess::CannotStop) {
        for (int bit = 0; bit < 6; ++bit) {
            if ((request.footprint & (1u << bit)) == 0)
                continue;
            const staticmodel::Hex* covered = to->neighbour((bit + request.direction) % 6);
            std::vector<uint32_t> there;
            m_positions->findEntitiesInHex(covered->index(), mask, there);
            for (uint32_t id : there) {
                if (id == request.moverId || isCarried(*m_entities, id))
                    continue;
                const auto* hitPoints = m_entities->getComponent<components::HitPointsComponent>(id);
                if (hitPoints != nullptr && hitPoints->c > 0) {
                    // Milder than in the target hex: the ship may pass with part of it over a
                    // living unit, but not stop there. The break ends the scan of this hex only;
                    // the other footprint hexes are still examined.
                    detail::merge(v, StepAccess::CannotStop);
                    break;
                }
                const auto* obstruction = m_entities->getComponent<components::ObstructionComponent>(id);
                detail::merge(v, detail::perm(obstruction->interpenetration, request.moverType));
            }
        }
    }
    // The coast turns only a Free result into a refusal; a more restricted one is returned as it
    // stands.
    if (request.childLinks != nullptr && request.childLinks->transport && v == StepAccess::Free && touchesLand(*to))
        return StepAccess::Forbidden;
    return v;
}

StepAccess SeaMovementAbility::checkHex(const staticmodel::InterpenetrationType*, int32_t, int32_t toHex,
    const staticmodel::World& world, bool, const components::ChildLinksComponent* childLinks) const
{
    const staticmodel::Hex* to = world.hexAt(toHex);
    if (to == nullptr || to->terrainType() != HexTerrainType::Water)
        return StepAccess::Forbidden;
    if (childLinks != nullptr && childLinks->transport && touchesLand(*to))
        return StepAccess::Forbidden;
    return StepAccess::Free;
}

int SeaMovementAbility::moveCost(const MovementContext&, const staticmodel::Hex& hex, int& boarding) const
{
    boarding = kNotBoarding;
    return hex.terrainType() == staticmodel::HexTerrainType::Water ? kMayEnter : kMayNotEnter;
}

} // namespace gamerules
