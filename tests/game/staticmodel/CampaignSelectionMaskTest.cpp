#include "staticmodel/CampaignSelectionMask.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <vector>

namespace {

std::vector<unsigned char> maskBytes(int32_t originX, int32_t originY, int32_t width, int32_t height,
    std::vector<unsigned char> bits)
{
    std::vector<unsigned char> bytes;
    for (int32_t value : {originX, originY, width, height})
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<unsigned char>(uint32_t(value) >> shift));
    bytes.insert(bytes.end(), bits.begin(), bits.end());
    return bytes;
}

struct PointCase {
    float x, y;
    bool inside;
};

} // namespace

// Origin (10, 20), 4 x 2 cells, bits 0, 6 and 7 set (0xC1): the first cell, the point (48, 84)
// of column 2 row 1, and the last cell.
TEST(CampaignSelectionMaskTest, PointsMapToCellsOfFourMapUnits)
{
    const auto bytes = maskBytes(10, 20, 4, 2, {0xC1});
    vdl::test::LogCapture log;
    staticmodel::CampaignSelectionMask mask(bytes.data(), bytes.size(), "test");
    EXPECT_EQ(log.warnings(), 0);
    EXPECT_EQ(mask.bitCount(), 8u);

    const PointCase cases[] = {
        {48, 84, true},      // column 2, row 1: bit 6
        {44, 84, false},     // column 1, row 1: bit 5
        {40, 80, true},      // first cell
        {43.9f, 83.9f, true}, // still the first cell
        {52, 84, true},      // last cell (column 3, row 1)
        {55.9f, 87.9f, true}, // last cell's far corner
        {56, 84, false},     // column 4: past the width
        {52, 88, false},     // row 2: past the height
        {39.9f, 80, false},  // column -1
        {40, 79.9f, false},  // row -1
        {-3, 80, false},     // truncates towards zero, far left of the origin
        {0, 0, false},
    };
    for (const PointCase& c : cases)
        EXPECT_EQ(mask.contains(c.x, c.y), c.inside) << c.x << ", " << c.y;
}

TEST(CampaignSelectionMaskTest, PointsBeyondAnyCellAreOutside)
{
    const auto bytes = maskBytes(0, 0, 1, 1, {0x01});
    staticmodel::CampaignSelectionMask mask(bytes.data(), bytes.size(), "test");
    EXPECT_TRUE(mask.contains(1, 1));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float value : {nan, inf, -inf, 1e30f, -1e30f}) {
        EXPECT_FALSE(mask.contains(value, 1));
        EXPECT_FALSE(mask.contains(1, value));
    }
}

// A header larger than the bits that follow, a header cut short, a negative or enormous size: a
// warning naming the file, and no point is ever inside (nothing read past the bits).
TEST(CampaignSelectionMaskTest, DamagedFilesContainNoPoint)
{
    struct DamagedCase {
        std::vector<unsigned char> bytes;
        const char* warning;
    };
    const DamagedCase cases[] = {
        {maskBytes(0, 0, 4, 2, {}), "holds 0 bits of the 8"},
        {maskBytes(0, 0, 4, 4, {0xFF}), "holds 8 bits of the 16"},
        {maskBytes(0, 0, 0x7FFFFFFF, 0x7FFFFFFF, {0xFF}), "holds 8 bits of the"},
        {maskBytes(0, 0, -4, 2, {0xFF}), "negative size"},
        {std::vector<unsigned char>(15, 0xFF), "15 bytes, too few for its header"},
        {{}, "0 bytes, too few for its header"},
    };
    for (const DamagedCase& c : cases) {
        vdl::test::LogCapture log;
        staticmodel::CampaignSelectionMask mask(c.bytes.data(), c.bytes.size(), "map-damaged.dat");
        EXPECT_TRUE(log.contains("CampaignSelectionMask: 'map-damaged.dat'")) << c.warning;
        EXPECT_TRUE(log.contains(c.warning)) << c.warning;
        for (float x = -8; x <= 40; x += 2)
            for (float y = -8; y <= 40; y += 2)
                ASSERT_FALSE(mask.contains(x, y)) << c.warning << " at " << x << ", " << y;
    }
}

TEST(CampaignSelectionMaskTest, ReadsFilesAndReportsMissingOnes)
{
    vdl::test::TempFolder folder;
    const auto bytes = maskBytes(10, 20, 4, 2, {0xC1});
    std::ofstream(folder.file("map-test.dat"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    staticmodel::CampaignSelectionMask fromFile(folder.file("map-test.dat"));
    EXPECT_TRUE(fromFile.contains(48, 84));
    EXPECT_FALSE(fromFile.contains(44, 84));

    vdl::test::LogCapture log;
    staticmodel::CampaignSelectionMask missing(folder.file("map-none.dat"));
    EXPECT_TRUE(log.contains("CampaignSelectionMask: could not read"));
    EXPECT_FALSE(missing.contains(0, 0));
}

// The sample campaign's region (scripts/campaign-map.py): an ellipse over 140 x 75 cells from cell
// (70, 122), round the layout's icon of the campaign at map point (480, 690) from the top.
TEST(CampaignSelectionMaskTest, SampleCampaignMask)
{
    const char* root = std::getenv("VANDREL_RESOURCE_DIR");
    ASSERT_NE(root, nullptr);
    vdl::test::LogCapture log;
    staticmodel::CampaignSelectionMask mask(std::string(root) + "art/hd/campaign-selection-alpha/map-1815.dat");
    EXPECT_EQ(log.warnings(), 0);
    EXPECT_EQ(mask.width(), 140);
    EXPECT_EQ(mask.height(), 75);
    EXPECT_TRUE(mask.contains((70 + 70) * 4, (122 + 37) * 4)); // centre
    EXPECT_TRUE(mask.contains(480, 690));                      // the campaign's icon
    EXPECT_TRUE(mask.contains(400, 640));                      // Quatre Bras
    EXPECT_TRUE(mask.contains(720, 600));                      // Ligny
    EXPECT_FALSE(mask.contains(70 * 4, 122 * 4));              // corner of the rectangle, outside the ellipse
    EXPECT_FALSE(mask.contains((70 + 140) * 4, (122 + 37) * 4)); // just past the right edge
}
