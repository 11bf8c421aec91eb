// The computer player's long-distance route search: can a unit of a given movement class get from
// one hex to another, and at what movement cost. Best first by cost so far plus the hex distance
// to the goal; the route found is returned as nodes of the shared long-distance pool. One instance
// serves every computer player and order filter; callers bracket a search and the reading of its
// nodes with acquirePool and releasePool.
#pragma once

#include "gamerules/LongDistancePaths.h"

#include <cstdint>
#include <vector>

namespace ai {

class PathFinder {
public:
    // More queued nodes than this and a search gives up (without reporting "no path").
    static constexpr int32_t kMaxQueuedPaths = 50000;

    explicit PathFinder(gamerules::LongDistanceHexPathPool& pool) : m_pool(&pool) {}

    void acquirePool() { m_pool->acquire(); }
    void releasePool() { m_pool->release(); }
    const std::vector<gamerules::HexPathNode>& nodes() const { return m_pool->nodes(); }

    // The pool index of the node that reaches `goalHex` from `startHex`, or -1. `noPath` is set
    // when the reachable area was exhausted; a search that gives up leaves it false. A start that
    // is the goal is a route of no steps: its start node, at cost 0. With `markOnPush` a hex counts
    // as visited as soon as it is queued (fewer nodes, slightly longer routes).
    int64_t findPath(int32_t goalHex, const staticmodel::World& world, bool& noPath, bool markOnPush,
                     const staticmodel::Hex& startHex, const gamerules::PathSearchSpec& spec);

    // ---- Many goals from one start ----
    // Between beginRoutesFrom and endRoutes, every findPath from `start` under this same `spec`
    // shares the ability's answer for each step, and the flood of the region reachable from the
    // start once a search needs it: after that a goal outside the region is answered at once with
    // what its search would have found (no route, the search space exhausted), and every search
    // runs as it would alone. The caller changes neither the world nor the units meanwhile.
    // Searches from elsewhere, or under another spec, run as usual.
    void beginRoutesFrom(const staticmodel::Hex& start, const staticmodel::World& world,
                         const gamerules::PathSearchSpec& spec);
    void endRoutes();

    // ---- Routes to the nearest goals ----
    // One cheapest-first flood from `start` over the steps findPath takes, towards every hex of
    // `goals` at once: each hex keeps the cheapest route found to it (the first found on equal
    // cost, hexes taken in cost then index order). For each hex of `watched` that lies on the route
    // to some goal, `remaining` gets the least cost left from it to the end of such a route (-1 when
    // it lies on none). The flood stops once it is past the cheapest goal by as much as the dearest
    // watched hex costs (`bound` while some watched hex is not reached yet): routes to goals beyond
    // that cannot leave a watched hex nearer its goal than the route to the cheapest goal does. So
    // the work follows the distance to the nearest goal, not the number of goals or the map's size.
    // The start is never a goal of its own.
    void routesToNearest(const staticmodel::Hex& start, const staticmodel::World& world,
                         const gamerules::PathSearchSpec& spec, const std::vector<int32_t>& goals,
                         const std::vector<int32_t>& watched, float bound, std::vector<float>& remaining);

private:
    // A node of the running search, and its entry in the open list. The search keeps its nodes to
    // itself and puts only the route it returns into the pool: a search generates thousands of
    // nodes for a route of a few dozen hexes.
    struct SearchNode {
        int32_t parent; // -1 for the start
        float cost;
        const staticmodel::Hex* hex;
    };
    struct OpenNode {
        float estimate;
        uint32_t node; // index in m_nodes
    };

    // The route ending in the step from search node `from` into `hex` (at `cost`), copied into the
    // pool start first; returns the pool index of its last node.
    int64_t keepRoute(int32_t from, const staticmodel::Hex& hex, float cost, const staticmodel::Hex* goal,
                      const gamerules::PathSearchSpec& spec);
    // The ability's answer for the step from `hex` across `side` into `next`, asked once per search.
    gamerules::StepAccess access(const staticmodel::Hex& hex, int side, const staticmodel::Hex& next,
                                 const staticmodel::World& world, const gamerules::PathSearchSpec& spec);
    // Whether any route leads from `start` to `goal` at all (a plain flood over the same steps the
    // search takes); `reached` counts the hexes the flood reached, `start` included.
    bool canReach(const staticmodel::Hex& start, const staticmodel::Hex* goal, const staticmodel::World& world,
                  const gamerules::PathSearchSpec& spec, std::size_t& reached);

    // The room for nodes a finder starts with (it doubles as a search needs more).
    static constexpr std::size_t kFirstNodeRoom = 1024;

    gamerules::EstimateHeap<OpenNode> m_open;
    std::vector<SearchNode> m_nodes; // only grows
    std::vector<int32_t> m_route; // keepRoute's chain, reused
    gamerules::LongDistanceHexPathPool* m_pool;
    static constexpr int8_t kUnknownAccess = -1;

    std::vector<uint8_t> m_visited; // per hex index, reused between searches
    std::vector<int8_t> m_access;   // per hex and side: the ability's answer, asked once per search
    std::vector<uint8_t> m_reached; // per hex index: reached by the flood of canReach
    std::vector<const staticmodel::Hex*> m_flood;
    // The start and spec of the searches that share answers (beginRoutesFrom ... endRoutes, null
    // outside), the answers, and the region their flood reached once one of them flooded; a search
    // from elsewhere meanwhile keeps to m_access and m_reached.
    const staticmodel::Hex* m_sharedStart = nullptr;
    const gamerules::PathSearchSpec* m_sharedSpec = nullptr;
    std::vector<int8_t> m_sharedAccess;
    std::vector<uint8_t> m_sharedReached;
    bool m_sharedFlooded = false;
    bool m_askShared = false; // which answers access() reads and fills

    // routesToNearest's per-hex state, valid where m_floodMark equals m_floodRun (no clearing
    // between floods), its open list and the hexes in the order they were settled.
    struct FloodHex {
        float cost;
        float nearestGoal; // the cost of the cheapest goal routed through this hex
        int32_t parent;    // hex index, -1 for the start
        uint8_t settled;
        uint8_t goal;
        uint8_t watched;
    };
    struct FloodOpen {
        float cost;
        int32_t hex;
    };
    std::vector<FloodHex> m_floodHexes;
    std::vector<uint32_t> m_floodMark;
    uint32_t m_floodRun = 0;
    std::vector<FloodOpen> m_floodOpen;
    std::vector<int32_t> m_floodOrder;
};

// The searches of one start under one spec, shared (PathFinder::beginRoutesFrom) for the life of
// a scope.
class ScopedRoutesFrom {
public:
    ScopedRoutesFrom(PathFinder& pathFinder, const staticmodel::Hex& start, const staticmodel::World& world,
                     const gamerules::PathSearchSpec& spec)
        : m_pathFinder(pathFinder)
    {
        m_pathFinder.beginRoutesFrom(start, world, spec);
    }
    ~ScopedRoutesFrom() { m_pathFinder.endRoutes(); }
    ScopedRoutesFrom(const ScopedRoutesFrom&) = delete;
    ScopedRoutesFrom& operator=(const ScopedRoutesFrom&) = delete;

private:
    PathFinder& m_pathFinder;
};

} // namespace ai
