// ETC1 / ETC2 / EAC software decoding and the PKM container header. Stateless; any thread.
//
// Output of the decoder: 8-bit RGBA (red first), rows of width x 4 bytes, top row first.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ax::etc {

inline constexpr size_t kPkmHeaderSize = 16;

// Kinds of ETC data the decoder reads.
enum Kind : int {
  kRgb = 1,   // ETC2 RGB8 blocks of 8 bytes (ETC1 data is a subset), alpha 255
  kRgba = 3,  // 16-byte blocks: an EAC alpha block, then an ETC2 colour block
};

// PKM header checks: magic "PKM ", version "10" with data type 0 (ETC1) or version "20" with data
// type 1 or 3 (ETC2), and each padded size at least the unpadded one and less than 4 above it.
// Buffers shorter than the header are invalid.
bool isValidEtc1Header(const uint8_t* data, size_t length);
bool isValidEtc2Header(const uint8_t* data, size_t length);
// Fields of a header of at least kPkmHeaderSize bytes (sizes big-endian).
uint16_t pkmWidth(const uint8_t* header);   // unpadded width
uint16_t pkmHeight(const uint8_t* header);  // unpadded height
uint16_t pkmDataType(const uint8_t* header);

// Bytes of source data a width x height image of kind needs (whole blocks, row after row);
// 0 for an unknown kind.
size_t sourceSize(int kind, int width, int height);

// Decodes width x height pixels into destination (width x height x 4 bytes); only the pixels
// inside the image are written. Returns 0, or -1 (writing nothing) when kind is neither kRgb nor
// kRgba or when sourceLength is shorter than sourceSize.
int decode(int kind, const uint8_t* source, size_t sourceLength, uint8_t* destination, int width, int height);

}  // namespace ax::etc
