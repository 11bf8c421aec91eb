// Best-first search. The goal is tested when a node is generated, not when it is taken from the
// open list, so the first route found is returned; nodes stay in the pool until it is released.
#include "ai/PathFinder.h"

#include "components/MovementAbility.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "utils/Log.h"

#include <algorithm>

namespace ai {

int64_t PathFinder::findPath(int32_t goalHex, const staticmodel::World& world, bool& noPath, bool markOnPush,
                             const staticmodel::Hex& startHex, const gamerules::PathSearchSpec& spec)
{
    const int64_t start = m_pool->allocateStart(startHex, spec);
    noPath = false;
    const staticmodel::Hex* goal = world.hexAt(goalHex);
    if (goal == &startHex) {
        // Already there: a route of no steps.
        return start;
    }
    m_visited.assign(static_cast<std::size_t>(world.hexCount()), 0);
    // The ability's answer for a step depends only on the two hexes, and the search asks for the
    // same step again whenever it expands a hex it queued more than once: ask once per search.
    m_access.assign(static_cast<std::size_t>(world.hexCount()) * 6, kUnknownAccess);
    std::size_t visitedCount = 0;
    auto visit = [&](const staticmodel::Hex& hex) {
        uint8_t& mark = m_visited[static_cast<std::size_t>(hex.index())];
        visitedCount += mark == 0 ? 1 : 0;
        mark = 1;
    };
    int32_t count = 0;
    m_open.clear();
    m_open.push(start);
    const staticmodel::Hex* popped = nullptr;
    for (int64_t e = m_open.pop(popped); e >= 0; e = m_open.pop(popped)) {
        const staticmodel::Hex& hex = *popped;
        visit(hex);
        for (int side = 0; side < 6; ++side) {
            const staticmodel::Hex* next = hex.neighbour(side);
            if (next == nullptr || m_visited[static_cast<std::size_t>(next->index())] != 0) {
                continue;
            }
            if (count > kMaxQueuedPaths) {
                logger_log(2, "PathFinder: Gave up due to trying more than %d paths.", kMaxQueuedPaths);
                return -1;
            }
            const int32_t heuristic = goal != nullptr ? goal->distanceTo(*next) : 0;
            int8_t& known = m_access[static_cast<std::size_t>(hex.index()) * 6 + static_cast<std::size_t>(side)];
            if (known == kUnknownAccess) {
                known = static_cast<int8_t>(spec.movementAbility->checkHex(
                    spec.interpenetrationType, hex.index(), next->index(), world, spec.traverse, nullptr));
            }
            const int64_t r = gamerules::expandPathNodeWithAccess(e, *next, static_cast<gamerules::StepAccess>(known),
                                                                  heuristic, e, *m_pool);
            if (r < 0) {
                continue;
            }
            if (next == goal) {
                return r;
            }
            m_open.push(r);
            ++count;
            if (markOnPush) {
                visit(*next);
            }
        }
    }
    noPath = true;
    logger_log(2, " No path found, visited %lu hexes, found %d paths.", static_cast<unsigned long>(visitedCount),
               count);
    return -1;
}

} // namespace ai
