// Reader of TGA images held in memory: uncompressed true-colour (type 2), uncompressed grey
// (type 3) and run-length encoded true-colour (type 10). Pixels of three or more bytes come out
// in R, G, B(, A) order; an image whose descriptor puts its origin at the top has its rows
// swapped. The identification field and any colour map before the pixels are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ax {

enum class TgaStatus : int32_t {
  Ok = 0,
  Truncated = 2,      // the file ends before the pixels of an uncompressed image, or a run-length
                      // image's data could not cover it even at the densest packing
  ColourMapped = 3,   // type 1 images are not read
  NoMemory = 4,       // header shorter than 18 bytes, or the pixels could not (or must not) be allocated
  UnsupportedType = 5,
};

// The result of readTgaImage; frees its pixels unless they were taken.
struct TgaImage {
  TgaStatus status = TgaStatus::Ok;
  uint8_t type = 0;        // byte 2
  uint8_t pixelDepth = 0;  // bits, byte 16
  uint16_t width = 0;      // bytes 12-13
  uint16_t height = 0;     // bytes 14-15
  uint8_t* pixels = nullptr;  // width x height x pixelDepth / 8 bytes, malloc'ed
  size_t pixelsLength = 0;
  bool flipped = false;    // bit 5 of byte 17; cleared once the rows are swapped

  TgaImage() = default;
  TgaImage(const TgaImage&) = delete;
  TgaImage& operator=(const TgaImage&) = delete;
  ~TgaImage();

  // Hands the malloc'ed pixels to the caller.
  uint8_t* takePixels();
};

// Parses the TGA file in data; null only when data is null. Errors are in the status. Images
// beyond the limits of ImageLimits.h are refused with NoMemory. A run-length image whose data
// ends early keeps zeros in the pixels it does not reach, unless even packets of 128 repeated
// pixels could not cover the image: that one is refused as Truncated, so a few bytes cannot
// declare hundreds of megabytes of pixels.
std::unique_ptr<TgaImage> readTgaImage(const uint8_t* data, size_t size);

}  // namespace ax
