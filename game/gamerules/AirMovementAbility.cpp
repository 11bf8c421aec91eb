/*
 * Judges single steps of an aircraft with three answers: Forbidden for a missing or Blocked hex,
 * CannotStop for one it may cross but not end on, Free otherwise. checkStep gathers the
 * obstructions in the target hex or, if there are none and the mover has a footprint, looks for
 * aircraft in the neighbouring hexes; Impassable terrain is weighed last. checkHex and moveCost
 * give fixed answers whatever they are passed.
 */
#include "gamerules/AirMovementAbility.h"

#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "gamerules/MovementAbilityHelpers.h"
#include "gamerules/PositionQueries.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"

#include <vector>

namespace gamerules {

using components::ComponentType;
using components::componentBit;

AirMovementAbility::AirMovementAbility(PositionQueries& positions, const state::EntityManager& entities)
    : m_positions(&positions)
    , m_entities(&entities)
{
}

StepAccess AirMovementAbility::checkStep(const StepRequest& request, StepAction& action) const
{
    action = StepAction::None;
    const staticmodel::Hex* to = request.world != nullptr ? request.world->hexAt(request.toHex) : nullptr;
    // A default-constructed rule has a null m_entities and leaves here, before m_positions, which
    // is null as well, would be dereferenced.
    if (to == nullptr || to->terrainType() == staticmodel::HexTerrainType::Blocked || m_entities == nullptr)
        return StepAccess::Forbidden;
    // Without a mover type the other units are not looked at, and the terrain alone decides.
    if (request.moverType != nullptr) {
        StepAccess value = StepAccess::Free;
        std::vector<uint32_t> obstructions;
        m_positions->findEntitiesInHex(request.toHex, componentBit(ComponentType::Obstruction), obstructions);
        if (obstructions.empty()) {
            // A large aircraft keeps clear of other aircraft next to the hex.
            if (request.footprint != 0) {
                // Asking for Mobility in the mask is what lets the loop below use that component
                // without a null check.
                const uint64_t mask = componentBit(ComponentType::Mobility) | componentBit(ComponentType::Obstruction);
                for (int side = 0; side < 6; ++side) {
                    const staticmodel::Hex* neighbour = to->neighbour(side);
                    if (neighbour == nullptr)
                        continue;
                    std::vector<uint32_t> around;
                    m_positions->findEntitiesInHex(neighbour->index(), mask, around);
                    for (uint32_t id : around) {
                        const auto* mobility = m_entities->getComponent<components::MobilityComponent>(id);
                        // On its first step the mover itself stands in one of these neighbours, so
                        // without the identifier test it could block its own move.
                        if (id != request.moverId && mobility->ability != nullptr &&
                            mobility->ability->getType() == MovementAbilityType::Air)
                            value = StepAccess::Forbidden;
                    }
                }
            }
        } else {
            for (uint32_t id : obstructions) {
                const auto* obstruction = m_entities->getComponent<components::ObstructionComponent>(id);
                if (obstruction->interpenetration == nullptr)
                    continue;
                const StepAccess y = detail::perm(obstruction->interpenetration, request.moverType);
                // isCounted is asked only about obstructions that do not answer Free; those that
                // count are merged into one value for the hex.
                if (y != StepAccess::Free && detail::isCounted(*m_entities, id, request))
                    detail::merge(value, y);
            }
        }
        // Forbidden is softened here, as other units never bar an aircraft from flying over. A
        // large aircraft with another aircraft beside the target hex gets Forbidden above but
        // CannotStop as the answer, so a route may cross the hex without ending there.
        if (value == StepAccess::Forbidden || value == StepAccess::CannotStop)
            return StepAccess::CannotStop;
    }
    return to->terrainType() == staticmodel::HexTerrainType::Impassable ? StepAccess::CannotStop : StepAccess::Free;
}

StepAccess AirMovementAbility::checkHex(const staticmodel::InterpenetrationType*, int32_t, int32_t,
    const staticmodel::World&, bool, const components::ChildLinksComponent*) const
{
    return StepAccess::Free;
}

int AirMovementAbility::moveCost(const MovementContext&, const staticmodel::Hex&, int& boarding) const
{
    boarding = kNotBoarding;
    return kMayEnter;
}

} // namespace gamerules
