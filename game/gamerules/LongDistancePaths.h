// Long-distance path searches over the whole map for the computer player: its path finder and the
// flood fill of its connectivity regions. Nodes come from one reusable pool instead of the heap;
// a search holds the pool (acquire ... release) while it runs and while its nodes are read.
#pragma once

#include "staticmodel/Forward.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace gamerules {

class MovementAbility;
enum class StepAccess : int32_t;

// What one pool search is about: who moves, what a forced stop costs, and where it may not go.
struct PathSearchSpec {
    const MovementAbility* movementAbility = nullptr;
    // Cost of a step after which the ability says the unit must stop (1 for the connectivity fill,
    // the unit's movement allowance for the computer player's reach test).
    float endStepCost = 1.0f;
    const staticmodel::World* world = nullptr;
    const staticmodel::InterpenetrationType* interpenetrationType = nullptr;
    // Hexes the search never enters; none when null.
    const staticmodel::Area* area = nullptr;
    // Passed to the ability's hex check as the large-mover flag.
    bool traverse = false;
};

// One node of the pool. Nodes are named by index: an allocation may move the whole array.
struct HexPathNode {
    int64_t parent = -1; // -1 for a root node
    const PathSearchSpec* context = nullptr; // the same for every node of one search
    const staticmodel::Hex* hex = nullptr;
    float cost = 0.0f;
    float estimate = 0.0f;
};

class LongDistanceHexPathPool {
public:
    // Marks the pool in use; a nested acquire is logged and changes nothing.
    void acquire();
    // Makes every node reusable; logged and ignored when the pool was not in use.
    void release();
    bool inUse() const { return m_inUse; }

    // The allocators take the node below `reuseCount` when there is one (the last released first),
    // otherwise append; they never fail but for memory and never look at inUse().
    // A root node (parent -1, cost and estimate 0) for `hex`; returns its index.
    int64_t allocateRoot(const staticmodel::Hex& hex, const PathSearchSpec& context);
    // A node holding exactly the five values given; returns its index.
    int64_t allocateChild(const staticmodel::Hex& hex, const PathSearchSpec& context, int64_t parent, float cost,
                          float estimate);
    const std::vector<HexPathNode>& nodes() const { return m_nodes; }
    // How many nodes, from index 0 up, the next allocations may overwrite.
    uint64_t reuseCount() const { return m_reuseCount; }

private:
    std::vector<HexPathNode> m_nodes; // only grows; entries below m_reuseCount are reused first
    uint64_t m_reuseCount = 0;
    bool m_inUse = false;
};

// A min-heap of pool node indices ordered by the nodes' estimate.
class PathHeap {
public:
    explicit PathHeap(const LongDistanceHexPathPool& pool) : m_pool(&pool) {}

    void clear() { m_items.clear(); }
    void push(int64_t index);
    // The index with the smallest estimate, or -1 when empty.
    int64_t pop();
    // The same, also giving the node's hex (null when empty).
    int64_t pop(const staticmodel::Hex*& hex);
    std::size_t size() const { return m_items.size(); }

private:
    // The estimate and the hex travel with the index: neither changes while the pool is held, and
    // reading them from the node list on every comparison, or on every pop, costs a cache miss each.
    struct Item {
        float estimate;
        uint32_t index; // pool indices stay far below 2^32: a search queues at most 50,000 nodes
        const staticmodel::Hex* hex;
    };

    std::vector<Item> m_items;
    const LongDistanceHexPathPool* m_pool;
};

// The step from pool node `node` into `neighbour`: -1 when the ability forbids standing there or
// the hex lies in the search's area; otherwise a new node under `parent` whose cost is the parent's
// plus 1 (plus the end-step cost instead when the unit must stop there) and whose estimate is that
// cost plus `heuristic`.
int64_t expandPathNode(int64_t node, const staticmodel::Hex& neighbour, int32_t heuristic, int64_t parent,
                       LongDistanceHexPathPool& pool);

// The same step when the ability's answer for standing in `neighbour` (coming from the node's hex)
// is already known.
int64_t expandPathNodeWithAccess(int64_t node, const staticmodel::Hex& neighbour, StepAccess access,
                                 int32_t heuristic, int64_t parent, LongDistanceHexPathPool& pool);

// Fills `result` with hex index -> pool node for every hex reachable from `start` (the start hex
// itself left out). The caller holds the pool.
void searchRegion(std::unordered_map<int32_t, int64_t>& result, const staticmodel::World& world,
                  const staticmodel::Hex& start, const PathSearchSpec& spec, LongDistanceHexPathPool& pool);

} // namespace gamerules
