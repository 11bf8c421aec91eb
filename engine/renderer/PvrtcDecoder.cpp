// PVRTC version 1 decoding.
//
// Each 64-bit block holds 32 bits of modulation (low word) and two colours A and B (high word;
// bit 0 of it is the modulation mode). The colours of all blocks form two low-resolution
// images, centred on the blocks; a pixel's A and B are bilinear blends of the four nearest block
// centres (wrapping at the edges), and its modulation value blends A towards B. Colours are kept
// as 5-bit red, green, blue and 4-bit alpha during the blend, as the format defines them.
//
// Blocks are stored in twiddled order: the bits of the block's y and x alternate (y in the lowest
// bit) up to the smaller dimension; the larger dimension's remaining bits follow.
#include "renderer/PvrtcDecoder.h"

#include <algorithm>
#include <vector>

#include "renderer/ImageLimits.h"

namespace ax::pvrtc {
namespace {

struct Colour5554 {
  int r, g, b, a;
};

struct Block {
  uint32_t modulation;
  uint32_t colour;
};

bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

uint32_t twiddle(uint32_t x, uint32_t y, uint32_t across, uint32_t down) {
  const uint32_t minimum = across < down ? across : down;
  uint32_t result = 0;
  uint32_t bit = 1;
  uint32_t shift = 0;
  while (bit < minimum) {
    if (y & bit) result |= 1u << (2 * shift);
    if (x & bit) result |= 2u << (2 * shift);
    bit <<= 1;
    ++shift;
  }
  const uint32_t rest = across > down ? x : y;
  return result | ((rest >> shift) << (2 * shift));
}

Colour5554 colourA(uint32_t word) {
  const uint32_t c = word & 0xFFFF;
  if (c & 0x8000) {
    const int b = (c >> 1) & 15;
    return {int((c >> 10) & 31), int((c >> 5) & 31), (b << 1) | (b >> 3), 15};
  }
  const int r = (c >> 8) & 15, g = (c >> 4) & 15, b = (c >> 1) & 7;
  return {(r << 1) | (r >> 3), (g << 1) | (g >> 3), (b << 2) | (b >> 1), int((c >> 12) & 7) << 1};
}

Colour5554 colourB(uint32_t word) {
  const uint32_t c = word >> 16;
  if (c & 0x8000) return {int((c >> 10) & 31), int((c >> 5) & 31), int(c & 31), 15};
  const int r = (c >> 8) & 15, g = (c >> 4) & 15, b = c & 15;
  return {(r << 1) | (r >> 3), (g << 1) | (g >> 3), (b << 1) | (b >> 3), int((c >> 12) & 7) << 1};
}

// Modulation weights out of 8 for one block: per pixel of the block (row by row) the weight, and
// whether the pixel is punched through (transparent). Two-bit-per-pixel blocks in interpolated
// mode store only the pixels of one checkerboard colour; the others are filled in later (-1 here).
struct Modulation {
  int weight[32];
  bool punch[32];
};

constexpr int kWeights[4] = {0, 3, 5, 8};

void unpackModulation(const Block& block, Mode mode, Modulation& m) {
  const uint32_t bits = block.modulation;
  const bool modeFlag = block.colour & 1;
  if (mode == Mode::FourBit) {
    for (int i = 0; i < 16; ++i) {
      const int v = (bits >> (2 * i)) & 3;
      m.punch[i] = modeFlag && v == 2;
      m.weight[i] = modeFlag ? (v == 0 ? 0 : v == 3 ? 8 : 4) : kWeights[v];
    }
    return;
  }
  for (int i = 0; i < 32; ++i) m.punch[i] = false;
  if (!modeFlag) {
    for (int i = 0; i < 32; ++i) m.weight[i] = (bits >> i) & 1 ? 8 : 0;
    return;
  }
  // Interpolated: 16 two-bit values on the pixels where x + y is even, in row order. The lowest
  // bit of the first value and of the value at bit 20 name the fill-in mode; those two values
  // take their low bit from their high bit.
  int n = 0;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      const int i = y * 8 + x;
      if (((x ^ y) & 1) == 0) {
        int v = (bits >> (2 * n)) & 3;
        if (n == 0 || n == 10) v = (v & 2) ? 3 : 0;
        m.weight[i] = kWeights[v];
        ++n;
      } else {
        m.weight[i] = -1;
      }
    }
  }
}

// Fill-in mode of an interpolated two-bit block: 0 average of four neighbours, 1 horizontal
// neighbours, 2 vertical neighbours.
int fillMode(const Block& block) {
  if (!(block.modulation & 1)) return 0;
  return (block.modulation & (1u << 20)) ? 2 : 1;
}

}  // namespace

size_t sourceSize(int width, int height, Mode mode) {
  if (width <= 0 || height <= 0) return 0;
  const int blockWidth = mode == Mode::TwoBit ? 8 : 4;
  const size_t across = size_t(std::max(width / blockWidth, 2));
  const size_t down = size_t(std::max(height / 4, 2));
  return across * down * 8;
}

