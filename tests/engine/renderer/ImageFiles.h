// Small image files built in memory for the image tests: PNG (stored through the engine's own
// deflate), BMP, TGA, gzip wrapping and the headers of the container formats.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ZipUtils.h"

namespace imagefiles {

using Bytes = std::vector<uint8_t>;

inline uint32_t crc32(const uint8_t* data, size_t length, uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < length; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline void putBe32(Bytes& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}
inline void putLe32(Bytes& out, uint32_t v) {
  for (int s = 0; s < 32; s += 8) out.push_back(uint8_t(v >> s));
}

// `a` followed by `b`.
inline Bytes cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
inline void putLe16(Bytes& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
inline void setLe32(Bytes& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}

inline Bytes zlibCompress(const Bytes& raw) {
  Bytes out(size_t(ax::utils::compressBound(int32_t(raw.size()))));
  const int32_t n = ax::utils::deflateBuffer(raw.data(), int32_t(raw.size()), out.data(), int32_t(out.size()));
  out.resize(size_t(n));
  return out;
}

inline void pngChunk(Bytes& out, const char* type, const Bytes& body) {
  putBe32(out, uint32_t(body.size()));
  Bytes typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  out.insert(out.end(), typed.begin(), typed.end());
  putBe32(out, crc32(typed.data(), typed.size()));
}

// A PNG of the given colour type and bit depth; rows are the raw scanlines without filter bytes.
inline Bytes png(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colourType, const Bytes& rows,
                 size_t rowBytes, const Bytes& palette = {}, const Bytes& transparency = {}) {
  Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Bytes header;
  putBe32(header, width);
  putBe32(header, height);
  header.insert(header.end(), {bitDepth, colourType, 0, 0, 0});
  pngChunk(out, "IHDR", header);
  if (!palette.empty()) pngChunk(out, "PLTE", palette);
  if (!transparency.empty()) pngChunk(out, "tRNS", transparency);
  Bytes raw;
  for (uint32_t y = 0; y < height; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), rows.begin() + long(y * rowBytes), rows.begin() + long((y + 1) * rowBytes));
  }
  pngChunk(out, "IDAT", zlibCompress(raw));
  pngChunk(out, "IEND", {});
  return out;
}

// gzip around data: header, the raw deflate stream of a zlib stream, CRC-32 and size.
inline Bytes gzip(const Bytes& data) {
  const Bytes z = zlibCompress(data);
  Bytes out = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3};
  out.insert(out.end(), z.begin() + 2, z.end() - 4);
  putLe32(out, crc32(data.data(), data.size()));
  putLe32(out, uint32_t(data.size()));
  return out;
}

// A bottom-up 24-bit BMP; pixels are R, G, B top row first.
inline Bytes bmp24(int32_t width, int32_t height, const Bytes& rgb) {
  const uint32_t rowBytes = (uint32_t(width) * 3 + 3) & ~3u;
  Bytes out = {'B', 'M'};
  putLe32(out, 54 + rowBytes * uint32_t(height));
  putLe32(out, 0);
  putLe32(out, 54);
  putLe32(out, 40);
  putLe32(out, uint32_t(width));
  putLe32(out, uint32_t(height));
  putLe16(out, 1);
  putLe16(out, 24);
  for (int i = 0; i < 6; ++i) putLe32(out, 0);
  for (int32_t y = height - 1; y >= 0; --y) {
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t* p = &rgb[size_t(y * width + x) * 3];
      out.insert(out.end(), {p[2], p[1], p[0]});
    }
    for (uint32_t pad = uint32_t(width) * 3; pad < rowBytes; ++pad) out.push_back(0);
  }
  return out;
}

// An 18-byte TGA header.
inline Bytes tgaHeader(uint8_t type, uint16_t width, uint16_t height, uint8_t depth, uint8_t descriptor = 0,
                       uint8_t idLength = 0, uint8_t colourMapType = 0, uint16_t mapLength = 0, uint8_t mapEntryBits = 0) {
  Bytes out = {idLength, colourMapType, type, 0, 0};
  putLe16(out, mapLength);
  out.push_back(mapEntryBits);
  putLe16(out, 0);
  putLe16(out, 0);
  putLe16(out, width);
  putLe16(out, height);
  out.push_back(depth);
  out.push_back(descriptor);
  return out;
}

// A 16-byte PKM header.
inline Bytes pkm(const char* version, uint16_t type, uint16_t paddedW, uint16_t paddedH, uint16_t w, uint16_t h) {
  Bytes out = {'P', 'K', 'M', ' ', uint8_t(version[0]), uint8_t(version[1])};
  for (uint16_t v : {type, paddedW, paddedH, w, h}) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
  }
  return out;
}

// A 64-byte KTX 1.1 header with the given internal format, sizes, levels and key/value length.
inline Bytes ktxHeader(uint32_t internalFormat, uint32_t width, uint32_t height, uint32_t levels, uint32_t keyValue) {
  Bytes out = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
  for (uint32_t v : {0x04030201u, 0u, 1u, 0u, internalFormat, 0u, width, height, 0u, 0u, 1u, levels, keyValue})
    putLe32(out, v);
  return out;
}

// A 128-byte DDS header with a fourCC.
inline Bytes ddsHeader(uint32_t width, uint32_t height, uint32_t levels, const char* fourCC) {
  Bytes out(128, 0);
  std::memcpy(out.data(), "DDS ", 4);
  setLe32(out, 12, height);
  setLe32(out, 16, width);
  setLe32(out, 28, levels);
  std::memcpy(out.data() + 84, fourCC, 4);
  return out;
}

// A 16-byte ASTC file header.
inline Bytes astcHeader(uint8_t blockW, uint8_t blockH, uint32_t width, uint32_t height) {
  return {0x13, 0xAB, 0xA1, 0x5C, blockW, blockH, 1,
          uint8_t(width), uint8_t(width >> 8), uint8_t(width >> 16),
          uint8_t(height), uint8_t(height >> 8), uint8_t(height >> 16), 1, 0, 0};
}

// An ASTC LDR void-extent block: the whole block one 16-bit-per-channel colour.
inline Bytes astcSolidBlock(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  Bytes out = {0xFC, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  for (uint8_t c : {r, g, b, a}) putLe16(out, uint32_t(c) * 257u);
  return out;
}

}  // namespace imagefiles
