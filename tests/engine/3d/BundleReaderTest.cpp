/*
 * Checks how a reader moves through a byte buffer and what it does when the data runs out. Each
 * test sets up a small buffer with init, reads or seeks, and then looks at both the result and the
 * position, because later reads depend on where a refused one left off.
 */
#include "3d/BundleReader.h"

#include "base/Mat4.h"

#include <gtest/gtest.h>

#include <cstring>

namespace bundlereadertest {

TEST(BundleReader, CountsWholeElementsOnly)
{
    const char bytes[10] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0};
    ax::BundleReader reader;
    reader.init(bytes, sizeof bytes);
    std::uint32_t values[3] = {0, 0, 0xAAAAAAAA};
    // Ten bytes hold two whole uint32 values. The third slot keeps its marker and the two spare
    // bytes stay unread, which is why a uint16 can still take them below.
    EXPECT_EQ(reader.read(values, 4, 3), 2u);
    EXPECT_EQ(values[0], 1u);
    EXPECT_EQ(values[1], 2u);
    EXPECT_EQ(values[2], 0xAAAAAAAAu);
    // Two bytes left: one uint32 is not there.
    std::uint32_t last = 5;
    EXPECT_EQ(reader.read(&last, 4, 1), 0u);
    EXPECT_EQ(last, 5u);
    std::uint16_t tail = 0;
    EXPECT_EQ(reader.read(&tail, 2, 1), 1u);
    EXPECT_EQ(tail, 3u);
    EXPECT_EQ(reader.read(&tail, 2, 1), 0u);
}

// A matrix is sixteen 4-byte floats, 64 bytes; 61 to 63 bytes must be refused.
TEST(BundleReader, MatrixCutShortAtTheEndIsNotRead)
{
    for (int missing = 0; missing <= 3; ++missing) {
        std::vector<char> bytes(64 - missing, 0);
        ax::BundleReader reader;
        reader.init(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        ax::Mat4 matrix;
        EXPECT_EQ(reader.readMatrix(&matrix), missing == 0) << missing;
    }
}

TEST(BundleReader, StringsLongerThanTheDataReadEmptyAfterTheirLengthWord)
{
    std::vector<char> bytes(4 + 3);
    const std::uint32_t length = 100;
    std::memcpy(bytes.data(), &length, 4);
    std::memcpy(bytes.data() + 4, "abc", 3);
    ax::BundleReader reader;
    reader.init(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    // The length word claims 100 bytes but three follow. Only the word is consumed, so the next
    // read starts at 'a'.
    EXPECT_EQ(reader.readString(), "");
    EXPECT_EQ(reader.tell(), 4);
    char next = 0;
    EXPECT_EQ(reader.read(&next, 1, 1), 1u);
    EXPECT_EQ(next, 'a');
}

// The second argument picks the origin: 0 is the start, 1 the current position, 2 the end, and 3
// is refused. From 4, a step of -5 would land on -1, so the position stays at 4. Going past the
// end is allowed, but reading there gives nothing.
TEST(BundleReader, SeekRefusesPositionsBeforeTheStartAndReadsNothingPastTheEnd)
{
    const char bytes[8] = {};
    ax::BundleReader reader;
    reader.init(bytes, sizeof bytes);
    EXPECT_TRUE(reader.seek(4, 0));
    EXPECT_FALSE(reader.seek(-5, 1));
    EXPECT_FALSE(reader.seek(-0x7fffffff, 0));
    EXPECT_FALSE(reader.seek(0, 3));
    EXPECT_EQ(reader.tell(), 4);
    EXPECT_TRUE(reader.seek(100, 0));
    std::uint8_t value = 0;
    EXPECT_EQ(reader.read(&value, 1, 1), 0u);
    EXPECT_TRUE(reader.seek(-2, 2));
    EXPECT_EQ(reader.tell(), 6);
    ax::BundleReader empty;
    EXPECT_FALSE(empty.seek(0, 0));
    EXPECT_EQ(empty.read(&value, 1, 1), 0u);
}

} // namespace bundlereadertest
