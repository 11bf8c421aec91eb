/*
 * Exercises the node pool directly and as the memory resource behind a hash map. The first test
 * fills blocks with byte patterns and re-reads them after a third have been given back and taken
 * again. The others check that a returned block is reused and that a pooled map agrees with a
 * plain map through repeated changes.
 */
#include "state/NodePool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

using state::NodePool;

namespace node_pool_test {

struct Request {
    std::size_t bytes;
    std::size_t alignment;
};

// Node sizes the store's maps ask for, the edges of the kept range, and what goes to the heap
// (bucket arrays, wide alignment).
constexpr Request kRequests[] = {{1, 1}, {16, 8}, {24, 8}, {32, 8}, {33, 8}, {48, 16}, {64, 8}, {65, 8},
    {4096, 8}, {32, 64}};

} // namespace node_pool_test

using namespace node_pool_test;

TEST(NodePoolTest, BlocksAreAlignedAndDoNotOverlapThroughGiveAndTakeAgain)
{
    for (bool keep : {true, false}) {
        NodePool pool(keep);
        struct Held {
            void* block;
            Request request;
            uint8_t seed;
        };
        std::vector<Held> held;
        // 600 rounds of ten requests hold 6000 blocks at once, so sizes and alignments are
        // interleaved.
        for (int round = 0; round < 600; ++round)
            for (const Request& request : kRequests) {
                void* block = pool.allocate(request.bytes, request.alignment);
                // The pattern is the block's index modulo 256, so block 257 is filled with 1.
                const auto seed = static_cast<uint8_t>(held.size());
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % request.alignment, 0u) << request.bytes;
                std::memset(block, seed, request.bytes);
                held.push_back({block, request, seed});
            }
        // Three shares no factor with the ten requests, so stepping by it returns blocks of each
        // size.
        for (std::size_t i = 0; i < held.size(); i += 3)
            pool.deallocate(held[i].block, held[i].request.bytes, held[i].request.alignment);
        for (std::size_t i = 0; i < held.size(); i += 3) {
            held[i].block = pool.allocate(held[i].request.bytes, held[i].request.alignment);
            std::memset(held[i].block, held[i].seed, held[i].request.bytes);
        }
        // Checking waits until the refills are done, so a retaken block that overlapped a
        // neighbour shows up as a changed pattern.
        for (const Held& h : held) {
            const auto* bytes = static_cast<const uint8_t*>(h.block);
            bool intact = true;
            for (std::size_t b = 0; b < h.request.bytes; ++b)
                intact = intact && bytes[b] == h.seed;
            EXPECT_TRUE(intact) << "keep " << keep << ", " << h.request.bytes << " bytes";
        }
        for (const Held& h : held)
            pool.deallocate(h.block, h.request.bytes, h.request.alignment);
    }
}

TEST(NodePoolTest, AKeptBlockServesTheNextRequestOfItsSize)
{
    NodePool pool(true);
    void* first = pool.allocate(24, 8);
    pool.deallocate(first, 24, 8);
    // 20 bytes must land in the block returned as 24, so the two sizes have to share one kept
    // list.
    EXPECT_EQ(pool.allocate(20, 8), first);
}

TEST(NodePoolTest, MapsOnThePoolMatchAPlainMapThroughInsertsErasesAndClears)
{
    NodePool pool(true);
    std::pmr::unordered_map<uint32_t, std::unique_ptr<uint64_t>> map(&pool);
    std::map<uint32_t, uint64_t> expected;
    for (uint32_t round = 0; round < 4; ++round) {
        for (uint32_t i = 0; i < 3000; ++i) {
            // The multiplication wraps at 32 bits and scatters the keys: i = 1 gives 761, i = 2
            // gives 4226. A key already present keeps its old value in both maps.
            const uint32_t key = (i * 2654435761u) % 5000u;
            map.try_emplace(key, std::make_unique<uint64_t>(key + round));
            expected.try_emplace(key, key + round);
        }
        for (uint32_t key = round; key < 5000; key += 7) {
            map.erase(key);
            expected.erase(key);
        }
        ASSERT_EQ(map.size(), expected.size());
        for (const auto& [key, value] : expected) {
            const auto found = map.find(key);
            ASSERT_NE(found, map.end()) << key;
            EXPECT_EQ(*found->second, value) << key;
        }
        // Clearing after rounds 1 and 3 lets round 1 insert among survivors of round 0, while
        // round 2 refills an emptied map from the same pool.
        if (round % 2 == 1) {
            map.clear();
            expected.clear();
        }
    }
}
