// ETC2 RGB8 (with ETC1 as its subset) and EAC alpha block decoding.
//
// A colour block is 64 bits, big-endian. The 32 low bits hold two bit planes of pixel indices
// (most significant bits in 31-16, least in 15-0), pixel i = x * 4 + y. Bit 33 selects
// individual (0) or differential (1) colours; in differential mode an overflowing red, green or
// blue sum selects ETC2's T, H or planar mode instead. Each block first resolves its colours into
// a 16-entry table of 32-bit pixels, then the pixels are copied out clipped to the image.
#include "renderer/EtcDecoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace ax::etc {
namespace {

constexpr int kModifiers[8][4] = {{2, 8, -2, -8},     {5, 17, -5, -17},   {9, 29, -9, -29},   {13, 42, -13, -42},
                                  {18, 60, -18, -60}, {24, 80, -24, -80}, {33, 106, -33, -106}, {47, 183, -47, -183}};
constexpr int kDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};
constexpr int kEacModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11}, {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10}, {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},  {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},  {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8}};

inline uint64_t be64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = v << 8 | p[i];
  return v;
}
inline uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
inline uint8_t clamp255(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }
inline int extend4(int v) { return v * 17; }
inline int extend5(int v) { return (v << 3) | (v >> 2); }
inline int extend6(int v) { return (v << 2) | (v >> 4); }
inline int extend7(int v) { return (v << 1) | (v >> 6); }
inline int bits(uint64_t block, int high, int count) { return static_cast<int>((block >> (high - count + 1)) & ((1u << count) - 1)); }

// The 2-bit index of pixel i (x * 4 + y).
inline int pixelIndex(uint64_t block, int i) { return static_cast<int>(((block >> (i + 15)) & 2) | ((block >> i) & 1)); }

struct Rgb {
  int r, g, b;
};

// Pixels are built as 32-bit values whose lowest byte lands first in memory.
static_assert(std::endian::native == std::endian::little);

// One RGBA8 pixel as a 32-bit value (red in the lowest byte), opaque.
inline uint32_t pack(int r, int g, int b) {
  return uint32_t(clamp255(r)) | uint32_t(clamp255(g)) << 8 | uint32_t(clamp255(b)) << 16 | 0xFF000000u;
}

// Writes the block's 16 opaque colours into out (pixel order y * 4 + x).
void decodeColourBlock(uint64_t block, uint32_t out[16]) {
  const auto put = [&](int i, int r, int g, int b) { out[(i & 3) * 4 + (i >> 2)] = pack(r, g, b); };
  const bool differential = (block >> 33) & 1;
  const bool flip = (block >> 32) & 1;
  Rgb base[2];
  if (!differential) {
    base[0] = {extend4(bits(block, 63, 4)), extend4(bits(block, 55, 4)), extend4(bits(block, 47, 4))};
    base[1] = {extend4(bits(block, 59, 4)), extend4(bits(block, 51, 4)), extend4(bits(block, 43, 4))};
  } else {
    const int r = bits(block, 63, 5), g = bits(block, 55, 5), b = bits(block, 47, 5);
    const auto signed3 = [](int v) { return v >= 4 ? v - 8 : v; };
    const int r2 = r + signed3(bits(block, 58, 3));
    const int g2 = g + signed3(bits(block, 50, 3));
    const int b2 = b + signed3(bits(block, 42, 3));
    if (r2 < 0 || r2 > 31) {
      // T mode: one colour, and a second one with two colours at a distance from it.
      const Rgb c1{extend4(bits(block, 60, 2) << 2 | bits(block, 57, 2)), extend4(bits(block, 55, 4)),
                   extend4(bits(block, 51, 4))};
      const Rgb c2{extend4(bits(block, 47, 4)), extend4(bits(block, 43, 4)), extend4(bits(block, 39, 4))};
      const int d = kDistances[bits(block, 35, 2) << 1 | bits(block, 32, 1)];
      const Rgb paint[4] = {c1, {c2.r + d, c2.g + d, c2.b + d}, c2, {c2.r - d, c2.g - d, c2.b - d}};
      for (int i = 0; i < 16; ++i) {
        const Rgb& c = paint[pixelIndex(block, i)];
        put(i, c.r, c.g, c.b);
      }
      return;
    }
    if (g2 < 0 || g2 > 31) {
      // H mode: two colours, each with two colours at a distance.
      const int r1 = bits(block, 62, 4);
      const int g1 = bits(block, 58, 3) << 1 | bits(block, 52, 1);
      const int b1 = bits(block, 51, 1) << 3 | bits(block, 49, 3);
      const int rr2 = bits(block, 46, 4), gg2 = bits(block, 42, 4), bb2 = bits(block, 38, 4);
      const int order = ((r1 << 8) | (g1 << 4) | b1) >= ((rr2 << 8) | (gg2 << 4) | bb2) ? 1 : 0;
      const int d = kDistances[bits(block, 34, 1) << 2 | bits(block, 32, 1) << 1 | order];
      const Rgb c1{extend4(r1), extend4(g1), extend4(b1)};
      const Rgb c2{extend4(rr2), extend4(gg2), extend4(bb2)};
      const Rgb paint[4] = {{c1.r + d, c1.g + d, c1.b + d},
                            {c1.r - d, c1.g - d, c1.b - d},
                            {c2.r + d, c2.g + d, c2.b + d},
                            {c2.r - d, c2.g - d, c2.b - d}};
      for (int i = 0; i < 16; ++i) {
        const Rgb& c = paint[pixelIndex(block, i)];
        put(i, c.r, c.g, c.b);
      }
      return;
    }
    if (b2 < 0 || b2 > 31) {
      // Planar mode: a colour at the origin and gradients along x and y.
      const Rgb o{extend6(bits(block, 62, 6)), extend7(bits(block, 56, 1) << 6 | bits(block, 54, 6)),
                  extend6(bits(block, 48, 1) << 5 | bits(block, 44, 2) << 3 | bits(block, 41, 3))};
      const Rgb h{extend6(bits(block, 38, 5) << 1 | bits(block, 32, 1)), extend7(bits(block, 31, 7)),
                  extend6(bits(block, 24, 6))};
      const Rgb v{extend6(bits(block, 18, 6)), extend7(bits(block, 12, 7)), extend6(bits(block, 5, 6))};
      for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
          out[y * 4 + x] = pack((x * (h.r - o.r) + y * (v.r - o.r) + 4 * o.r + 2) >> 2,
                                (x * (h.g - o.g) + y * (v.g - o.g) + 4 * o.g + 2) >> 2,
                                (x * (h.b - o.b) + y * (v.b - o.b) + 4 * o.b + 2) >> 2);
        }
      }
      return;
    }
    base[0] = {extend5(r), extend5(g), extend5(b)};
    base[1] = {extend5(r2), extend5(g2), extend5(b2)};
  }
  // Individual or differential: two sub-blocks (left/right, or top/bottom when flipped), each a
  // base colour moved by one of four modifiers of its table. The eight colours are made first.
  uint32_t palette[2][4];
  for (int sub = 0; sub < 2; ++sub) {
    const int* table = kModifiers[bits(block, sub == 0 ? 39 : 36, 3)];
    for (int k = 0; k < 4; ++k) palette[sub][k] = pack(base[sub].r + table[k], base[sub].g + table[k], base[sub].b + table[k]);
  }
  for (int i = 0; i < 16; ++i) {
    const int x = i >> 2, y = i & 3;
    out[y * 4 + x] = palette[flip ? (y >> 1) : (x >> 1)][pixelIndex(block, i)];
  }
}

