// The search-node pool: the order in which it hands out indices after a release is what keeps the
// computer player's searches free of allocation and their results reproducible, and a reused node
// must keep nothing of what it held.
#include "gamerules/LongDistancePaths.h"

#include "game/staticmodel/StaticModelFixtures.h"
#include "staticmodel/World.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace long_distance_pool_test {

// A row of four hexes for nodes to point at, and an empty search context whose address is enough
// to tell which search a node belongs to.
struct Fixture {
    Fixture() : world(worlds.build(vdl::test::worldText(4, 1))) {}
    const staticmodel::Hex& hex(int32_t index) const { return *world->hexAt(index); }

    // Must stand before world, because members are initialised in the order declared and world is
    // built from this one.
    vdl::test::WorldFixture worlds;
    std::unique_ptr<staticmodel::World> world;
    gamerules::PathSearchSpec context;
};

TEST(LongDistanceHexPathPoolTest, HandsOutReleasedNodesLastFirstThenGrows)
{
    Fixture f;
    ASSERT_TRUE(f.world);
    gamerules::LongDistanceHexPathPool pool;
    EXPECT_FALSE(pool.inUse());
    EXPECT_EQ(pool.reuseCount(), 0u);
    pool.acquire();
    std::vector<int64_t> first;
    // The parents run from -1 to 3 and the hexes wrap round after four; only the returned indices
    // matter here.
    for (int i = 0; i < 5; ++i)
        first.push_back(pool.allocateChild(f.hex(i % 4), f.context, i - 1, float(i), float(i) + 1.0f));
    EXPECT_EQ(first, (std::vector<int64_t>{0, 1, 2, 3, 4})) << "a new pool counts up";
    pool.release();
    EXPECT_FALSE(pool.inUse());
    EXPECT_EQ(pool.nodes().size(), 5u) << "a release frees nothing";
    EXPECT_EQ(pool.reuseCount(), 5u);

    pool.acquire();
    std::vector<int64_t> second;
    // The five released slots come back from 4 down to 0, and only then does the pool grow, to 5
    // and 6.
    for (int i = 0; i < 7; ++i)
        second.push_back(pool.allocateRoot(f.hex(0), f.context));
    EXPECT_EQ(second, (std::vector<int64_t>{4, 3, 2, 1, 0, 5, 6}));
    EXPECT_EQ(pool.reuseCount(), 0u);
    EXPECT_EQ(pool.nodes().size(), 7u);
}

TEST(LongDistanceHexPathPoolTest, ARootInAReusedChildSlotKeepsNothingOfTheChild)
{
    Fixture f;
    ASSERT_TRUE(f.world);
    // A second context at another address, so that a stale pointer in the reused node can be told
    // from the right one.
    gamerules::PathSearchSpec otherContext;
    gamerules::LongDistanceHexPathPool pool;
    pool.acquire();
    const int64_t root = pool.allocateRoot(f.hex(0), f.context);
    const int64_t child = pool.allocateChild(f.hex(1), f.context, root, 2.5f, 4.0f);
    ASSERT_EQ(child, 1);
    const gamerules::HexPathNode& held = pool.nodes()[1];
    EXPECT_EQ(held.parent, root);
    EXPECT_EQ(held.context, &f.context);
    EXPECT_EQ(held.hex, &f.hex(1));
    EXPECT_EQ(held.cost, 2.5f);
    EXPECT_EQ(held.estimate, 4.0f);
    pool.release();

    pool.acquire();
    // Slots 0 and 1 were released, and the last one comes first, so the new root lands where the
    // child was.
    ASSERT_EQ(pool.allocateRoot(f.hex(3), otherContext), 1) << "the child's slot comes back first";
    const gamerules::HexPathNode& reused = pool.nodes()[1];
    // A parent of -1 marks a root.
    EXPECT_EQ(reused.parent, -1);
    EXPECT_EQ(reused.context, &otherContext);
    EXPECT_EQ(reused.hex, &f.hex(3));
    EXPECT_EQ(reused.cost, 0.0f);
    EXPECT_EQ(reused.estimate, 0.0f);
    pool.release();
}

TEST(LongDistanceHexPathPoolTest, AllocatesWithoutAcquireSilentlyAndASecondReleaseChangesNothing)
{
    Fixture f;
    ASSERT_TRUE(f.world);
    gamerules::LongDistanceHexPathPool pool;
    {
        // Captures from debug level up, so that even a debug message would be noticed.
        vdl::test::LogCapture log(LOGGER_DEBUG);
        EXPECT_EQ(pool.allocateRoot(f.hex(0), f.context), 0);
        EXPECT_EQ(pool.allocateChild(f.hex(1), f.context, 0, 1.0f, 1.0f), 1);
        EXPECT_TRUE(log.lines().empty()) << "allocating without holding the pool is not reported";
    }
    // The release also takes back the two nodes handed out before the pool was acquired, hence the
    // count of 2.
    pool.acquire();
    pool.release();
    EXPECT_EQ(pool.reuseCount(), 2u);
    EXPECT_EQ(pool.allocateRoot(f.hex(2), f.context), 1);
    EXPECT_EQ(pool.reuseCount(), 1u);
    {
        vdl::test::LogCapture log;
        // Slot 1 is still handed out here. A release that took effect would put it back and raise
        // the reuse count from 1 to 2.
        pool.release();
        EXPECT_FALSE(log.lines().empty()) << "an idle release is logged";
    }
    EXPECT_EQ(pool.reuseCount(), 1u) << "an idle release leaves the reuse count alone";
    EXPECT_EQ(pool.nodes().size(), 2u);
    EXPECT_FALSE(pool.inUse());
}

} // namespace long_distance_pool_test
