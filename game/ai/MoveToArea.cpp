// Moving to the unit's destination area: inside it the unit stays inside; outside, moves along
// routes into the area score by the movement cost they leave (the standard move search when the
// area lies near, else one path-finder search per reachable hex of the area).
#include "ai/GoalFilters.h"

#include "ai/Candidates.h"
#include "ai/ConnectivityRegions.h"
#include "ai/FilterSupport.h"
#include "ai/PathFinder.h"
#include "ai/RouteScoring.h"
#include "ai/SharedAICache.h"
#include "components/AIComponent.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "state/EntityManager.h"
#include "staticmodel/Area.h"
#include "staticmodel/World.h"

namespace ai {

using components::ComponentType;
using components::componentBit;

// ---- MoveToArea ----

void MoveToArea::evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit, uint32_t,
                          const staticmodel::World& world)
{
    const uint64_t needed = componentBit(ComponentType::Mobility) | componentBit(ComponentType::Obstruction) |
                            componentBit(ComponentType::AI);
    const staticmodel::Hex* here = unitHex(m_positions, world, unit);
    // Returning early leaves every score at 0, so this filter rules nothing out. The component
    // check also covers the pointers fetched below, which are used without a null test.
    if (!m_entities.hasComponents(unit, needed) || here == nullptr) {
        return;
    }
    const auto* ai = m_entities.getComponent<components::AIComponent>(unit);
    const staticmodel::Area* area = namedArea(world, ai->destinationArea);
    if (area == nullptr) {
        return;
    }
    const staticmodel::Area* avoid = namedArea(world, ai->avoidArea);

    if (area->contains(here->index())) {
        // A unit inside its area stays inside.
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            // The condition groups as "not a move, or a move ending in the area", so an order that
            // is not a move is marked just like a step inside; only a move that leaves the area
            // keeps 0.
            scores[i] = !isMove(*candidates[i]) || area->contains(moveDestination(*candidates[i])) ? kMarked : 0.0f;
        }
        return;
    }
    const auto* mobility = m_entities.getComponent<components::MobilityComponent>(unit);
    if (mobility->ability == nullptr) {
        return;
    }
    const auto* obstruction = m_entities.getComponent<components::ObstructionComponent>(unit);
    // Without an interpenetration type there are no regions to ask, so each hex of the area counts
    // as connected.
    const ConnectivityRegions* regions =
        obstruction->interpenetration != nullptr
            ? &m_sharedCache.getRegions(*mobility->ability, obstruction->interpenetration, avoid)
            : nullptr;
    std::vector<int32_t> connected;
    int32_t near = 0;
    for (const int32_t hex : area->hexes()) {
        if (regions != nullptr && !regions->connected(here->index(), hex)) {
            continue;
        }
        connected.push_back(hex);
        const staticmodel::Hex* cell = world.hexAt(hex);
        // Distances up to 6 count as near, and only connected hexes get this far.
        if (cell != nullptr && here->distanceTo(*cell) < 7) {
            ++near;
        }
    }

    RemainingCostMap costs;
    bool found = false;
    // With 10 connected hexes, 3 near ones choose the standard search and 2 do not; with 2
    // connected, both near, it is chosen as well. No connected hex at all gives 0 == 0 and also
    // lands here.
    if (near > 2 || near == static_cast<int32_t>(connected.size())) {
        found = standardSearchTowards(m_entities, world, m_mod, m_entityInfo, m_moves, unit, area->hexes(), costs);
    }
    if (!found) {
        gamerules::PathSearchSpec spec;
        // This is also the fallback when the standard search returns false. If no spec can be
        // made, the costs are scored as they stand.
        if (makeSearchSpec(m_entities, unit, world, mobility->movement + mobility->secondMovement, avoid, spec)) {
            for (const int32_t hex : connected) {
                searchPath(m_pathFinder, world, *here, hex, false, spec, costs);
            }
        }
    }
    costs.score(candidates, scores);
}

} // namespace ai