// EAC alpha: a base value moved by a multiplied modifier, 3-bit index per pixel; replaces the
// alpha of the colours already in out.
void decodeAlphaBlock(uint64_t block, uint32_t out[16]) {
  const int base = bits(block, 63, 8);
  const int multiplier = bits(block, 55, 4);
  const int* table = kEacModifiers[bits(block, 51, 4)];
  for (int i = 0; i < 16; ++i) {
    const int index = static_cast<int>((block >> (45 - 3 * i)) & 7);
    uint32_t& pixel = out[(i & 3) * 4 + (i >> 2)];
    pixel = (pixel & 0x00FFFFFFu) | uint32_t(clamp255(base + table[index] * multiplier)) << 24;
  }
}

bool headerSizesValid(const uint8_t* data) {
  const uint16_t paddedW = be16(data + 8), paddedH = be16(data + 10);
  const uint16_t w = be16(data + 12), h = be16(data + 14);
  return paddedW >= w && paddedW - w < 4 && paddedH >= h && paddedH - h < 4;
}

}  // namespace

bool isValidEtc1Header(const uint8_t* data, size_t length) {
  if (!data || length < kPkmHeaderSize || std::memcmp(data, "PKM 10", 6) != 0) return false;
  return be16(data + 6) == 0 && headerSizesValid(data);
}

bool isValidEtc2Header(const uint8_t* data, size_t length) {
  if (!data || length < kPkmHeaderSize || std::memcmp(data, "PKM 20", 6) != 0) return false;
  const uint16_t type = be16(data + 6);
  return (type == 1 || type == 3) && headerSizesValid(data);
}

uint16_t pkmWidth(const uint8_t* header) { return be16(header + 12); }
uint16_t pkmHeight(const uint8_t* header) { return be16(header + 14); }
uint16_t pkmDataType(const uint8_t* header) { return be16(header + 6); }

size_t sourceSize(int kind, int width, int height) {
  if ((kind != kRgb && kind != kRgba) || width <= 0 || height <= 0) return 0;
  const size_t blocks = size_t((width + 3) / 4) * size_t((height + 3) / 4);
  return blocks * (kind == kRgba ? 16 : 8);
}

int decode(int kind, const uint8_t* source, size_t sourceLength, uint8_t* destination, int width, int height) {
  if (kind != kRgb && kind != kRgba) return -1;
  if (width <= 0 || height <= 0) return 0;
  if (!source || sourceLength < sourceSize(kind, width, height)) return -1;
  const int across = (width + 3) / 4;
  const int down = (height + 3) / 4;
  const size_t blockBytes = kind == kRgba ? 16 : 8;
  const size_t stride = size_t(width) * 4;
  uint32_t pixels[16];
  for (int by = 0; by < down; ++by) {
    const int rows = std::min(4, height - by * 4);
    for (int bx = 0; bx < across; ++bx) {
      const uint8_t* block = source + (size_t(by) * across + bx) * blockBytes;
      if (kind == kRgba) {
        decodeColourBlock(be64(block + 8), pixels);
        decodeAlphaBlock(be64(block), pixels);
      } else {
        decodeColourBlock(be64(block), pixels);
      }
      const int columns = std::min(4, width - bx * 4);
      uint8_t* out = destination + size_t(by) * 4 * stride + size_t(bx) * 16;
      for (int y = 0; y < rows; ++y) std::memcpy(out + y * stride, pixels + y * 4, size_t(columns) * 4);
    }
  }
  return 0;
}

}  // namespace ax::etc
