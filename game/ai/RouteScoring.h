// Scoring moves by the movement cost that would remain from their destination along a route to a
// goal (the remaining-cost map), and the two searches that find such routes for the computer
// player: its long-distance path finder and the standard move search with a goal set.
#pragma once

#include "ai/OrderFilterNode.h"
#include "gamerules/Forward.h"
#include "gamerules/LongDistancePaths.h"
#include "logic/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <set>
#include <unordered_map>
#include <vector>

namespace ai {

class PathFinder;

class RemainingCostMap {
public:
    RemainingCostMap() { m_costs.max_load_factor(1.0f); }

    // Records a path-finder route ending at pool node `goal` (read while the pool is held).
    void recordRoute(const std::vector<gamerules::HexPathNode>& nodes, int64_t goal);
    // Records a route of the standard search ending at `goal`.
    void recordRoute(const gamerules::StandardHexPath& goal);
    // Records that `remaining` movement cost is left from hex `hexIndex` along some route.
    void note(int32_t hexIndex, float remaining);
    bool empty() const { return m_costs.empty(); }
    // A move whose destination lies on a recorded route scores 100000 - the remaining cost; every
    // other candidate scores 0.
    void score(const Candidates& candidates, std::vector<float>& scores) const;

private:
    std::unordered_map<int32_t, float> m_costs;
};

// The path-finder spec for `unit`: its movement ability and interpenetration type, the given
// end-step cost and area to keep out of, and its footprint as the traverse flag. False when the
// unit has no movement ability.
bool makeSearchSpec(const state::EntityManager& entities, uint32_t unit, const staticmodel::World& world,
                    float endStepCost, const staticmodel::Area* area, gamerules::PathSearchSpec& spec);

// One path-finder search from `start` to `goal` (the pool held only for it); a route found is
// recorded in `costs`.
void searchPath(PathFinder& pathFinder, const staticmodel::World& world, const staticmodel::Hex& start, int32_t goal,
                bool markOnPush, const gamerules::PathSearchSpec& spec, RemainingCostMap& costs);

// The routes from `start` to the nearest of `goals` (PathFinder::routesToNearest), recorded for the
// destinations of the move candidates: what one search per goal would record for them, in one
// search whose cost does not grow with the number of goals. The pool is not used.
void searchNearestRoutes(PathFinder& pathFinder, const staticmodel::World& world, const staticmodel::Hex& start,
                         const std::vector<int32_t>& goals, const Candidates& candidates,
                         const gamerules::PathSearchSpec& spec, RemainingCostMap& costs);

// The standard move search towards the first of `goals` the unit reaches within its (clamped)
// allowance; a route found is recorded in `costs`. False when nothing was found or the unit lacks
// what the search needs.
bool standardSearchTowards(state::EntityManager& entities, const staticmodel::World& world,
                           const staticmodel::Mod& mod, logic::EntityInfo& entityInfo, logic::MoveInfo& moves,
                           uint32_t unit, const std::set<int32_t>& goals, RemainingCostMap& costs);

} // namespace ai
