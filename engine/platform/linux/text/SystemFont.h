// An installed font at one size, found through fontconfig and read with FreeType: the Linux
// stand-in for the system's named fonts. Sizes are in pixels (one point is one pixel in a text
// bitmap). Glyphs are neither hinted nor snapped to whole pixels, so a text measures the same
// at any position and the measurement scales with the size.
//
// Font files stay open for the life of the process; every operation may be called from any
// thread (one lock guards FreeType).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ax {

class SystemFont {
public:
  // One rendered glyph: 8-bit coverage, rows top to bottom, its top-left pixel at (left, top)
  // of the pixel grid the glyph was rendered for.
  struct GlyphImage {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> coverage;
  };
  enum class Style { Fill, Stroke };

  // The installed font whose PostScript name, family name or full name is `name` (letter case
  // ignored), at `size` pixels; null when no installed font has that name. The device's own
  // font names ("Thonburi", "Verdana", "Helvetica", "Marker Felt", "Monaco") find the DejaVu
  // family that stands in for each.
  static std::shared_ptr<const SystemFont> findFont(std::string_view name, float size);
  // The system's default sans-serif font at `size` pixels; null only when no font is installed.
  static std::shared_ptr<const SystemFont> systemFont(float size);

  // The same face at another size.
  std::shared_ptr<const SystemFont> withSize(float size) const;

  float getSize() const { return _size; }
  const std::string& getFilePath() const;
  const std::string& getPostScriptName() const;
  // Distance from the top of a line to its baseline.
  float getAscent() const;
  // Distance from the baseline to the bottom of a line.
  float getDescent() const;
  // Extra space between lines, beyond ascent and descent.
  float getLeading() const;
  // Ascent + descent + leading: the distance between two baselines.
  float getLineHeight() const { return getAscent() + getDescent() + getLeading(); }

  // The face's glyph for a character; 0 (the missing-glyph box) when the face has none.
  uint32_t getGlyph(char32_t character) const;
  // How far the pen moves after `glyph`.
  float getAdvance(uint32_t glyph) const;
  // Adjustment of the pen between two neighbouring glyphs (usually 0 or negative).
  float getKerning(uint32_t left, uint32_t right) const;

  // Renders `glyph` with its origin at (originX, originY) in a top-down pixel grid, filled, or
  // as an outline of `strokeWidth` pixels centred on the glyph's contour. Returns false (and an
  // empty image) for a glyph without ink, such as a space.
  bool renderGlyph(uint32_t glyph, float originX, float originY, Style style, float strokeWidth,
                   GlyphImage& image) const;

  struct Face;
  SystemFont(Face* face, float size) : _face(face), _size(size) {}

private:
  Face* _face;  // owned by the process-wide font registry
  float _size;
};

}  // namespace ax
