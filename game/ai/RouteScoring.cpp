/*
 * Turns routes into scores for move orders. makeSearchSpec describes how a unit travels, a search
 * under that spec notes the movement cost left from hexes on the routes it finds, and score ranks
 * each move by the figure noted for its destination. Several searches may feed one
 * RemainingCostMap before it is scored, since the smallest figure per hex wins.
 */
#include "ai/RouteScoring.h"

#include "ai/Candidates.h"
#include "ai/PathFinder.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "state/EntityManager.h"
#include "staticmodel/World.h"

#include <algorithm>

namespace ai {

void RemainingCostMap::note(int32_t hexIndex, float remaining)
{
    // emplace leaves an existing entry alone, so the lower figure must be written by hand: 7 then
    // 5 leaves 5, and a later 9 changes nothing.
    const auto [entry, inserted] = m_costs.emplace(hexIndex, remaining);
    if (!inserted && entry->second > remaining) {
        entry->second = remaining;
    }
}

void RemainingCostMap::recordRoute(const std::vector<gamerules::HexPathNode>& nodes, int64_t goal)
{
    const float total = nodes[static_cast<std::size_t>(goal)].cost;
    // Follows the parent links back until the start's -1. On a route costing 12 in total, a node
    // reached at cost 5 has 7 left, the goal 0 and the start 12.
    for (int64_t i = goal; i >= 0; i = nodes[static_cast<std::size_t>(i)].parent) {
        const gamerules::HexPathNode& node = nodes[static_cast<std::size_t>(i)];
        note(node.hex->index(), total - node.cost);
    }
}

void RemainingCostMap::score(const Candidates& candidates, std::vector<float>& scores) const
{
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        scores[i] = 0.0f;
        if (!isMove(*candidates[i])) {
            continue;
        }
        const auto entry = m_costs.find(moveDestination(*candidates[i]));
        if (entry != m_costs.end()) {
            // Less cost left scores higher: 7 left gives 99993, the goal itself 100000.
            scores[i] = 100000.0f - entry->second;
        }
    }
}

void searchPath(PathFinder& pathFinder, const staticmodel::World& world, const staticmodel::Hex& start, int32_t goal,
                bool markOnPush, const gamerules::PathSearchSpec& spec, RemainingCostMap& costs)
{
    pathFinder.acquirePool();
    bool noPath = false;
    const int64_t found = pathFinder.findPath(goal, world, noPath, markOnPush, start, spec);
    // A search that gave up and one that proved there is no route end alike here: nothing is
    // recorded. The nodes must be read before the pool is released.
    if (found >= 0) {
        costs.recordRoute(pathFinder.nodes(), found);
    }
    pathFinder.releasePool();
}

void searchNearestRoutes(PathFinder& pathFinder, const staticmodel::World& world, const staticmodel::Hex& start,
                         const std::vector<int32_t>& goals, const Candidates& candidates,
                         const gamerules::PathSearchSpec& spec, RemainingCostMap& costs)
{
    std::vector<int32_t> destinations;
    // Feeds the bound below: a farthest destination 6 hexes away and a must-stop step cost of 4
    // give 2 * 6 * 4 = 48.
    int32_t farthest = 0;
    for (const Candidate& candidate : candidates) {
        if (isMove(*candidate)) {
            destinations.push_back(moveDestination(*candidate));
            if (const staticmodel::Hex* hex = world.hexAt(destinations.back())) {
                farthest = std::max(farthest, hex->distanceTo(start));
            }
        }
    }
    // Until every destination is reached the flood goes on past the nearest goal by twice the
    // dearest way the farthest destination could cost in steps: a destination the flood cannot
    // reach must not make it cover the map.
    const float bound = 2.0f * static_cast<float>(farthest) * std::max(1.0f, spec.mustStopStepCost());
    std::vector<float> remaining;
    pathFinder.routesToNearest(start, world, spec, goals, destinations, bound, remaining);
    for (std::size_t i = 0; i < destinations.size(); ++i) {
        // -1 means the destination lies on no route; noted as a cost, it would score 100001 and
        // beat the goal.
        if (remaining[i] >= 0.0f) {
            costs.note(destinations[i], remaining[i]);
        }
    }
}

bool makeSearchSpec(const state::EntityManager& entities, uint32_t unit, const staticmodel::World& world,
                    float endStepCost, const staticmodel::Area* area, gamerules::PathSearchSpec& spec)
{
    const auto* mobility = entities.getComponent<components::MobilityComponent>(unit);
    if (mobility == nullptr || mobility->ability == nullptr) {
        return false;
    }
    const auto* obstruction = entities.getComponent<components::ObstructionComponent>(unit);
    spec.movementAbility = mobility->ability;
    spec.endStepCost = endStepCost;
    spec.world = &world;
    // A unit without an obstruction component gets no interpenetration type, and its traverse flag
    // stays false.
    spec.interpenetrationType = obstruction != nullptr ? obstruction->interpenetration : nullptr;
    spec.area = area;
    spec.traverse = obstruction != nullptr && obstruction->occupiedSides != 0;
    return true;
}

} // namespace ai
