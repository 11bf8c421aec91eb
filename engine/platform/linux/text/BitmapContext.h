// A drawing surface over a caller's RGBA pixels: 8 bits per channel, premultiplied alpha, rows
// top to bottom, 4 × width bytes per row. Drawing composites source over destination and is
// clipped to the surface and to an optional clip rectangle.
#pragma once

#include <cstdint>

#include "platform/linux/text/SystemFont.h"

namespace ax {

class BitmapContext {
public:
  // A colour with straight (not premultiplied) channels in 0..1.
  struct Colour {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 1.0f;
  };

  // Draws into `pixels` (width × height × 4 bytes, not owned, kept as they are).
  BitmapContext(uint8_t* pixels, int32_t width, int32_t height);

  int32_t getWidth() const { return _width; }
  int32_t getHeight() const { return _height; }

  // Limits drawing to the pixels whose centres lie inside the rectangle (and the surface).
  void setClip(float x, float y, float width, float height);

  // Paints `colour` through the glyph's coverage.
  void drawGlyph(const SystemFont::GlyphImage& glyph, const Colour& colour);

private:
  uint8_t* _pixels;
  int32_t _width;
  int32_t _height;
  int32_t _clipLeft = 0;
  int32_t _clipTop = 0;
  int32_t _clipRight;
  int32_t _clipBottom;
};

}  // namespace ax
