// Long-distance path searches over the whole map for the computer player: its path finder and the
// flood fill of its connectivity regions. Nodes come from one reusable pool instead of the heap;
// a search holds the pool (acquire ... release) while it runs and while its nodes are read.
#pragma once

#include "staticmodel/Forward.h"

#include <cstddef>
#include <cstdint>
#include <limits>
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

    // The cost of a step into a hex where the unit must stop: the end-step cost, but never below
    // nothing (a negative one would make routes round a loop cheaper each time round).
    float mustStopStepCost() const { return endStepCost >= 0.0f ? endStepCost : 0.0f; }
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

// A min-heap of items ordered by their `estimate` member, in exactly the order of the plain binary
// heap: push sifts up while strictly lower than the parent; pop moves the last item to the root and
// sifts it down, taking the right child only when strictly lower than the left and only while the
// child is strictly lower. Which of several equal estimates comes out first decides which of equal
// routes a search finds, so every open list of the searches keeps to this one order.
template <class Item>
class EstimateHeap {
public:
    EstimateHeap() { clear(); }

    void clear()
    {
        m_items.assign(1, sentinel());
        m_size = 0;
    }
    std::size_t size() const { return m_size; }

    void push(const Item& item)
    {
        std::size_t child = m_size++;
        m_items.push_back(sentinel());
        // Sift up through a hole: the same moves as swapping the new item upwards.
        while (child > 0) {
            const std::size_t parent = (child - 1) / 2;
            if (!(item.estimate < m_items[parent].estimate)) {
                break;
            }
            m_items[child] = m_items[parent];
            child = parent;
        }
        m_items[child] = item;
    }

    // The item with the smallest estimate into `top`; false when empty.
    bool pop(Item& top)
    {
        if (m_size == 0) {
            return false;
        }
        top = m_items[0];
        const std::size_t size = --m_size;
        const Item moving = m_items[size];
        m_items.pop_back();
        m_items[size] = sentinel();
        if (size == 0) {
            return true;
        }
        // Sift down: the moving item sinks along the path of smaller children while the child is
        // strictly lower than it. Along that path the estimates never decrease, so the same place
        // is found by moving the whole path up one level and then walking back up from the leaf
        // while the item is not lower than the path's entry there. The last item of a search's
        // heap nearly always sinks to the bottom, so this saves a comparison with it, and its
        // poorly predicted branch, at every level. A lone left child is weighed against the
        // sentinel after the last item, which is never lower, so it is taken as the rule says.
        std::size_t hole = 0;
        for (std::size_t left = 1; left < size; left = 2 * hole + 1) {
            const std::size_t child = left + (m_items[left + 1].estimate < m_items[left].estimate ? 1 : 0);
            m_items[hole] = m_items[child];
            hole = child;
        }
        while (hole > 0) {
            const std::size_t parent = (hole - 1) / 2;
            if (m_items[parent].estimate < moving.estimate) {
                break;
            }
            m_items[hole] = m_items[parent];
            hole = parent;
        }
        m_items[hole] = moving;
        return true;
    }

private:
    static Item sentinel()
    {
        Item item{};
        item.estimate = std::numeric_limits<float>::infinity();
        return item;
    }

    std::vector<Item> m_items; // the heap's m_size items, then the sentinel
    std::size_t m_size = 0;
};

// A min-heap of pool node indices ordered by the nodes' estimate (an EstimateHeap).
class PathHeap {
public:
    explicit PathHeap(const LongDistanceHexPathPool& pool) : m_pool(&pool) {}

    void clear() { m_heap.clear(); }
    void push(int64_t index);
    // The index with the smallest estimate, or -1 when empty.
    int64_t pop();
    // The same, also giving the node's hex (null when empty).
    int64_t pop(const staticmodel::Hex*& hex);
    std::size_t size() const { return m_heap.size(); }

private:
    // The estimate and the hex travel with the index: neither changes while the pool is held, and
    // reading them from the node list on every comparison, or on every pop, costs a cache miss each.
    struct Item {
        float estimate;
        uint32_t index; // pool indices stay far below 2^32: a search queues at most 50,000 nodes
        const staticmodel::Hex* hex;
    };

    EstimateHeap<Item> m_heap;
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
