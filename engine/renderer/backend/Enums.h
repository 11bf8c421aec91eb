// Value types shared by the renderer and its backends.
#pragma once

#include <cstdint>

namespace ax::backend {

// Buffers a clear touches; combine with |. ALL is what the director clears every frame.
enum class TargetBufferFlags : uint8_t {
  NONE = 0,
  COLOR0 = 1,
  COLOR1 = 2,
  COLOR2 = 4,
  COLOR3 = 8,
  COLOR = 15,
  DEPTH = 16,
  STENCIL = 32,
  DEPTH_AND_STENCIL = 48,
  ALL = 63,
};

constexpr TargetBufferFlags operator|(TargetBufferFlags a, TargetBufferFlags b) {
  return static_cast<TargetBufferFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr bool hasFlag(TargetBufferFlags flags, TargetBufferFlags flag) {
  return (static_cast<uint8_t>(flags) & static_cast<uint8_t>(flag)) != 0;
}

enum class CompareFunction : uint32_t {
  NEVER = 0,
  LESS = 1,
  LESS_EQUAL = 2,
  GREATER = 3,
  GREATER_EQUAL = 4,
  EQUAL = 5,
  NOT_EQUAL = 6,
  ALWAYS = 7,
};

// Texture and image pixel formats, numbered as the rows of PixelFormatUtils' table. Values below
// RGBA8 are block-compressed; NONE means no format.
enum class PixelFormat : uint32_t {
  PVRTC4 = 0,
  PVRTC4A = 1,
  PVRTC2 = 2,
  PVRTC2A = 3,
  ETC1 = 4,
  ETC2 = 5,
  ETC2A = 6,
  BC1 = 7,
  BC2 = 8,
  BC3 = 9,
  ATC = 10,
  ATCE = 11,
  ATCI = 12,
  ASTC4x4 = 13,
  ASTC5x5 = 14,
  ASTC6x6 = 15,
  ASTC8x5 = 16,
  ASTC8x6 = 17,
  ASTC8x8 = 18,
  ASTC10x5 = 19,
  RGBA8 = 20,
  BGRA8 = 21,
  RGB8 = 22,
  R5G6B5 = 23,
  RGBA4 = 24,
  RGB5A1 = 25,
  R8 = 26,
  RG8 = 27,
  RGBA32F = 28,
  D32FS8 = 29,
  COUNT = 30,
  NONE = 0xffff,
};

}  // namespace ax::backend
