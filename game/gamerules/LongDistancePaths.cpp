/*
 * Searches the hex map by growing chains of nodes in one shared array, each node pointing to its
 * parent by index. A step asks the movement ability and the closed area whether a hex may be
 * entered, works out the cost from the parent, and only then takes a node from the pool. The flood
 * fill repeats such steps from the cheapest open hex until no hex can be reached more cheaply.
 * Releasing the pool hands the whole array to the next search, so results must be read before
 * that.
 */
#include "gamerules/LongDistancePaths.h"

#include "components/MovementAbility.h"
#include "staticmodel/Area.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "utils/Log.h"

#include <utility>

namespace gamerules {

void LongDistanceHexPathPool::acquire()
{
    if (m_inUse) {
        logger_log(4, "LongDistanceHexPathPool already in use.");
        return;
    }
    m_inUse = true;
}

void LongDistanceHexPathPool::release()
{
    if (!m_inUse) {
        logger_log(4, "LongDistanceHexPathPool was not in use.");
        return;
    }
    m_inUse = false;
    // The nodes stay in place and are handed out again from the top down: after a search that left
    // 5 nodes, the next one gets indices 4 to 0 and then appends at 5.
    m_reuseCount = m_nodes.size();
}

int64_t LongDistanceHexPathPool::allocateRoot(const staticmodel::Hex& hex, const PathSearchSpec& context)
{
    return allocateChild(hex, context, -1, 0.0f, 0.0f);
}

int64_t LongDistanceHexPathPool::allocateChild(const staticmodel::Hex& hex, const PathSearchSpec& context,
                                               int64_t parent, float cost, float estimate)
{
    // Only the addresses of the hex and the spec are stored, so both must outlive the node.
    const HexPathNode node{parent, &context, &hex, cost, estimate};
    if (m_reuseCount > 0) {
        --m_reuseCount;
        m_nodes[m_reuseCount] = node;
        return static_cast<int64_t>(m_reuseCount);
    }
    m_nodes.push_back(node);
    return static_cast<int64_t>(m_nodes.size() - 1);
}

void PathHeap::push(int64_t index)
{
    const HexPathNode& node = m_pool->nodes()[static_cast<std::size_t>(index)];
    m_heap.push(Item{node.estimate, static_cast<uint32_t>(index), node.hex});
}

int64_t PathHeap::pop()
{
    const staticmodel::Hex* hex = nullptr;
    return pop(hex);
}

int64_t PathHeap::pop(const staticmodel::Hex*& hex)
{
    Item top{};
    if (!m_heap.pop(top)) {
        hex = nullptr;
        return -1;
    }
    hex = top.hex;
    return static_cast<int64_t>(top.index);
}

int64_t expandPathNode(int64_t node, const staticmodel::Hex& neighbour, int32_t heuristic, int64_t parent,
                       LongDistanceHexPathPool& pool)
{
    const HexPathNode& from = pool.nodes()[static_cast<std::size_t>(node)];
    const PathSearchSpec& spec = *from.context;
    const StepAccess access = spec.movementAbility->checkHex(spec.interpenetrationType, from.hex->index(),
                                                             neighbour.index(), *spec.world, spec.traverse, nullptr);
    return expandPathNodeWithAccess(node, neighbour, access, heuristic, parent, pool);
}

int64_t expandPathNodeWithAccess(int64_t node, const staticmodel::Hex& neighbour, StepAccess access,
                                 int32_t heuristic, int64_t parent, LongDistanceHexPathPool& pool)
{
    // This refers to the caller's spec and not to the node, so it stays valid when the allocation
    // below moves the array.
    const PathSearchSpec& spec = *pool.nodes()[static_cast<std::size_t>(node)].context;
    if (access == StepAccess::Forbidden) {
        return -1;
    }
    if (spec.area != nullptr && spec.area->contains(neighbour.index())) {
        return -1;
    }
    const float step = access == StepAccess::MustStop ? spec.mustStopStepCost() : 1.0f;
    // The cost builds on `parent`, while access was judged from the hex of `node`; the two may
    // differ. With a parent cost of 3, a forced stop costing 5 and a heuristic of 2, the new node
    // gets cost 8 and estimate 10.
    const float parentCost = pool.nodes()[static_cast<std::size_t>(parent)].cost;
    const float cost = parentCost + step;
    return pool.allocateChild(neighbour, spec, parent, cost, cost + static_cast<float>(heuristic));
}

void searchRegion(std::unordered_map<int32_t, int64_t>& result, const staticmodel::World& world,
                  const staticmodel::Hex& start, const PathSearchSpec& spec, LongDistanceHexPathPool& pool)
{
    (void)world;
    // The map should come in empty, since entries already in it would count as hexes found. The
    // start itself is not checked against the area.
    result[start.index()] = pool.allocateRoot(start, spec);
    // Hex indices from the highest to the lowest cost; the last one is expanded next.
    std::vector<int32_t> open{start.index()};
    while (!open.empty()) {
        const int32_t hexIndex = open.back();
        open.pop_back();
        // Looked up at this point because a hex may be queued twice; both entries then lead to its
        // cheapest node.
        const int64_t current = result[hexIndex];
        const staticmodel::Hex& hex = *pool.nodes()[static_cast<std::size_t>(current)].hex;
        for (int side = 0; side < 6; ++side) {
            const staticmodel::Hex* next = hex.neighbour(side);
            if (next == nullptr) {
                continue;
            }
            const int64_t node = expandPathNode(current, *next, 0, current, pool);
            if (node < 0) {
                continue;
            }
            const float cost = pool.nodes()[static_cast<std::size_t>(node)].cost;
            const auto existing = result.find(next->index());
            // Equal cost does not count as better, so steps of cost 0 cannot keep the search going
            // round a loop. The rejected node stays taken until the pool is released.
            if (existing != result.end() && !(cost < pool.nodes()[static_cast<std::size_t>(existing->second)].cost)) {
                continue;
            }
            result[next->index()] = node;
            open.push_back(next->index());
            // Moves the new hex forward past cheaper ones: cost 3 added to 4, 2, 1 gives 4, 3, 2,
            // 1. Among equal costs the newest stays nearest the back and is expanded first.
            for (std::size_t i = open.size() - 1; i > 0; --i) {
                const float frontCost = pool.nodes()[static_cast<std::size_t>(result[open[i - 1]])].cost;
                if (!(frontCost < cost)) {
                    break;
                }
                std::swap(open[i - 1], open[i]);
            }
        }
    }
    // The start had to stay in the map until now, so that its cost of 0 kept the search from
    // entering it again.
    result.erase(start.index());
}

} // namespace gamerules
