// S3TC (DXT1, DXT3, DXT5) software decoding. Stateless; any thread.
//
// Output: 8-bit RGBA (red first), rows of width x 4 bytes, top row first.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ax::s3tc {

enum Kind : int {
  kDxt1 = 1,  // 8-byte blocks; a block whose first colour is not above its second has three
              // colours and transparent black
  kDxt3 = 3,  // 16-byte blocks: explicit 4-bit alpha, then colour
  kDxt5 = 5,  // 16-byte blocks: interpolated alpha, then colour
};

// Bytes of one block of kind; 0 for an unknown kind.
size_t blockBytes(int kind);
// Bytes the decoder reads for a width x height image: whole blocks only (width / 4 across,
// height / 4 down, rounded down).
size_t sourceSize(int kind, int width, int height);

// Decodes the whole 4 x 4 blocks of a width x height image into destination (width x height x 4
// bytes). Pixels right of or below the last whole block are left untouched, as is an image
// smaller than 4 in either direction. Returns false, decoding nothing, for an unknown kind or a
// source shorter than sourceSize.
bool decode(const uint8_t* source, size_t sourceLength, uint8_t* destination, int width, int height, int kind);

}  // namespace ax::s3tc
