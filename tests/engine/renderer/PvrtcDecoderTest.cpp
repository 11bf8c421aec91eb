/*
 * Checks the PVRTC decoder against blocks built by hand, whose decoded pixels can be worked out on
 * paper. Helpers pack modulation and colour words into 8-byte blocks, the decoder writes RGBA
 * bytes, and single pixels are compared. The decoder returns the number of source bytes it used,
 * or 0 when it refuses the input.
 */
#include "renderer/PvrtcDecoder.h"

#include <array>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;
using Rgba = std::array<uint8_t, 4>;
using ax::pvrtc::Mode;

// The modulation word comes first and the colour word second, both low byte first.
void putBlock(Bytes& out, size_t index, uint32_t modulation, uint32_t colour) {
  for (int i = 0; i < 4; ++i) {
    out[index * 8 + size_t(i)] = uint8_t(modulation >> (8 * i));
    out[index * 8 + 4 + size_t(i)] = uint8_t(colour >> (8 * i));
  }
}

Bytes uniform(size_t blocks, uint32_t modulation, uint32_t colour) {
  Bytes out(blocks * 8);
  for (size_t i = 0; i < blocks; ++i) putBlock(out, i, modulation, colour);
  return out;
}

Rgba pixel(const Bytes& out, int width, int x, int y) {
  const size_t i = size_t(y * width + x) * 4;
  return {out[i], out[i + 1], out[i + 2], out[i + 3]};
}

// Colour A opaque red (bits 0-15, bit 0 the mode), colour B opaque blue (bits 16-31).
constexpr uint32_t kRedBlue = 0x801Fu << 16 | 0xFC00u;

// Modulation 0x55555555 sets each two-bit field to 1, a weight of 3/8 for B: red is 255 * 5 / 8 =
// 159 and blue 255 * 3 / 8 = 95, both rounded down. With the mode bit set, field value 2 gives an
// even mix with alpha 0.
TEST(PvrtcDecoder, ModulationBlendsColourAToColourB) {
  struct Case {
    const char* name;
    Mode mode;
    uint32_t modulation, colour;
    Rgba expected;
  } cases[] = {
      {"white", Mode::FourBit, 0x12345678, 0xFFFFFFFE, {255, 255, 255, 255}},
      {"weight_0_is_a", Mode::FourBit, 0x00000000, kRedBlue, {255, 0, 0, 255}},
      {"weight_8_is_b", Mode::FourBit, 0xFFFFFFFF, kRedBlue, {0, 0, 255, 255}},
      {"weight_3_of_8", Mode::FourBit, 0x55555555, kRedBlue, {159, 0, 95, 255}},
      {"punch_through_is_transparent", Mode::FourBit, 0xAAAAAAAA, kRedBlue | 1, {127, 0, 127, 0}},
      {"two_bit_direct_a", Mode::TwoBit, 0x00000000, kRedBlue, {255, 0, 0, 255}},
      {"two_bit_direct_b", Mode::TwoBit, 0xFFFFFFFF, kRedBlue, {0, 0, 255, 255}},
  };
  for (const auto& c : cases) {
    // Two-bit blocks are 8 pixels wide instead of 4, so both sizes come to 2 x 2 blocks, or 32
    // bytes.
    const int width = c.mode == Mode::TwoBit ? 16 : 8;
    // With identical blocks, blending between neighbours changes nothing, so one expected value
    // holds for the whole image.
    const Bytes source = uniform(4, c.modulation, c.colour);
    Bytes out(size_t(width) * 8 * 4, 0xCD);
    EXPECT_EQ(ax::pvrtc::decode(source.data(), source.size(), width, 8, out.data(), c.mode), 32u) << c.name;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < width; ++x) ASSERT_EQ(pixel(out, width, x, y), c.expected) << c.name << " " << x << "," << y;
  }
}

TEST(PvrtcDecoder, BlocksAreReadInTwiddledOrder) {
  // 16 x 8 pixels: 4 x 2 blocks. A pixel at a block's centre takes exactly that block's colours.
  const int across = 4, down = 2;
  Bytes source(size_t(across * down) * 8);
  for (int by = 0; by < down; ++by) {
    for (int bx = 0; bx < across; ++bx) {
      const uint32_t k = uint32_t(by * across + bx);  // a distinct 5-bit red per block
      // The bits of the row and column are interleaved, row bit lowest: column 1 of row 0 is
      // stored at 2, column 2 at 4, and column 3 of row 1 at 1 + 2 + 4 = 7.
      const size_t stored = size_t((by & 1) | (bx & 1) << 1 | (bx >> 1) << 2);
      putBlock(source, stored, 0, (0x8000u | (k * 4) << 10) | 0x80000000u);
    }
  }
  Bytes out(16 * 8 * 4);
  ASSERT_EQ(ax::pvrtc::decode(source.data(), source.size(), 16, 8, out.data(), Mode::FourBit), source.size());
  for (int by = 0; by < down; ++by) {
    for (int bx = 0; bx < across; ++bx) {
      const int red5 = (by * across + bx) * 4;
      // Multiplying by 33 / 4 widens 5 bits to 8 by repeating the high bits: 28 becomes 231, the
      // same as 224 + 7.
      EXPECT_EQ(pixel(out, 16, bx * 4 + 2, by * 4 + 2)[0], uint8_t(red5 * 33 / 4)) << bx << "," << by;
    }
  }
}

TEST(PvrtcDecoder, RefusesBadSizesAndShortSources) {
  const Bytes source = uniform(4, 0, kRedBlue);
  Bytes out(8 * 8 * 4, 0xCD);
  // The refusals are, in turn, a width that is no power of two, a source one byte short of 32, and
  // a 16 x 8 image that needs 64 bytes. The last would also overrun the output, so the check must
  // come before any write.
  EXPECT_EQ(ax::pvrtc::decode(source.data(), source.size(), 6, 8, out.data(), Mode::FourBit), 0u);
  EXPECT_EQ(ax::pvrtc::decode(source.data(), 31, 8, 8, out.data(), Mode::FourBit), 0u);
  EXPECT_EQ(ax::pvrtc::decode(source.data(), source.size(), 16, 8, out.data(), Mode::FourBit), 0u);
  for (uint8_t b : out) ASSERT_EQ(b, 0xCD);
  // Tiny images still read the 2 x 2 blocks the format needs.
  EXPECT_EQ(ax::pvrtc::sourceSize(1, 1, Mode::FourBit), 32u);
  // Two-bit blocks cover 8 x 4 pixels, so 64 x 32 makes 8 x 8 blocks of 8 bytes.
  EXPECT_EQ(ax::pvrtc::sourceSize(64, 32, Mode::TwoBit), 8u * 8u * 8u);
}

}  // namespace
