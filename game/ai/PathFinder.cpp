// Best-first search. The goal is tested when a node is generated, not when it is taken from the
// open list, so the first route found is returned. The search's nodes are its own; the route it
// returns is copied into the pool and stays there until the pool is released.
#include "ai/PathFinder.h"

#include "components/MovementAbility.h"
#include "staticmodel/Area.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "utils/Log.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace ai {

int64_t PathFinder::findPath(int32_t goalHex, const staticmodel::World& world, bool& noPath, bool markOnPush,
                             const staticmodel::Hex& startHex, const gamerules::PathSearchSpec& spec)
{
    noPath = false;
    const staticmodel::Hex* goal = world.hexAt(goalHex);
    if (goal == &startHex) {
        // Already there: a route of no steps.
        return m_pool->allocateRoot(startHex, spec);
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
    int8_t* const answers = shared ? m_sharedAccess.data() : m_access.data();
    uint8_t* const visited = m_visited.data();
    std::size_t visitedCount = 0;
    auto visit = [&](const staticmodel::Hex& hex) {
        uint8_t& mark = visited[static_cast<std::size_t>(hex.index())];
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
    // The goal's axial coordinates, as Hex::distanceTo computes them, read once for every estimate.
    const int32_t goalQ = goal != nullptr ? goal->col() - ((goal->row() + 1) >> 1) : 0;
    const int32_t goalR = goal != nullptr ? goal->row() : 0;
    const auto distanceToGoal = [&](const staticmodel::Hex& at) {
        const int32_t dq = at.col() - ((at.row() + 1) >> 1) - goalQ;
        const int32_t dr = at.row() - goalR;
        return (std::abs(dq) + std::abs(dr) + std::abs(dq + dr)) / 2;
    };
    // The start is node 0, then node `count` + 1 for each queued step. The room grows with the
    // search, doubling, instead of being sized at once for the most it may queue: most searches
    // queue a few hundred nodes, and the pages of room never written would be touched all the
    // same, a cost far above the search's own on the first search of a process.
    if (m_nodes.empty()) {
        m_nodes.resize(kFirstNodeRoom);
    }
    SearchNode* nodes = m_nodes.data();
    nodes[0] = SearchNode{-1, 0.0f, &startHex};
    m_open.clear();
    m_open.push(OpenNode{0.0f, 0});
    OpenNode top{};
    while (m_open.pop(top)) {
        // A copy, read once for the six steps.
        const SearchNode e = nodes[top.node];
        const staticmodel::Hex& hex = *e.hex;
        visit(hex);
        int8_t* const known = answers + static_cast<std::size_t>(hex.index()) * 6;
        for (int side = 0; side < 6; ++side) {
            const staticmodel::Hex* next = hex.neighbour(side);
            if (next == nullptr || visited[static_cast<std::size_t>(next->index())] != 0) {
                continue;
            }
            if (count > kMaxQueuedPaths) {
                logger_log(2, "PathFinder: Gave up due to trying more than %d paths.", kMaxQueuedPaths);
                return -1;
            }
            if (known[side] == kUnknownAccess) {
                known[side] = static_cast<int8_t>(spec.movementAbility->checkHex(
                    spec.interpenetrationType, hex.index(), next->index(), world, spec.traverse, nullptr));
            }
            // The step as the pool's expandPathNodeWithAccess takes it: refused when forbidden or
            // into the area kept out of, else one more, or the end-step cost where the unit must stop.
            const auto access = static_cast<gamerules::StepAccess>(known[side]);
            if (access == gamerules::StepAccess::Forbidden ||
                (spec.area != nullptr && spec.area->contains(next->index()))) {
                continue;
            }
            const float cost = e.cost + (access == gamerules::StepAccess::MustStop ? spec.mustStopStepCost() : 1.0f);
            if (next == goal) {
                return keepRoute(static_cast<int32_t>(top.node), *next, cost, goal, spec);
            }
            const int32_t heuristic = goal != nullptr ? distanceToGoal(*next) : 0;
            const auto node = static_cast<uint32_t>(count) + 1;
            if (node == m_nodes.size()) {
                // At most kMaxQueuedPaths + 1 steps are queued.
                m_nodes.resize(std::min(m_nodes.size() * 2, static_cast<std::size_t>(kMaxQueuedPaths) + 2));
                nodes = m_nodes.data();
            }
            nodes[node] = SearchNode{static_cast<int32_t>(top.node), cost, next};
            m_open.push(OpenNode{cost + static_cast<float>(heuristic), node});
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

int64_t PathFinder::keepRoute(int32_t from, const staticmodel::Hex& hex, float cost, const staticmodel::Hex* goal,
                              const gamerules::PathSearchSpec& spec)
{
    // Each node as the search made it: its cost, and its estimate (cost plus the distance to the goal).
    const auto estimate = [&](const staticmodel::Hex& at, float atCost) {
        return atCost + static_cast<float>(goal->distanceTo(at));
    };
    m_route.clear();
    for (int32_t i = from; i >= 0; i = m_nodes[static_cast<std::size_t>(i)].parent) {
        m_route.push_back(i);
    }
    int64_t parent = -1;
    for (auto i = m_route.rbegin(); i != m_route.rend(); ++i) {
        const SearchNode& node = m_nodes[static_cast<std::size_t>(*i)];
        parent = node.parent < 0 ? m_pool->allocateRoot(*node.hex, spec)
                                 : m_pool->allocateChild(*node.hex, spec, parent, node.cost,
                                                         estimate(*node.hex, node.cost));
    }
    return m_pool->allocateChild(hex, spec, parent, cost, estimate(hex, cost));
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

void PathFinder::routesToNearest(const staticmodel::Hex& start, const staticmodel::World& world,
                                 const gamerules::PathSearchSpec& spec, const std::vector<int32_t>& goals,
                                 const std::vector<int32_t>& watched, float bound, std::vector<float>& remaining)
{
    constexpr float kNone = std::numeric_limits<float>::infinity();
    const auto hexCount = static_cast<std::size_t>(world.hexCount());
    if (m_floodMark.size() < hexCount) {
        m_floodMark.assign(hexCount, 0);
        m_floodHexes.resize(hexCount);
        m_floodRun = 0;
    }
    if (++m_floodRun == 0) {
        // The marks wrapped round: start them afresh.
        std::fill(m_floodMark.begin(), m_floodMark.end(), 0);
        m_floodRun = 1;
    }
    const auto at = [&](int32_t index) -> FloodHex& {
        const auto i = static_cast<std::size_t>(index);
        if (m_floodMark[i] != m_floodRun) {
            m_floodMark[i] = m_floodRun;
            m_floodHexes[i] = FloodHex{kNone, kNone, -1, 0, 0, 0};
        }
        return m_floodHexes[i];
    };
    std::size_t goalCount = 0;
    for (const int32_t goal : goals) {
        if (goal >= 0 && static_cast<std::size_t>(goal) < hexCount && goal != start.index() && at(goal).goal == 0) {
            at(goal).goal = 1;
            ++goalCount;
        }
    }
    std::size_t watchedLeft = 0;
    for (const int32_t hex : watched) {
        if (hex >= 0 && static_cast<std::size_t>(hex) < hexCount && at(hex).watched == 0) {
            at(hex).watched = 1;
            ++watchedLeft;
        }
    }
    remaining.assign(watched.size(), -1.0f);
    if (goalCount == 0) {
        return;
    }

    // Cheapest first; equal costs by hex index, so that the routes do not depend on the heap.
    const auto later = [](const FloodOpen& a, const FloodOpen& b) {
        return a.cost != b.cost ? a.cost > b.cost : a.hex > b.hex;
    };
    m_floodOpen.clear();
    m_floodOrder.clear();
    at(start.index()).cost = 0.0f;
    m_floodOpen.push_back(FloodOpen{0.0f, start.index()});
    float nearestGoal = kNone;
    float dearestWatched = 0.0f;
    while (!m_floodOpen.empty()) {
        std::pop_heap(m_floodOpen.begin(), m_floodOpen.end(), later);
        const FloodOpen top = m_floodOpen.back();
        m_floodOpen.pop_back();
        FloodHex& here = at(top.hex);
        if (here.settled != 0 || top.cost > here.cost) {
            continue; // a dearer copy of a hex already settled
        }
        if (top.cost > nearestGoal + (watchedLeft == 0 ? dearestWatched : std::max(dearestWatched, bound))) {
            break;
        }
        here.settled = 1;
        m_floodOrder.push_back(top.hex);
        if (here.goal != 0) {
            here.nearestGoal = top.cost;
            nearestGoal = std::min(nearestGoal, top.cost);
        }
        if (here.watched != 0) {
            --watchedLeft;
            dearestWatched = std::max(dearestWatched, top.cost);
        }
        const staticmodel::Hex& hex = *world.hexAt(top.hex);
        for (int side = 0; side < 6; ++side) {
            const staticmodel::Hex* next = hex.neighbour(side);
            if (next == nullptr) {
                continue;
            }
            FloodHex& there = at(next->index());
            if (there.settled != 0) {
                continue;
            }
            // The steps findPath takes, at the costs it gives them.
            const auto access = static_cast<gamerules::StepAccess>(spec.movementAbility->checkHex(
                spec.interpenetrationType, hex.index(), next->index(), world, spec.traverse, nullptr));
            if (access == gamerules::StepAccess::Forbidden ||
                (spec.area != nullptr && spec.area->contains(next->index()))) {
                continue;
            }
            const float cost =
                top.cost + (access == gamerules::StepAccess::MustStop ? spec.mustStopStepCost() : 1.0f);
            if (cost < there.cost) {
                there.cost = cost;
                there.parent = top.hex;
                m_floodOpen.push_back(FloodOpen{cost, next->index()});
                std::push_heap(m_floodOpen.begin(), m_floodOpen.end(), later);
            }
        }
    }
    // Each hex learns the cheapest goal routed through it from its children: settled later than
    // their parent, so the reverse settling order carries it down to the start.
    for (auto i = m_floodOrder.rbegin(); i != m_floodOrder.rend(); ++i) {
        const FloodHex& child = m_floodHexes[static_cast<std::size_t>(*i)];
        if (child.parent >= 0) {
            FloodHex& parent = m_floodHexes[static_cast<std::size_t>(child.parent)];
            parent.nearestGoal = std::min(parent.nearestGoal, child.nearestGoal);
        }
    }
    for (std::size_t i = 0; i < watched.size(); ++i) {
        const int32_t index = watched[i];
        if (index < 0 || static_cast<std::size_t>(index) >= hexCount || m_floodMark[static_cast<std::size_t>(index)] != m_floodRun) {
            continue;
        }
        const FloodHex& hex = m_floodHexes[static_cast<std::size_t>(index)];
        if (hex.settled != 0 && hex.nearestGoal != kNone) {
            remaining[i] = hex.nearestGoal - hex.cost;
        }
    }
}

} // namespace ai
