// Compares a drawn surface with a picture in the repository within a small per-pixel tolerance:
// at most one pixel in 200 may differ by more than 6 levels in a channel (rasterisers differ by
// a few levels, and along edges by a pixel). With VANDREL_UPDATE_REFERENCE set the surface is
// first written as the picture; look at it before committing it.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/linux/view/Drawable.h"
#include "renderer/Image.h"

namespace ax::testing {

inline void expectMatchesReferencePicture(const Drawable& drawn, const std::string& reference) {
  if (std::getenv("VANDREL_UPDATE_REFERENCE") != nullptr) {
    std::string error;
    ASSERT_TRUE(drawn.savePng(reference, error)) << error;
  }
  auto* expected = new Image();
  ASSERT_TRUE(expected->initWithImageFile(reference)) << reference;
  ASSERT_EQ(expected->getWidth(), drawn.getWidth()) << reference;
  ASSERT_EQ(expected->getHeight(), drawn.getHeight()) << reference;
  ASSERT_EQ(expected->getPixelFormat(), backend::PixelFormat::RGBA8) << reference;
  constexpr int kLevels = 6;
  int worst = 0;
  int offPixels = 0;
  const uint8_t* want = expected->getData();
  const uint8_t* got = drawn.getPixels();
  const int pixels = drawn.getWidth() * drawn.getHeight();
  // A picture with some alpha below 255 is loaded premultiplied; the surface is compared alike.
  const bool premultiplied = expected->hasPremultipliedAlpha();
  for (int i = 0; i < pixels; ++i) {
    int difference = 0;
    const int alpha = got[i * 4 + 3];
    for (int c = 0; c < 4; ++c) {
      int value = got[i * 4 + c];
      if (premultiplied && c < 3) {
        value = (value * (alpha + 1)) >> 8;
      }
      difference = std::max(difference, std::abs(int(want[i * 4 + c]) - value));
    }
    worst = std::max(worst, difference);
    offPixels += difference > kLevels ? 1 : 0;
  }
  EXPECT_LE(offPixels, pixels / 200) << reference << ": worst difference " << worst;
  expected->release();
}

}  // namespace ax::testing
