// Limits every image decoder applies before it allocates, so a hostile header cannot ask for
// more memory than a real texture could use.
#pragma once

#include <cstddef>

namespace ax {

// Images wider or taller than this are refused (the largest texture a device samples).
inline constexpr int kMaxImageDimension = 16384;
// Decoded pixel buffers larger than this are refused (256 MiB).
inline constexpr size_t kMaxImageBytes = size_t(256) << 20;

// Whether a width x height image of bytesPerPixel bytes stays inside both limits.
constexpr bool imageFitsLimits(long long width, long long height, long long bytesPerPixel) {
  return width > 0 && height > 0 && width <= kMaxImageDimension && height <= kMaxImageDimension &&
         bytesPerPixel >= 0 &&
         static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) *
                 static_cast<unsigned long long>(bytesPerPixel) <=
             kMaxImageBytes;
}

}  // namespace ax
