// Limits every image decoder applies before it allocates, so a hostile header cannot ask for
// more memory than a real texture could use.
#pragma once

#include <atomic>
#include <cstddef>

namespace ax {

// Images wider or taller than this are refused (the largest texture a device samples).
inline constexpr int kMaxImageDimension = 16384;
// Decoded pixel buffers larger than this are refused (256 MiB).
inline constexpr size_t kMaxImageBytes = size_t(256) << 20;

// Pixels the whole program holds at once in the textures made from image files (and so, at most,
// in one image being decoded beside them): a mod's few large pictures cannot swell the program by
// gigabytes. Images are decoded smaller, or refused, to stay within it.
inline constexpr size_t kDecodedImageBudget = size_t(160) << 20;
// No picture is drawn larger than an 8K screen's width: an image longer than this a side is
// decoded at half its size, or a quarter, until it fits.
inline constexpr int kLargestDecodedSide = 4096;

// The bytes of the textures made from image files that are alive now (counted by the textures,
// from any thread that makes or frees them).
inline std::atomic<size_t> imageTextureBytes{0};

// What an image decoded now may take: half of what the budget has left, the other half for the
// texture it becomes.
inline size_t decodedImageAllowance() {
  const size_t held = imageTextureBytes.load();
  return held >= kDecodedImageBudget ? 0 : (kDecodedImageBudget - held) / 2;
}

// Whether a width x height image of bytesPerPixel bytes stays inside both limits.
constexpr bool imageFitsLimits(long long width, long long height, long long bytesPerPixel) {
  return width > 0 && height > 0 && width <= kMaxImageDimension && height <= kMaxImageDimension &&
         bytesPerPixel >= 0 &&
         static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) *
                 static_cast<unsigned long long>(bytesPerPixel) <=
             kMaxImageBytes;
}

}  // namespace ax
