// Best-first search. The goal is tested when a node is generated, not when it is taken from the
// open list, so the first route found is returned; nodes stay in the pool until it is released.
#include "ai/PathFinder.h"

#include "components/MovementAbility.h"
#include "staticmodel/Area.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "utils/Log.h"

#include <algorithm>

namespace ai {

int64_t PathFinder::findPath(int32_t goalHex, const staticmodel::World& world, bool& noPath, bool markOnPush,
                             const staticmodel::Hex& startHex, const gamerules::PathSearchSpec& spec)
{
    const int64_t start = m_pool->allocateRoot(startHex, spec);
    noPath = false;
    const staticmodel::Hex* goal = world.hexAt(goalHex);
    if (goal == &startHex) {
        // Already there: a route of no steps.
        return start;
    }
    const bool shared = m_sharedStart == &startHex && m_sharedSpec == &spec;
    const auto sharedReaches = [&] {
        return goal != nullptr && m_sharedReached[static_cast<std::size_t>(goalHex)] != 0;
    };
    if (shared && m_sharedFlooded && !sharedReaches()) {
        // Outside the region the flood reached: every search towards it ends without a route.
        noPath = true;
        return -1;
    }
    m_visited.assign(static_cast<std::size_t>(world.hexCount()), 0);
    // The ability's answer for a step depends only on the two hexes, and the search asks for the
    // same step again whenever it expands a hex it queued more than once: ask once per search (or
    // once for all the searches sharing a start).
    m_askShared = shared;
    if (!shared) {
        m_access.assign(static_cast<std::size_t>(world.hexCount()) * 6, kUnknownAccess);
    }
    std::size_t visitedCount = 0;
    auto visit = [&](const staticmodel::Hex& hex) {
        uint8_t& mark = m_visited[static_cast<std::size_t>(hex.index())];
        visitedCount += mark == 0 ? 1 : 0;
        mark = 1;
    };
    // Without marking on push a hex is queued again from every neighbour expanded before it, and
    // expanded again from every copy, so towards a goal that cannot be reached at all the search
    // runs on until the queue limit even on a small map. Once it has queued more nodes than the
    // map has hexes, a flood over the same steps settles whether the goal can be reached: if it
    // can, the search goes on unchanged; if not, it ends now with the same answer it would have
    // reached (no route), and reports the search space as exhausted, which the flood did.
    const int32_t hexCount = world.hexCount();
    bool reachabilityKnown = (shared && m_sharedFlooded) || hexCount >= kMaxQueuedPaths;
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
            const int64_t r = gamerules::expandPathNodeWithAccess(e, *next, access(hex, side, *next, world, spec),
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
            if (!reachabilityKnown && count > hexCount) {
                reachabilityKnown = true;
                std::size_t reached = 0;
                bool reachable = false;
                if (shared) {
                    // The whole region at once, which settles every later goal of this start too.
                    canReach(startHex, nullptr, world, spec, reached);
                    m_sharedReached.swap(m_reached);
                    m_sharedFlooded = true;
                    reachable = sharedReaches();
                } else {
                    reachable = canReach(startHex, goal, world, spec, reached);
                }
                if (!reachable) {
                    noPath = true;
                    logger_log(2, " No path found, visited %lu hexes, found %d paths.",
                               static_cast<unsigned long>(reached), count);
                    return -1;
                }
            }
        }
    }
    noPath = true;
    logger_log(2, " No path found, visited %lu hexes, found %d paths.", static_cast<unsigned long>(visitedCount),
               count);
    return -1;
}

void PathFinder::beginRoutesFrom(const staticmodel::Hex& start, const staticmodel::World& world,
                                 const gamerules::PathSearchSpec& spec)
{
    m_sharedAccess.assign(static_cast<std::size_t>(world.hexCount()) * 6, kUnknownAccess);
    m_sharedFlooded = false;
    m_sharedStart = &start;
    m_sharedSpec = &spec;
}

void PathFinder::endRoutes()
{
    m_sharedStart = nullptr;
    m_sharedSpec = nullptr;
}

gamerules::StepAccess PathFinder::access(const staticmodel::Hex& hex, int side, const staticmodel::Hex& next,
                                         const staticmodel::World& world, const gamerules::PathSearchSpec& spec)
{
    std::vector<int8_t>& answers = m_askShared ? m_sharedAccess : m_access;
    int8_t& known = answers[static_cast<std::size_t>(hex.index()) * 6 + static_cast<std::size_t>(side)];
    if (known == kUnknownAccess) {
        known = static_cast<int8_t>(spec.movementAbility->checkHex(spec.interpenetrationType, hex.index(),
                                                                   next.index(), world, spec.traverse, nullptr));
    }
    return static_cast<gamerules::StepAccess>(known);
}

bool PathFinder::canReach(const staticmodel::Hex& start, const staticmodel::Hex* goal, const staticmodel::World& world,
                          const gamerules::PathSearchSpec& spec, std::size_t& reached)
{
    m_reached.assign(static_cast<std::size_t>(world.hexCount()), 0);
    m_flood.assign(1, &start);
    m_reached[static_cast<std::size_t>(start.index())] = 1;
    reached = 1;
    while (!m_flood.empty()) {
        const staticmodel::Hex& hex = *m_flood.back();
        m_flood.pop_back();
        for (int side = 0; side < 6; ++side) {
            const staticmodel::Hex* next = hex.neighbour(side);
            if (next == nullptr || m_reached[static_cast<std::size_t>(next->index())] != 0) {
                continue;
            }
            // The steps the search may take: the ones expandPathNodeWithAccess does not refuse.
            if (access(hex, side, *next, world, spec) == gamerules::StepAccess::Forbidden ||
                (spec.area != nullptr && spec.area->contains(next->index()))) {
                continue;
            }
            if (next == goal) {
                return true;
            }
            m_reached[static_cast<std::size_t>(next->index())] = 1;
            ++reached;
            m_flood.push_back(next);
        }
    }
    return false;
}

} // namespace ai
