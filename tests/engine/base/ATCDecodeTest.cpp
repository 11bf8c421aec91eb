#include "base/ATCDecode.h"

#include <gtest/gtest.h>

#include <vector>

using ax::ATCDecodeFlag;

namespace {
// An 8-byte colour block, little-endian fields.
std::vector<std::uint8_t> colourBlock(std::uint16_t c0, std::uint16_t c1, std::uint32_t indices)
{
    return {static_cast<std::uint8_t>(c0),      static_cast<std::uint8_t>(c0 >> 8),
            static_cast<std::uint8_t>(c1),      static_cast<std::uint8_t>(c1 >> 8),
            static_cast<std::uint8_t>(indices), static_cast<std::uint8_t>(indices >> 8),
            static_cast<std::uint8_t>(indices >> 16), static_cast<std::uint8_t>(indices >> 24)};
}

std::vector<std::uint8_t> alphaBlock(std::uint64_t alpha, const std::vector<std::uint8_t>& colour)
{
    std::vector<std::uint8_t> block;
    for (int i = 0; i < 8; ++i)
        block.push_back(static_cast<std::uint8_t>(alpha >> (8 * i)));
    block.insert(block.end(), colour.begin(), colour.end());
    return block;
}

// Every 3-bit index set to the same value.
std::uint64_t allIndices(std::uint64_t index)
{
    std::uint64_t bits = 0;
    for (int i = 0; i < 16; ++i)
        bits |= index << (3 * i);
    return bits << 16;
}

std::vector<std::uint32_t> decode(const std::vector<std::uint8_t>& data, int w, int h, ATCDecodeFlag flag)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w * h), 0xDEADBEEF);
    ax::atcDecode(data.data(), data.size(), pixels.data(), w, h, flag);
    return pixels;
}

void expectAll(const std::vector<std::uint32_t>& pixels, std::uint32_t value)
{
    for (std::size_t i = 0; i < pixels.size(); ++i)
        EXPECT_EQ(pixels[i], value) << "pixel " << i;
}
} // namespace

TEST(ATCDecodeTest, OpaqueColourBlocks)
{
    // Colour 3 everywhere: red 248, green 255, blue 248, alpha 255 (BGRA in memory).
    expectAll(decode(colourBlock(0, 0xFFFF, 0xFFFFFFFF), 4, 4, ATCDecodeFlag::ATC_RGB), 0xFFF8FFF8);
    // Mode bit set, index 0: black with alpha 0, even for an opaque format.
    expectAll(decode(colourBlock(0x8000, 0, 0), 4, 4, ATCDecodeFlag::ATC_RGB), 0);
    // Interpolated colours: c0 pure red (31), c1 pure blue (31); colour 1 = (c1 + 2·c0)·21 >> 6.
    expectAll(decode(colourBlock(0x7C00, 0x001F, 0x55555555), 4, 4, ATCDecodeFlag::ATC_RGB), 0xFFA20051);
    expectAll(decode(colourBlock(0x7C00, 0x001F, 0xAAAAAAAA), 4, 4, ATCDecodeFlag::ATC_RGB), 0xFF5100A2);
    expectAll(decode(colourBlock(0x7C00, 0x001F, 0), 4, 4, ATCDecodeFlag::ATC_RGB), 0xFFF80000);
    // Green of c0 is the 6-bit field at bits 4-9, expanded by repeating its top bits.
    // Bit 4 is shared with blue's top bit: 0x03F0 gives green 255 and blue 16 << 3.
    expectAll(decode(colourBlock(0x03F0, 0, 0), 4, 4, ATCDecodeFlag::ATC_RGB), 0xFF00FF80);
    // Mode set: colour 1 = c0 − c1/4 per packed field; colour 2 = c0; colour 3 = c1.
    const auto modeSet = decode(colourBlock(0x8000 | 0x7C00, 0xF800, 0x000000E4), 4, 4, ATCDecodeFlag::ATC_RGB);
    EXPECT_EQ(modeSet[0], 0u);
    EXPECT_EQ(modeSet[1], 0xFF000000u | (((248u << 16) - ((248u << 16) >> 2)) & 0xFF00FE));
    EXPECT_EQ(modeSet[2], 0xFFF80000u);
    EXPECT_EQ(modeSet[3], 0xFFF80000u);
}

