#include "renderer/S3tcDecoder.h"

#include <array>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;
using Rgba = std::array<uint8_t, 4>;

Rgba texel(const Bytes& out, int width, int x, int y) {
  const size_t i = size_t(y * width + x) * 4;
  return {out[i], out[i + 1], out[i + 2], out[i + 3]};
}

// Colour block: red and blue end points, pixels 0-3 of the top row take indices 0, 1, 2, 3.
const Bytes kFourColour = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0};
const Bytes kThreeColour = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0};

TEST(S3tcDecoder, ColourAndAlphaBlocks) {
  struct Case {
    const char* name;
    int kind;
    Bytes block;
    std::array<Rgba, 4> topRow;
  } cases[] = {
      {"dxt1_four_colours", ax::s3tc::kDxt1, kFourColour,
       {{{255, 0, 0, 255}, {0, 0, 255, 255}, {170, 0, 85, 255}, {85, 0, 170, 255}}}},
      {"dxt1_three_colours_and_transparent", ax::s3tc::kDxt1, kThreeColour,
       {{{0, 0, 255, 255}, {255, 0, 0, 255}, {127, 0, 127, 255}, {0, 0, 0, 0}}}},
      // DXT3: explicit alpha nibbles F, 1, 0, 8; the colour block always has four colours.
      {"dxt3", ax::s3tc::kDxt3, {0x1F, 0x80, 0, 0, 0, 0, 0, 0, 0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0},
       {{{0, 0, 255, 255}, {255, 0, 0, 17}, {85, 0, 170, 0}, {170, 0, 85, 136}}}},
      // DXT5, a0 > a1: indices 0, 1, 2, 7 of the eight-value ramp.
      {"dxt5_eight_values", ax::s3tc::kDxt5, {200, 100, 0x88, 0x0E, 0, 0, 0, 0, 0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0},
       {{{255, 0, 0, 200}, {0, 0, 255, 100}, {170, 0, 85, 185}, {85, 0, 170, 114}}}},
      // DXT5, a0 <= a1: indices 2, 6, 7 are 120, 0 and 255.
      {"dxt5_six_values", ax::s3tc::kDxt5, {100, 200, 0xF2, 0x01, 0, 0, 0, 0, 0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0},
       {{{255, 0, 0, 120}, {0, 0, 255, 0}, {170, 0, 85, 255}, {85, 0, 170, 100}}}},
  };
  for (const auto& c : cases) {
    Bytes out(16 * 4, 0xCD);
    ASSERT_TRUE(ax::s3tc::decode(c.block.data(), c.block.size(), out.data(), 4, 4, c.kind)) << c.name;
    for (int x = 0; x < 4; ++x) EXPECT_EQ(texel(out, 4, x, 0), c.topRow[size_t(x)]) << c.name << " x=" << x;
  }
}

TEST(S3tcDecoder, OnlyWholeBlocksAreDecoded) {
  // 6 x 6 DXT1: the file holds 2 x 2 blocks, only the top-left 4 x 4 pixels are written.
  Bytes source;
  for (int i = 0; i < 4; ++i) source.insert(source.end(), kFourColour.begin(), kFourColour.end());
  Bytes out(6 * 6 * 4, 0xCD);
  ASSERT_TRUE(ax::s3tc::decode(source.data(), source.size(), out.data(), 6, 6, ax::s3tc::kDxt1));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(texel(out, 6, x, y)[3], x < 4 && y < 4 ? 255 : 0xCD) << x << "," << y;

  // 12 x 8: source rows are 3 blocks wide; the second block row starts at the fourth block.
  Bytes wide(6 * 8, 0);
  wide[3 * 8 + 0] = 0x1F;  // block (0, 1): first colour blue, indices 0
  Bytes wideOut(12 * 8 * 4, 0xCD);
  ASSERT_TRUE(ax::s3tc::decode(wide.data(), wide.size(), wideOut.data(), 12, 8, ax::s3tc::kDxt1));
  EXPECT_EQ(texel(wideOut, 12, 0, 4), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(texel(wideOut, 12, 0, 0), (Rgba{0, 0, 0, 255}));
}

TEST(S3tcDecoder, RefusesShortSourcesAndUnknownKinds) {
  Bytes out(16 * 4, 0xCD);
  EXPECT_FALSE(ax::s3tc::decode(kFourColour.data(), 7, out.data(), 4, 4, ax::s3tc::kDxt1));
  EXPECT_FALSE(ax::s3tc::decode(kFourColour.data(), 8, out.data(), 4, 4, ax::s3tc::kDxt5));
  EXPECT_FALSE(ax::s3tc::decode(kFourColour.data(), 8, out.data(), 4, 4, 2));
  for (uint8_t b : out) ASSERT_EQ(b, 0xCD);
  // Smaller than a block: nothing to decode, nothing read.
  EXPECT_TRUE(ax::s3tc::decode(nullptr, 0, out.data(), 3, 8, ax::s3tc::kDxt1));
}

}  // namespace
