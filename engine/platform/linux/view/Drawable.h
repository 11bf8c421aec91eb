// The off-screen surface a view owns and the renderer draws into: width x height pixels of
// 8-bit red, green, blue and alpha, rows top to bottom, no padding. It can be written out as a
// PNG file, so that a frame can be looked at or compared later.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ax {

class Drawable {
public:
  static constexpr int kBytesPerPixel = 4;

  Drawable() = default;

  // Changes the size; the contents become transparent black. Sizes below 0 count as 0.
  void resize(int width, int height);
  int getWidth() const { return _width; }
  int getHeight() const { return _height; }
  // Bytes from one row to the next.
  int getStride() const { return _width * kBytesPerPixel; }
  uint8_t* getPixels() { return _pixels.data(); }
  const uint8_t* getPixels() const { return _pixels.data(); }

  // Sets every pixel to the colour.
  void fill(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
  // Sets one pixel; positions outside the surface are ignored.
  void setPixel(int x, int y, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
  // The pixel's four bytes as 0xRRGGBBAA; 0 outside the surface.
  uint32_t getPixel(int x, int y) const;

  // Writes the surface as an 8-bit RGBA PNG. On failure returns false and says why in
  // `error` (an empty surface, a file that cannot be created, an encoder error); a partly
  // written file is removed.
  bool savePng(const std::string& path, std::string& error) const;

private:
  int _width = 0;
  int _height = 0;
  std::vector<uint8_t> _pixels;
};

}  // namespace ax
