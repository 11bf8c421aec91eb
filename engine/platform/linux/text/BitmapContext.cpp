/*
 * Blends glyph coverage into the caller's pixels. The clip is kept as half-open whole-pixel bounds
 * already inside the surface, so drawing only intersects the glyph's box with it.
 */
#include "platform/linux/text/BitmapContext.h"

#include <algorithm>
#include <cmath>

namespace ax {

BitmapContext::BitmapContext(uint8_t* pixels, int32_t width, int32_t height)
    : _pixels(pixels), _width(width), _height(height), _clipRight(width), _clipBottom(height) {}

void BitmapContext::setClip(float x, float y, float width, float height) {
  // A pixel belongs to the rectangle when its centre (i + 0.5) does.
  auto first = [](float edge) { return static_cast<int32_t>(std::ceil(edge - 0.5f)); };
  // With x 1.5 and width 2 the bounds become 1 and 3: pixels 1 and 2 are drawn, and a rectangle
  // starting at 3.5 takes pixel 3.
  _clipLeft = std::clamp(first(x), 0, _width);
  _clipTop = std::clamp(first(y), 0, _height);
  // Clamping from the left bound up makes a negative width an empty clip.
  _clipRight = std::clamp(first(x + width), _clipLeft, _width);
  _clipBottom = std::clamp(first(y + height), _clipTop, _height);
}

void BitmapContext::drawGlyph(const SystemFont::GlyphImage& glyph, const Colour& colour) {
  const float alpha = std::clamp(colour.alpha, 0.0f, 1.0f);
  // Premultiplied source colour in byte units.
  const float source[4] = {std::clamp(colour.red, 0.0f, 1.0f) * alpha * 255.0f,
                           std::clamp(colour.green, 0.0f, 1.0f) * alpha * 255.0f,
                           std::clamp(colour.blue, 0.0f, 1.0f) * alpha * 255.0f, alpha * 255.0f};
  const int32_t left = std::max(glyph.left, _clipLeft);
  const int32_t top = std::max(glyph.top, _clipTop);
  const int32_t right = std::min(glyph.left + glyph.width, _clipRight);
  const int32_t bottom = std::min(glyph.top + glyph.height, _clipBottom);
  for (int32_t y = top; y < bottom; ++y) {
    const uint8_t* coverage = glyph.coverage.data() + static_cast<std::ptrdiff_t>(y - glyph.top) * glyph.width;
    uint8_t* pixel = _pixels + (static_cast<std::ptrdiff_t>(y) * _width + left) * 4;
    for (int32_t x = left; x < right; ++x, pixel += 4) {
      const uint8_t cover = coverage[x - glyph.left];
      if (cover == 0) {
        continue;
      }
      const float amount = cover / 255.0f;
      // The destination keeps what the source does not cover: full coverage at alpha 0.5 keeps
      // half, so a white source over a channel of 100 gives 127.5 + 50, stored as 178.
      const float keep = 1.0f - amount * alpha;
      for (int channel = 0; channel < 4; ++channel) {
        const float value = source[channel] * amount + pixel[channel] * keep;
        // The cast truncates, so adding 0.5 rounds to nearest.
        pixel[channel] = static_cast<uint8_t>(std::min(255.0f, value + 0.5f));
      }
    }
  }
}

}  // namespace ax
