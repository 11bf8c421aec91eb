// DXT1/3/5 block decoding. Blocks are little-endian; indices run row by row from the block's
// top-left pixel. Source blocks lie in rows of ceil(width / 4) blocks (the file's layout);
// only the whole 4 x 4 blocks of the image are decoded.
#include "renderer/S3tcDecoder.h"

#include <cstring>

namespace ax::s3tc {
namespace {

// Built byte by byte, so the result depends neither on the host's byte order nor on the alignment
// of p: bytes 0x34, 0x12 give 0x1234.
inline uint32_t le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
inline uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

// Writes the 16 colours of a colour block into out (RGBA, row by row). threeColour allows the
// DXT1 mode with transparent black.
void decodeColours(const uint8_t* block, uint8_t out[16][4], bool threeColour) {
  const uint32_t c0 = le16(block), c1 = le16(block + 2);
  uint8_t palette[4][4];
  // Widens 5:6:5 colour to 8 bits by repeating the top bits in the low ones, which keeps both ends
  // exact: red 31 gives 248 | 7 = 255, red 16 gives 128 | 4 = 132. A plain shift would stop at
  // 248.
  const auto expand = [](uint32_t c, uint8_t* p) {
    const uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    p[0] = static_cast<uint8_t>((r << 3) | (r >> 2));
    p[1] = static_cast<uint8_t>((g << 2) | (g >> 4));
    p[2] = static_cast<uint8_t>((b << 3) | (b >> 2));
    p[3] = 255;
  };
  expand(c0, palette[0]);
  expand(c1, palette[1]);
  // The order of the two raw 16-bit values selects the mode, so they are compared before
  // expansion. Equal values take the three-colour branch, but only where the caller allows it.
  if (c0 > c1 || !threeColour) {
    for (int k = 0; k < 3; ++k) {
      palette[2][k] = static_cast<uint8_t>((2 * palette[0][k] + palette[1][k]) / 3);
      palette[3][k] = static_cast<uint8_t>((palette[0][k] + 2 * palette[1][k]) / 3);
    }
    palette[2][3] = palette[3][3] = 255;
  } else {
    for (int k = 0; k < 3; ++k) palette[2][k] = static_cast<uint8_t>((palette[0][k] + palette[1][k]) / 2);
    palette[2][3] = 255;
    std::memset(palette[3], 0, 4);
  }
  const uint32_t indices = le32(block + 4);
  // Overwrites all four bytes of each pixel, alpha included, so the alpha decoders must run after
  // this.
  for (int i = 0; i < 16; ++i) std::memcpy(out[i], palette[(indices >> (2 * i)) & 3], 4);
}

void decodeExplicitAlpha(const uint8_t* block, uint8_t out[16][4]) {
  // Two pixels share a byte, the even one in the low nibble. Multiplying by 17 maps 0..15 onto
  // 0..255, so 8 becomes 136.
  for (int i = 0; i < 16; ++i) out[i][3] = static_cast<uint8_t>(((block[i / 2] >> (4 * (i & 1))) & 15) * 17);
}

void decodeInterpolatedAlpha(const uint8_t* block, uint8_t out[16][4]) {
  const uint32_t a0 = block[0], a1 = block[1];
  uint8_t palette[8] = {static_cast<uint8_t>(a0), static_cast<uint8_t>(a1)};
  if (a0 > a1) {
    // Entries 2 to 7 step from a0 towards a1: with 255 and 0, entry 2 is 6 * 255 / 7 = 218 and
    // entry 7 is 36.
    for (uint32_t i = 1; i < 7; ++i) palette[i + 1] = static_cast<uint8_t>(((7 - i) * a0 + i * a1) / 7);
  } else {
    for (uint32_t i = 1; i < 5; ++i) palette[i + 1] = static_cast<uint8_t>(((5 - i) * a0 + i * a1) / 5);
    palette[6] = 0;
    palette[7] = 255;
  }
  // The sixteen 3-bit indices fill 48 bits and cross byte borders (pixel 10 uses bits 30 to 32),
  // hence the 64-bit accumulator.
  uint64_t indices = 0;
  for (int i = 0; i < 6; ++i) indices |= uint64_t(block[2 + i]) << (8 * i);
  for (int i = 0; i < 16; ++i) out[i][3] = palette[(indices >> (3 * i)) & 7];
}

}  // namespace

size_t blockBytes(int kind) {
  switch (kind) {
    case kDxt1: return 8;
    case kDxt3:
    case kDxt5: return 16;
    default: return 0;
  }
}

size_t sourceSize(int kind, int width, int height) {
  if (width < 4 || height < 4) return 0;
  // A 10 x 10 DXT1 image needs 3 * 2 * 8 = 48 bytes: the partial block ending each row counts, a
  // partial bottom row does not.
  return size_t((width + 3) / 4) * size_t(height / 4) * blockBytes(kind);
}

bool decode(const uint8_t* source, size_t sourceLength, uint8_t* destination, int width, int height, int kind) {
  const size_t bytes = blockBytes(kind);
  if (bytes == 0) return false;
  if (width < 4 || height < 4) return true;
  if (!source || sourceLength < sourceSize(kind, width, height)) return false;
  const int sourceAcross = (width + 3) / 4;
  const size_t stride = size_t(width) * 4;
  uint8_t pixels[16][4];
  for (int by = 0; by < height / 4; ++by) {
    for (int bx = 0; bx < width / 4; ++bx) {
      const uint8_t* block = source + (size_t(by) * sourceAcross + bx) * bytes;
      if (kind == kDxt1) {
        decodeColours(block, pixels, true);
      } else {
        decodeColours(block + 8, pixels, false);
        if (kind == kDxt3)
          decodeExplicitAlpha(block, pixels);
        else
          decodeInterpolatedAlpha(block, pixels);
      }
      // For a 10-pixel-wide image the stride is 40, so block (1, 1) starts at byte 1 * 4 * 40 + 16
      // = 176.
      uint8_t* out = destination + size_t(by) * 4 * stride + size_t(bx) * 16;
      for (int y = 0; y < 4; ++y) std::memcpy(out + y * stride, pixels[y * 4], 16);
    }
  }
  return true;
}

}  // namespace ax::s3tc
