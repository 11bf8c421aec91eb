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

// Texture pixel formats, numbered as the backend's format table.
enum class PixelFormat : uint32_t {
  RGBA8 = 20,
  RGBA4 = 24,
  RGB5A1 = 25,
  NONE = 0xffff,
};

}  // namespace ax::backend
