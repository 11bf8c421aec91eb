/*
 * Pins down the pixel format conversions byte by byte, along with the format table and row pitch
 * sizes. A parameterised test runs one small input per supported pair, a second test repeats one
 * conversion over longer runs, and a third covers pairs that are not converted. Ownership of the
 * result depends on the outcome: a conversion returns a new buffer that the caller frees with
 * free, while a refused or equal pair returns the input pointer itself.
 */
#include "renderer/backend/PixelFormatUtils.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using ax::backend::PixelFormat;
namespace PFU = ax::backend::PixelFormatUtils;
using Bytes = std::vector<uint8_t>;

// Packed 16-bit pixels are stored low byte first, so 0xFC00 becomes the bytes 0x00, 0xFC.
Bytes le16(uint16_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }

struct ConversionCase {
  const char* name;
  PixelFormat from;
  PixelFormat to;
  Bytes input;
  Bytes expected;
};

class PixelFormatConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(PixelFormatConversion, ConvertsEachWholePixelByItsRule) {
  const ConversionCase& c = GetParam();
  uint8_t* out = nullptr;
  size_t outLength = 0;
  EXPECT_EQ(PFU::convertDataToFormat(c.input.data(), c.input.size(), c.from, c.to, &out, &outLength), c.to);
  // A converted result must be a separate allocation. The assertion stops the test here otherwise,
  // because the free below would then be given the vector's memory.
  ASSERT_NE(out, c.input.data());
  EXPECT_EQ(Bytes(out, out + outLength), c.expected);
  std::free(out);
}

