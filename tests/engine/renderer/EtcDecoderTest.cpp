/*
 * Checks an ETC1/ETC2 decoder by feeding it hand-built blocks and comparing the pixels with values
 * worked out by hand. Colour and alpha tests go through decode4x4, which turns one block into
 * sixteen RGBA pixels. The other tests call the decoder directly to check clipping at the image
 * edge, refusal of bad input and the PKM header rules.
 */
#include "renderer/EtcDecoder.h"

#include <array>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "ImageFiles.h"

namespace {

using imagefiles::Bytes;
using Rgba = std::array<uint8_t, 4>;

// An 8-byte block with the given bits (63 = first byte's top bit) set.
Bytes blockWithBits(std::initializer_list<int> bits) {
  // Bytes go out most significant first, as the format numbers its bits: bit 62 becomes 0x40 in
  // byte 0, and bit 42 becomes 0x04 in byte 2.
  uint64_t v = 0;
  for (int b : bits) v |= uint64_t(1) << b;
  Bytes out(8);
  for (int i = 0; i < 8; ++i) out[size_t(i)] = uint8_t(v >> (56 - 8 * i));
  return out;
}

std::vector<Rgba> decode4x4(int kind, const Bytes& block) {
  // The 0xCD fill makes a pixel the decoder leaves unwritten show up as a wrong colour.
  std::vector<uint8_t> out(16 * 4, 0xCD);
  EXPECT_EQ(ax::etc::decode(kind, block.data(), block.size(), out.data(), 4, 4), 0);
  std::vector<Rgba> pixels(16);
  for (size_t i = 0; i < 16; ++i) pixels[i] = {out[i * 4], out[i * 4 + 1], out[i * 4 + 2], out[i * 4 + 3]};
  return pixels;
}

Rgba at(const std::vector<Rgba>& pixels, int x, int y) { return pixels[size_t(y * 4 + x)]; }

TEST(EtcDecoder, ColourModes) {
  // Individual base 8 widens to 8 x 17 = 136, so 138 after +2. Differential base 16 widens to 132,
  // giving 134, and 16 + 3 = 19 widens to 156, giving 158. T, H and planar are selected by a 5-bit
  // sum that leaves 0..31 in red, green or blue: red byte 0xF9 means 31 + 1.
  struct Case {
    const char* name;
    Bytes block;
    Rgba topLeft, topRight, bottomLeft;
  } cases[] = {
      // Individual: 4-bit bases 8 (left) and 4 (right), table 0, every index 0 (+2).
      {"individual", {0x84, 0x84, 0x84, 0x00, 0, 0, 0, 0}, {138, 138, 138, 255}, {70, 70, 70, 255}, {138, 138, 138, 255}},
      // Every index 2 (-2).
      {"individual_negative", {0x84, 0x84, 0x84, 0x00, 0xFF, 0xFF, 0, 0}, {134, 134, 134, 255}, {66, 66, 66, 255},
       {134, 134, 134, 255}},
      // Flipped: the sub-blocks are the top and bottom halves.
      {"individual_flipped", {0x84, 0x84, 0x84, 0x01, 0, 0, 0, 0}, {138, 138, 138, 255}, {138, 138, 138, 255},
       {70, 70, 70, 255}},
      // Differential: 5-bit base 16, delta +3.
      {"differential", {0x83, 0x83, 0x83, 0x02, 0, 0, 0, 0}, {134, 134, 134, 255}, {158, 158, 158, 255},
       {134, 134, 134, 255}},
      // T mode: colour 1 (221, 0, 0) for the left half (index 0), colour 2 + distance 3 on the right (index 1).
      {"t_mode", {0xF9, 0x00, 0x88, 0x82, 0, 0, 0xFF, 0x00}, {221, 0, 0, 255}, {139, 139, 139, 255}, {221, 0, 0, 255}},
      // H mode: colour 1 (0, 17, 170) plus distance 6 at index 0.
      {"h_mode", blockWithBits({55, 54, 53, 52, 51, 48, 33}), {6, 23, 176, 255}, {6, 23, 176, 255}, {6, 23, 176, 255}},
      // Planar: red falls from 130 along x (origin 130, horizontal 0), constant along y.
      {"planar", blockWithBits({62, 42, 33, 18}), {130, 0, 0, 255}, {33, 0, 0, 255}, {130, 0, 0, 255}},
  };
  for (const auto& c : cases) {
    const auto pixels = decode4x4(ax::etc::kRgb, c.block);
    EXPECT_EQ(at(pixels, 0, 0), c.topLeft) << c.name;
    EXPECT_EQ(at(pixels, 3, 0), c.topRight) << c.name;
    EXPECT_EQ(at(pixels, 0, 3), c.bottomLeft) << c.name;
  }
  // Red is (x * (0 - 130) + 4 * 130 + 2) >> 2, so 392 >> 2 = 98 in column 1 and 262 >> 2 = 65 in
  // column 2. Mixing up x and y would swap the two.
  const auto planar = decode4x4(ax::etc::kRgb, blockWithBits({62, 42, 33, 18}));
  EXPECT_EQ(at(planar, 1, 2)[0], 98);
  EXPECT_EQ(at(planar, 2, 1)[0], 65);
}

TEST(EtcDecoder, EacAlpha) {
  // Alpha is base + modifier x multiplier, the multiplier being the second byte's high nibble: 100
  // - 3 x 2 = 94 and 100 + 14 x 2 = 128. The last two cases reach 460 and -40 and must be clamped.
  struct Case {
    const char* name;
    Bytes alpha;
    uint8_t expected;
  } cases[] = {
      {"index_0", {100, 0x20, 0, 0, 0, 0, 0, 0}, 94},
      {"index_7", {100, 0x20, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 128},
      {"clamped_high", {250, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 255},
      {"clamped_low", {5, 0xF0, 0, 0, 0, 0, 0, 0}, 0},
  };
  for (const auto& c : cases) {
    Bytes block = c.alpha;
    const Bytes colour = {0x84, 0x84, 0x84, 0x00, 0, 0, 0, 0};
    // An RGBA block is 16 bytes with the alpha half first, so the colour block has to be appended.
    block.insert(block.end(), colour.begin(), colour.end());
    for (const Rgba& p : decode4x4(ax::etc::kRgba, block)) EXPECT_EQ(p[3], c.expected) << c.name;
    EXPECT_EQ(decode4x4(ax::etc::kRgba, block)[0][0], 138) << c.name;
  }
}

TEST(EtcDecoder, EdgeBlocksAreClippedToTheImage) {
  // 6 x 6: 2 x 2 blocks; exactly 36 pixels written, nothing past them.
  const Bytes block = {0x84, 0x84, 0x84, 0x00, 0, 0, 0, 0};
  Bytes source;
  for (int i = 0; i < 4; ++i) source.insert(source.end(), block.begin(), block.end());
  // The 64 spare bytes catch a decoder that writes whole 4 x 4 blocks past the last row.
  std::vector<uint8_t> out(36 * 4 + 64, 0xCD);
  ASSERT_EQ(ax::etc::decode(ax::etc::kRgb, source.data(), source.size(), out.data(), 6, 6), 0);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(out[size_t(y * 6 + x) * 4 + 3], 255) << x << "," << y;
  for (size_t i = 36 * 4; i < out.size(); ++i) ASSERT_EQ(out[i], 0xCD) << i;
}

TEST(EtcDecoder, RefusesUnknownKindsAndShortSources) {
  // 32 bytes would be enough for each size asked for, so the unknown kind fails on its own, and
  // the other two are one byte short: 8 needed for one RGB block, 32 for two RGBA blocks.
  const Bytes source(32, 0);
  std::vector<uint8_t> out(16 * 4, 0xCD);
  EXPECT_EQ(ax::etc::decode(2, source.data(), source.size(), out.data(), 4, 4), -1);
  EXPECT_EQ(ax::etc::decode(ax::etc::kRgb, source.data(), 7, out.data(), 4, 4), -1);
  EXPECT_EQ(ax::etc::decode(ax::etc::kRgba, source.data(), 31, out.data(), 8, 4), -1);
  for (uint8_t b : out) ASSERT_EQ(b, 0xCD);
  EXPECT_EQ(ax::etc::sourceSize(ax::etc::kRgba, 5, 4), 32u);
}

TEST(EtcDecoder, PkmHeaders) {
  using imagefiles::pkm;
  // The padded size may exceed the real one by at most 3: 8 over 6 and 5 passes, 8 over 4 does
  // not, and neither does 4 under 5.
  struct Case {
    const char* name;
    Bytes header;
    bool etc1, etc2;
  } cases[] = {
      {"etc1", pkm("10", 0, 8, 8, 6, 5), true, false},
      {"etc1_bad_type", pkm("10", 1, 8, 8, 8, 8), false, false},
      {"etc2_rgb", pkm("20", 1, 8, 8, 8, 8), false, true},
      {"etc2_rgba", pkm("20", 3, 8, 8, 8, 8), false, true},
      {"etc2_type_2", pkm("20", 2, 8, 8, 8, 8), false, false},
      {"padding_of_4", pkm("10", 0, 8, 8, 4, 8), false, false},
      {"padded_smaller", pkm("20", 1, 8, 4, 8, 5), false, false},
      {"other_version", pkm("11", 0, 8, 8, 8, 8), false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ax::etc::isValidEtc1Header(c.header.data(), c.header.size()), c.etc1) << c.name;
    EXPECT_EQ(ax::etc::isValidEtc2Header(c.header.data(), c.header.size()), c.etc2) << c.name;
    EXPECT_FALSE(ax::etc::isValidEtc1Header(c.header.data(), 15)) << c.name;
  }
  const Bytes header = pkm("20", 3, 8, 8, 6, 5);
  EXPECT_EQ(ax::etc::pkmWidth(header.data()), 6);
  EXPECT_EQ(ax::etc::pkmHeight(header.data()), 5);
  EXPECT_EQ(ax::etc::pkmDataType(header.data()), 3);
}

}  // namespace