TEST(ATCDecodeTest, AlphaFormats)
{
    const auto white = colourBlock(0xFFFF & 0x7FFF, 0xFFFF, 0);
    struct Case {
        ATCDecodeFlag flag;
        std::uint64_t alpha;
        std::uint32_t expectedAlpha;
    };
    const Case cases[] = {
        {ATCDecodeFlag::ATC_EXPLICIT_ALPHA, ~0ull, 255},
        {ATCDecodeFlag::ATC_EXPLICIT_ALPHA, 0, 0},
        {ATCDecodeFlag::ATC_EXPLICIT_ALPHA, 0x7777777777777777ull, 0x77},
        {ATCDecodeFlag::ATC_INTERPOLATED_ALPHA, 255 | allIndices(7), 36},
        {ATCDecodeFlag::ATC_INTERPOLATED_ALPHA, 255 << 8 | allIndices(7), 255},
        {ATCDecodeFlag::ATC_INTERPOLATED_ALPHA, 255 << 8 | allIndices(6), 0},
        {ATCDecodeFlag::ATC_INTERPOLATED_ALPHA, 200 | 100 << 8 | allIndices(0), 200},
        {ATCDecodeFlag::ATC_INTERPOLATED_ALPHA, 200 | 100 << 8 | allIndices(1), 100},
        {ATCDecodeFlag::ATC_INTERPOLATED_ALPHA, 200 | 100 << 8 | allIndices(2), (6 * 200 + 100) / 7},
        {ATCDecodeFlag::ATC_INTERPOLATED_ALPHA, 100 | 200 << 8 | allIndices(3), (3 * 100 + 2 * 200) / 5},
    };
    for (const Case& c : cases) {
        const auto pixels = decode(alphaBlock(c.alpha, white), 4, 4, c.flag);
        for (const std::uint32_t pixel : pixels)
            EXPECT_EQ(pixel >> 24, c.expectedAlpha) << static_cast<int>(c.flag) << " " << std::hex << c.alpha;
    }
}

TEST(ATCDecodeTest, OnlyWholeBlocksAreWritten)
{
    const auto block = colourBlock(0, 0xFFFF, 0xFFFFFFFF);
    for (const auto& [w, h] : {std::pair{2, 8}, std::pair{8, 2}, std::pair{3, 3}})
        expectAll(decode(block, w, h, ATCDecodeFlag::ATC_RGB), 0xDEADBEEF);

    const auto wide = decode(block, 6, 4, ATCDecodeFlag::ATC_RGB);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(wide[static_cast<std::size_t>(y * 6 + x)], x < 4 ? 0xFFF8FFF8u : 0xDEADBEEFu) << x << "," << y;

    expectAll(decode(block, 4, 4, static_cast<ATCDecodeFlag>(2)), 0xDEADBEEF);
}

TEST(ATCDecodeTest, BlockOrderAndTruncatedData)
{
    // An 8×8 image: four blocks, row after row, left to right.
    std::vector<std::uint8_t> data;
    const std::uint16_t colours[] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    for (const std::uint16_t c : colours) {
        const auto block = colourBlock(0, c, 0xFFFFFFFF);
        data.insert(data.end(), block.begin(), block.end());
    }
    EXPECT_EQ(ax::atcCompressedSize(8, 8, ATCDecodeFlag::ATC_RGB), data.size());
    EXPECT_EQ(ax::atcCompressedSize(8, 8, ATCDecodeFlag::ATC_EXPLICIT_ALPHA), 64u);
    std::vector<std::uint32_t> full(64);
    ax::atcDecode(data.data(), full.data(), 8, 8, ATCDecodeFlag::ATC_RGB);
    EXPECT_EQ(full[0], 0xFFF80000u);
    EXPECT_EQ(full[7], 0xFF00FF00u);
    EXPECT_EQ(full[4 * 8], 0xFF0000F8u);
    EXPECT_EQ(full[63], 0xFFF8FFF8u);

    // Three blocks of data for a four-block image: only the whole first block row is decoded.
    data.resize(24);
    std::vector<std::uint32_t> cut(64, 0xDEADBEEF);
    EXPECT_EQ(ax::atcDecode(data.data(), data.size(), cut.data(), 8, 8, ATCDecodeFlag::ATC_RGB), 1);
    EXPECT_EQ(cut[0], 0xFFF80000u);
    EXPECT_EQ(cut[4 * 8], 0xDEADBEEFu);
    EXPECT_EQ(ax::atcDecode(nullptr, 0, cut.data(), 8, 8, ATCDecodeFlag::ATC_RGB), 0);
}