size_t decode(const uint8_t* source, size_t sourceLength, int width, int height, uint8_t* destination, Mode mode) {
  if (!source || !isPowerOfTwo(width) || !isPowerOfTwo(height) || !imageFitsLimits(width, height, 4)) return 0;
  const size_t needed = sourceSize(width, height, mode);
  if (sourceLength < needed) return 0;

  const int blockWidth = mode == Mode::TwoBit ? 8 : 4;
  const int blockHeight = 4;
  const int across = std::max(width / blockWidth, 2);
  const int down = std::max(height / blockHeight, 2);
  const int blockPixels = blockWidth * blockHeight;

  // Unpack every block once: colours and modulation, in grid order.
  std::vector<Block> blocks(size_t(across) * down);
  std::vector<Colour5554> a(blocks.size()), b(blocks.size());
  std::vector<Modulation> modulation(blocks.size());
  for (int by = 0; by < down; ++by) {
    for (int bx = 0; bx < across; ++bx) {
      const uint8_t* p = source + size_t(twiddle(uint32_t(bx), uint32_t(by), uint32_t(across), uint32_t(down))) * 8;
      Block& block = blocks[size_t(by) * across + bx];
      block.modulation = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
      block.colour = uint32_t(p[4]) | uint32_t(p[5]) << 8 | uint32_t(p[6]) << 16 | uint32_t(p[7]) << 24;
      a[size_t(by) * across + bx] = colourA(block.colour);
      b[size_t(by) * across + bx] = colourB(block.colour);
      unpackModulation(block, mode, modulation[size_t(by) * across + bx]);
    }
  }

  // The weight of any pixel of the grid's full area, wrapping; fills in two-bit checkerboard gaps.
  const int gridWidth = across * blockWidth;
  const int gridHeight = down * blockHeight;
  const auto storedWeight = [&](int x, int y) {
    x = (x % gridWidth + gridWidth) % gridWidth;
    y = (y % gridHeight + gridHeight) % gridHeight;
    const size_t index = size_t(y / blockHeight) * across + x / blockWidth;
    return modulation[index].weight[(y % blockHeight) * blockWidth + x % blockWidth];
  };

  const int scale = blockPixels;  // the bilinear weights add up to this
  for (int y = 0; y < height; ++y) {
    const int py = y - blockHeight / 2;
    const int by0 = (py < 0 ? py - blockHeight + 1 : py) / blockHeight;
    const int v = py - by0 * blockHeight;
    const int row0 = ((by0 % down) + down) % down;
    const int row1 = (row0 + 1) % down;
    for (int x = 0; x < width; ++x) {
      const int px = x - blockWidth / 2;
      const int bx0 = (px < 0 ? px - blockWidth + 1 : px) / blockWidth;
      const int u = px - bx0 * blockWidth;
      const int col0 = ((bx0 % across) + across) % across;
      const int col1 = (col0 + 1) % across;
      const size_t p = size_t(row0) * across + col0, q = size_t(row0) * across + col1;
      const size_t r = size_t(row1) * across + col0, s = size_t(row1) * across + col1;
      const int wp = (blockWidth - u) * (blockHeight - v), wq = u * (blockHeight - v);
      const int wr = (blockWidth - u) * v, ws = u * v;
      const auto blend = [&](const std::vector<Colour5554>& c, int Colour5554::*channel) {
        return c[p].*channel * wp + c[q].*channel * wq + c[r].*channel * wr + c[s].*channel * ws;
      };

      const size_t own = size_t(y / blockHeight) * across + x / blockWidth;
      const int local = (y % blockHeight) * blockWidth + x % blockWidth;
      int weight = modulation[own].weight[local];
      if (weight < 0) {
        const int fill = fillMode(blocks[own]);
        if (fill == 1)
          weight = (storedWeight(x - 1, y) + storedWeight(x + 1, y) + 1) / 2;
        else if (fill == 2)
          weight = (storedWeight(x, y - 1) + storedWeight(x, y + 1) + 1) / 2;
        else
          weight = (storedWeight(x - 1, y) + storedWeight(x + 1, y) + storedWeight(x, y - 1) +
                    storedWeight(x, y + 1) + 2) / 4;
      }
      const bool punch = modulation[own].punch[local];

      uint8_t* out = destination + (size_t(y) * width + x) * 4;
      // Blended 5-bit channels carry `scale` x 8 as their unit; 33/4 widens 5 bits to 8.
      const int unit = scale * 8;
      const auto channel = [&](int Colour5554::*c) {
        return (blend(a, c) * (8 - weight) + blend(b, c) * weight);
      };
      out[0] = static_cast<uint8_t>(channel(&Colour5554::r) * 33 / (4 * unit));
      out[1] = static_cast<uint8_t>(channel(&Colour5554::g) * 33 / (4 * unit));
      out[2] = static_cast<uint8_t>(channel(&Colour5554::b) * 33 / (4 * unit));
      out[3] = punch ? 0 : static_cast<uint8_t>(channel(&Colour5554::a) * 17 / unit);
    }
  }
  return needed;
}

}  // namespace ax::pvrtc