// Narrowing keeps the high bits of each channel. For {255, 128, 0, 200}, 565 takes 31, 32 and 0,
// giving 0xF800 | 0x0400 = 0xFC00; 4444 takes 15, 8, 0 and 12, giving 0xF80C; 5551 takes 31, 16, 0
// and alpha bit 1, giving 0xFC01. Sources without alpha become opaque. RG8 is read as red, green,
// red, with the second byte also used as alpha where the target is RGBA8, and RG8 to R8 keeps that
// second byte, not the first.
INSTANTIATE_TEST_SUITE_P(
    Pairs, PixelFormatConversion,
    ::testing::Values(
        ConversionCase{"rgba8_to_565", PixelFormat::RGBA8, PixelFormat::R5G6B5, {255, 128, 0, 200}, le16(0xFC00)},
        ConversionCase{"rgba8_to_4444", PixelFormat::RGBA8, PixelFormat::RGBA4, {255, 128, 0, 200}, le16(0xF80C)},
        ConversionCase{"rgba8_to_5551", PixelFormat::RGBA8, PixelFormat::RGB5A1, {255, 128, 0, 200}, le16(0xFC01)},
        ConversionCase{"rgba8_to_rgb8", PixelFormat::RGBA8, PixelFormat::RGB8, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 5, 6, 7}},
        ConversionCase{"rgba8_to_r8", PixelFormat::RGBA8, PixelFormat::R8, {9, 2, 3, 4}, {9}},
        ConversionCase{"rgba8_to_rg8", PixelFormat::RGBA8, PixelFormat::RG8, {9, 2, 3, 4}, {9, 2}},
        ConversionCase{"bgra8_to_rgba8", PixelFormat::BGRA8, PixelFormat::RGBA8, {1, 2, 3, 4}, {3, 2, 1, 4}},
        // Ten bytes are three whole pixels; the tenth byte is ignored.
        ConversionCase{"rgb8_partial_pixel", PixelFormat::RGB8, PixelFormat::RGBA8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                       {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255}},
        ConversionCase{"rgb8_to_565", PixelFormat::RGB8, PixelFormat::R5G6B5, {255, 128, 0}, le16(0xFC00)},
        ConversionCase{"rgb8_to_4444", PixelFormat::RGB8, PixelFormat::RGBA4, {255, 128, 0}, le16(0xF80F)},
        ConversionCase{"rgb8_to_5551", PixelFormat::RGB8, PixelFormat::RGB5A1, {255, 128, 0}, le16(0xFC01)},
        ConversionCase{"rgb8_to_r8", PixelFormat::RGB8, PixelFormat::R8, {7, 8, 9}, {7}},
        ConversionCase{"rgb8_to_rg8", PixelFormat::RGB8, PixelFormat::RG8, {7, 8, 9}, {7, 8}},
        // Widening from 5 and 6 bits does not replicate the high bits; from 4 bits it does.
        ConversionCase{"565_to_rgba8", PixelFormat::R5G6B5, PixelFormat::RGBA8, le16(0xFFFF), {0xF8, 0xFC, 0xF8, 255}},
        ConversionCase{"4444_to_rgba8", PixelFormat::RGBA4, PixelFormat::RGBA8, le16(0xF80C), {255, 136, 0, 204}},
        ConversionCase{"5551_opaque_to_rgba8", PixelFormat::RGB5A1, PixelFormat::RGBA8, le16(0xFFFF),
                       {0xF8, 0xF8, 0xF8, 255}},
        ConversionCase{"5551_clear_to_rgba8", PixelFormat::RGB5A1, PixelFormat::RGBA8, le16(0x0842), {8, 8, 8, 0}},
        ConversionCase{"r8_to_rgba8", PixelFormat::R8, PixelFormat::RGBA8, {77}, {77, 77, 77, 77}},
        ConversionCase{"r8_to_rgb8", PixelFormat::R8, PixelFormat::RGB8, {77}, {77, 77, 77}},
        ConversionCase{"r8_to_565", PixelFormat::R8, PixelFormat::R5G6B5, {255}, le16(0xFFFF)},
        ConversionCase{"r8_to_4444", PixelFormat::R8, PixelFormat::RGBA4, {0x80}, le16(0x888F)},
        ConversionCase{"r8_to_5551", PixelFormat::R8, PixelFormat::RGB5A1, {0}, le16(0x0001)},
        ConversionCase{"r8_to_rg8", PixelFormat::R8, PixelFormat::RG8, {77}, {77, 255}},
        ConversionCase{"rg8_to_rgba8", PixelFormat::RG8, PixelFormat::RGBA8, {10, 200}, {10, 200, 10, 200}},
        ConversionCase{"rg8_to_rgb8", PixelFormat::RG8, PixelFormat::RGB8, {10, 200}, {10, 200, 10}},
        ConversionCase{"rg8_to_565", PixelFormat::RG8, PixelFormat::R5G6B5, {255, 0}, le16(0xF81F)},
        ConversionCase{"rg8_to_4444", PixelFormat::RG8, PixelFormat::RGBA4, {0x10, 0xF0}, le16(0x1F1F)},
        ConversionCase{"rg8_to_5551", PixelFormat::RG8, PixelFormat::RGB5A1, {255, 0x80}, le16(0xFC3F)},
        ConversionCase{"rg8_to_r8", PixelFormat::RG8, PixelFormat::R8, {10, 200}, {200}},
        // Shorter than one source pixel: an empty new buffer.
        ConversionCase{"short_input", PixelFormat::RGBA8, PixelFormat::RGB8, {1, 2, 3}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Long runs must give exactly the pixel-by-pixel result whatever the run length.
TEST(PixelFormatConversionRuns, LongRunsMatchThePerPixelRule) {
  // The lengths include a single pixel, an exact 16 and counts that leave a remainder after groups
  // of 8 or 16, so both bulk and leftover handling would be exercised.
  for (size_t pixels : {1u, 7u, 16u, 33u, 1000u}) {
    Bytes input(pixels * 4);
    // The factor 37 is odd, so the byte pattern repeats only after 256 bytes, and a swapped
    // channel or shifted pixel shows up as a wrong value.
    for (size_t i = 0; i < input.size(); ++i) input[i] = uint8_t(i * 37 + 11);
    uint8_t* out = nullptr;
    size_t outLength = 0;
    PFU::convertDataToFormat(input.data(), input.size(), PixelFormat::RGBA8, PixelFormat::RGBA4, &out, &outLength);
    // Each RGBA4 pixel takes two bytes. Checking the length first keeps the loop below from
    // reading beyond the result.
    ASSERT_EQ(outLength, pixels * 2);
    for (size_t p = 0; p < pixels; ++p) {
      const uint8_t* s = &input[p * 4];
      // The first pixel holds 11, 48, 85 and 122, whose high nibbles 0, 3, 5 and 7 pack into
      // 0x0357.
      const uint16_t expected = uint16_t((s[0] >> 4) << 12 | (s[1] >> 4) << 8 | (s[2] >> 4) << 4 | (s[3] >> 4));
      ASSERT_EQ(out[p * 2] | out[p * 2 + 1] << 8, expected) << "pixel " << p << " of " << pixels;
    }
    std::free(out);
  }
}

// The returned format is the source format here, which tells the caller that nothing was
// converted. Since the output pointer equals the input, it must not be freed as a separate buffer.
TEST(PixelFormatConversionPairs, UnsupportedOrEqualPairsHandBackTheInput) {
  const Bytes input = {1, 2, 3, 4};
  struct Case {
    PixelFormat from, to, result;
  } cases[] = {
      {PixelFormat::R5G6B5, PixelFormat::RGBA4, PixelFormat::R5G6B5},
      {PixelFormat::BGRA8, PixelFormat::RGB8, PixelFormat::BGRA8},
      {PixelFormat::ETC1, PixelFormat::RGBA8, PixelFormat::ETC1},
      {PixelFormat::RGBA8, PixelFormat::ASTC4x4, PixelFormat::RGBA8},
      {PixelFormat::RGBA8, PixelFormat::RGBA8, PixelFormat::RGBA8},
  };
  for (const Case& c : cases) {
    uint8_t* out = nullptr;
    size_t outLength = 0;
    EXPECT_EQ(PFU::convertDataToFormat(input.data(), input.size(), c.from, c.to, &out, &outLength), c.result);
    EXPECT_EQ(out, input.data());
    EXPECT_EQ(outLength, input.size());
  }
}

TEST(PixelFormatTable, RowsAndRowPitch) {
  EXPECT_STREQ(PFU::getFormatName(PixelFormat::ASTC8x6), "ASTC8x6");
  EXPECT_EQ(PFU::getBitsPerPixel(PixelFormat::RGBA8), 32u);
  EXPECT_EQ(PFU::getBitsPerPixel(PixelFormat::NONE), 0u);
  // A value without a table row yields a null name, so callers must check before using it as a
  // string.
  EXPECT_EQ(PFU::getFormatName(static_cast<PixelFormat>(30)), nullptr);
  // R8 counts as a format with alpha, in line with its conversion to RGBA8, which copies the byte
  // into alpha too.
  EXPECT_TRUE(PFU::getFormatInfo(PixelFormat::R8).alpha);
  EXPECT_FALSE(PFU::getFormatInfo(PixelFormat::ETC1).alpha);
  EXPECT_TRUE(PFU::isCompressed(PixelFormat::ASTC10x5));
  EXPECT_FALSE(PFU::isCompressed(PixelFormat::RGBA8));

  // Block formats round the width up to whole blocks. ETC1 at width 10 needs 3 blocks of 8 bytes,
  // so 24; ASTC5x5 at width 11 needs 3 blocks of 16 bytes, so 48. PVRTC4 and NONE report 0, which
  // callers must not take for a real pitch.
  struct Case {
    PixelFormat format;
    uint32_t width, pitch;
  } cases[] = {{PixelFormat::PVRTC4, 64, 0}, {PixelFormat::RGBA8, 10, 40},   {PixelFormat::RGB8, 10, 30},
               {PixelFormat::ETC1, 10, 24},  {PixelFormat::ASTC5x5, 11, 48}, {PixelFormat::ASTC10x5, 10, 16},
               {PixelFormat::NONE, 10, 0}};
  for (const Case& c : cases) EXPECT_EQ(PFU::computeRowPitch(c.format, c.width), c.pitch) << PFU::getFormatName(c.format);
}

}  // namespace
