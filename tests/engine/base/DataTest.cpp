/*
 * Checks who owns the byte block as a Data object is copied, moved, resized, swapped or emptied.
 * Copies get a block of their own, while moves, fastSet and takeBuffer hand over the existing one.
 * Size and capacity are tested apart, because shrinking changes only the size.
 */
#include "base/Data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using ax::Data;

TEST(DataTest, CopyingEmptyAndFullBuffers)
{
    const Data empty;
    const Data emptyCopy(empty);
    EXPECT_TRUE(emptyCopy.isNull());
    EXPECT_EQ(emptyCopy.getBytes(), nullptr);
    EXPECT_EQ(emptyCopy.getCapacity(), 0u);

    Data full;
    std::memcpy(full.resize(5), "hello", 5);
    const Data copy(full);
    // Different addresses prove a deep copy.
    EXPECT_NE(copy.getBytes(), full.getBytes());
    EXPECT_EQ(copy.getSize(), 5);
    EXPECT_EQ(copy.getCapacity(), 5u);
    EXPECT_EQ(std::memcmp(copy.getBytes(), "hello", 5), 0);

    Data assigned;
    assigned = copy;
    EXPECT_EQ(std::memcmp(assigned.getBytes(), "hello", 5), 0);
    Data moved(std::move(assigned));
    EXPECT_TRUE(assigned.isNull());
    EXPECT_EQ(assigned.getBytes(), nullptr);
    EXPECT_EQ(moved.getSize(), 5);
}

TEST(DataTest, ResizeKeepsBlockWhenShrinking)
{
    Data d;
    std::uint8_t* block = d.resize(100);
    ASSERT_NE(block, nullptr);
    // The same pointer comes back, so the 100 bytes stay reserved while the size drops to 10.
    EXPECT_EQ(d.resize(10), block);
    EXPECT_EQ(d.getCapacity(), 100u);
    EXPECT_EQ(d.getSize(), 10);
    EXPECT_EQ(d.resize(100), block) << "growing back within the capacity must not reallocate";
    d.resize(200);
    EXPECT_EQ(d.getCapacity(), 200u);
}

TEST(DataTest, FastSetTakeBufferSwapAndClear)
{
    // The block comes from malloc because Data takes it over and releases it itself.
    auto* block = static_cast<std::uint8_t*>(std::malloc(8));
    Data d;
    d.fastSet(block, 8);
    EXPECT_EQ(d.getBytes(), block);
    EXPECT_EQ(d.getSize(), 8);
    // Adopting a second block frees the first (the sanitizer run would report a leak otherwise).
    d.fastSet(static_cast<std::uint8_t*>(std::malloc(4)), 4);
    EXPECT_EQ(d.getSize(), 4);

    std::int64_t size = 0;
    // Ownership passes to the caller, who must free the block.
    std::uint8_t* taken = d.takeBuffer(&size);
    EXPECT_EQ(size, 4);
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(d.getBytes(), nullptr);
    std::free(taken);

    Data a, b;
    a.resize(3);
    b.swap(a);
    EXPECT_EQ(b.getSize(), 3);
    EXPECT_TRUE(a.isNull());
    // Swapping with itself must not lose the block.
    b.swap(b);
    EXPECT_EQ(b.getSize(), 3);
    b.clear();
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(b.getBytes(), nullptr);
}
