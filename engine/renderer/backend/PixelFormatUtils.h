// The table of pixel formats (sizes, blocks, alpha) and conversion of uncompressed pixel data
// between formats. Stateless; any thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "renderer/backend/Enums.h"

namespace ax::backend {

// One row of the format table. Unknown formats get a row of zeros with no name.
struct PixelFormatInfo {
  const char* name = nullptr;
  uint32_t bitsPerPixel = 0;
  uint32_t blockWidth = 0;
  uint32_t blockHeight = 0;
  uint32_t bytesPerBlock = 0;
  bool alpha = false;
};

namespace PixelFormatUtils {

// The row of format; the all-zero row for values outside the table (NONE included).
const PixelFormatInfo& getFormatInfo(PixelFormat format);
// The table's name of the format, or null when unknown.
const char* getFormatName(PixelFormat format);
// Block-compressed formats are the values below RGBA8.
bool isCompressed(PixelFormat format);
// Bits per pixel; 0 marks an unknown format.
uint32_t getBitsPerPixel(PixelFormat format);
// Bytes of one row of width pixels: 0 for the PVRTC formats and unknown formats,
// width x bits per pixel / 8 for uncompressed ones, whole blocks across for block formats.
uint32_t computeRowPitch(PixelFormat format, uint32_t width);

// Converts whole pixels of `input` from `source` to `destination`.
//  - Equal formats: *output = input (no copy); returns destination.
//  - A supported pair: *output = a new malloc'ed buffer (the caller frees it) of
//    (inputLength / source bytes per pixel) x destination bytes per pixel bytes; trailing bytes
//    of a partial pixel are ignored; returns destination.
//  - Any other pair (compressed formats included): *output = input; returns source.
// *outputLength receives the length of *output.
PixelFormat convertDataToFormat(const uint8_t* input, size_t inputLength, PixelFormat source,
                                PixelFormat destination, uint8_t** output, size_t* outputLength);

}  // namespace PixelFormatUtils
}  // namespace ax::backend
