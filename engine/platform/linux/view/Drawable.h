// The off-screen surface a view owns and the renderer draws into: width x height pixels of
// 8-bit red, green, blue and alpha, rows top to bottom, no padding. It can be written out as a
// PNG file, so that a frame can be looked at or compared later.
// Main thread only.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace ax {

class Drawable {
public:
  static constexpr int kBytesPerPixel = 4;

  Drawable() = default;

  // Changes the size; the contents become transparent black. Sizes below 0 count as 0. The pixels
  // are allocated when first asked for: views are made and resized far more often than drawn into
  // (a 2048 x 1536 view at scale 2 holds 50 MB).
  void resize(int width, int height);
  int getWidth() const { return _width; }
  int getHeight() const { return _height; }
  // Bytes from one row to the next.
  int getStride() const { return _width * kBytesPerPixel; }
  uint8_t* getPixels() { return pixels(); }
  const uint8_t* getPixels() const { return pixels(); }

  // Sets every pixel to the colour.
  void fill(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
  // Sets one pixel; positions outside the surface are ignored.
  void setPixel(int x, int y, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
  // The pixel's four bytes as 0xRRGGBBAA; 0 outside the surface.
  uint32_t getPixel(int x, int y) const;

  // Writes the surface as an 8-bit RGBA PNG. On failure returns false and says why in
  // `error` (an empty surface, an encoder error, a file that cannot be written, a path that is
  // no regular file). Written as replaceWholeFile writes: through a link, and a failure leaves
  // an earlier file at `path` as it was.
  bool savePng(const std::string& path, std::string& error) const;

private:
  struct FreePixels {
    void operator()(uint8_t* pixels) const { std::free(pixels); }
  };
  size_t byteCount() const { return static_cast<size_t>(_width) * static_cast<size_t>(_height) * kBytesPerPixel; }
  // The pixels, allocated zeroed on first use; null for an empty surface.
  uint8_t* pixels() const;

  int _width = 0;
  int _height = 0;
  mutable std::unique_ptr<uint8_t[], FreePixels> _pixels;
};

}  // namespace ax
