// The long-distance searches' heap: which of several equal estimates comes out first is part of
// the rules (it decides which of equal routes the computer player finds), so the heap must pop in
// exactly the order of the plain binary heap the rules describe: push sifts up while strictly lower
// than the parent; pop moves the last item to the root and sifts it down, taking the right child
// only when strictly lower than the left and only while the child is strictly lower.
#include "gamerules/LongDistancePaths.h"

#include "game/staticmodel/StaticModelFixtures.h"
#include "staticmodel/World.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

namespace path_heap_test {

// The heap exactly as the rules word it, with swaps.
struct PlainHeap {
    void push(int64_t index, float estimate)
    {
        items.emplace_back(estimate, index);
        for (size_t child = items.size() - 1; child > 0;) {
            const size_t parent = (child - 1) / 2;
            if (!(items[child].first < items[parent].first))
                break;
            std::swap(items[child], items[parent]);
            child = parent;
        }
    }
    int64_t pop()
    {
        if (items.empty())
            return -1;
        const int64_t root = items.front().second;
        items.front() = items.back();
        items.pop_back();
        for (size_t parent = 0;;) {
            const size_t left = 2 * parent + 1;
            if (left >= items.size())
                break;
            size_t child = left;
            if (left + 1 < items.size() && items[left + 1].first < items[left].first)
                child = left + 1;
            if (!(items[child].first < items[parent].first))
                break;
            std::swap(items[child], items[parent]);
            parent = child;
        }
        return root;
    }
    std::vector<std::pair<float, int64_t>> items;
};

TEST(PathHeapTest, PopsInTheOrderOfThePlainHeapAmongEqualEstimates)
{
    vdl::test::WorldFixture worlds;
    const auto world = worlds.build(vdl::test::worldText(4, 1));
    ASSERT_TRUE(world);
    const gamerules::PathSearchSpec spec;
    struct Case {
        const char* what;
        int distinctEstimates; // few: many ties
        int pushesPerPop;      // how the queue grows
        uint32_t seed;
    };
    const Case cases[] = {
        {"everything equal", 1, 2, 1},
        {"a handful of estimates, growing like a search's queue", 4, 3, 2},
        {"many estimates", 1000, 2, 3},
        {"pushes and pops alternating", 3, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gamerules::LongDistanceHexPathPool pool;
        pool.acquire();
        gamerules::PathHeap heap(pool);
        PlainHeap plain;
        std::mt19937 random(c.seed);
        std::vector<int64_t> popped;
        std::vector<int64_t> expected;
        for (int round = 0; round < 3000; ++round) {
            for (int i = 0; i < c.pushesPerPop; ++i) {
                // Estimates grow slowly, as a search's do, with ties among neighbours.
                const float estimate =
                    static_cast<float>(round / 50) + static_cast<float>(random() % static_cast<uint32_t>(c.distinctEstimates));
                const int64_t index = pool.allocateChild(*world->hexAt(static_cast<int32_t>(random() % 4)), spec, -1, 0.0f, estimate);
                heap.push(index);
                plain.push(index, estimate);
            }
            const staticmodel::Hex* hex = nullptr;
            const int64_t index = heap.pop(hex);
            popped.push_back(index);
            expected.push_back(plain.pop());
            ASSERT_NE(hex, nullptr);
            EXPECT_EQ(hex, pool.nodes()[static_cast<size_t>(index)].hex) << "the hex travels with its node";
        }
        while (plain.items.size() > 0) {
            popped.push_back(heap.pop());
            expected.push_back(plain.pop());
        }
        EXPECT_EQ(popped, expected);
        EXPECT_EQ(heap.size(), 0u);
        EXPECT_EQ(heap.pop(), -1) << "an empty heap";
        pool.release();
    }
}

} // namespace path_heap_test
