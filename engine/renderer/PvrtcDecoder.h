// PVRTC version 1 software decoding (2 and 4 bits per pixel). Stateless; any thread.
//
// Output: 8-bit RGBA (red first), rows of width x 4 bytes, top row first.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ax::pvrtc {

enum class Mode { FourBit, TwoBit };

// Bytes of source data a width x height image needs: 8-byte blocks of 4 x 4 pixels (FourBit)
// or 8 x 4 (TwoBit), at least 2 x 2 blocks.
size_t sourceSize(int width, int height, Mode mode);

// Decodes a width x height image (blocks in the format's twiddled order) into destination
// (width x height x 4 bytes). Returns the number of source bytes used, or 0 (writing nothing)
// when the sizes are not positive powers of two up to the image limits or sourceLength is
// shorter than sourceSize.
size_t decode(const uint8_t* source, size_t sourceLength, int width, int height, uint8_t* destination, Mode mode);

}  // namespace ax::pvrtc
