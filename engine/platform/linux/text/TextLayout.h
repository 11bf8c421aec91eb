// A paragraph-styled text laid out in one font: lines are broken at line feeds and wrapped at
// word boundaries to fit a width (a word wider than the width breaks between characters), and
// only the lines that fit a height are kept. Trailing spaces hang past the width and do not
// count in a line's width.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/linux/text/BitmapContext.h"
#include "platform/linux/text/SystemFont.h"

namespace ax {

class TextLayout {
public:
  enum class Alignment { Left, Right, Centre };
  struct Line {
    size_t begin = 0;  // first character
    size_t end = 0;    // one past the last character, line feed excluded
    float width = 0.0f;
  };

  // Lays out `text` (kept by reference: it must outlive the layout) within maxWidth × maxHeight.
  TextLayout(std::shared_ptr<const SystemFont> font, std::u32string_view text, Alignment alignment,
             float maxWidth, float maxHeight);

  const std::vector<Line>& getLines() const { return _lines; }
  // The widest line's width and the kept lines' total height; 0 × 0 when no line fits.
  float getWidth() const { return _width; }
  float getHeight() const { return _height; }

  // Draws the kept lines with the first line's top at `top`, each line aligned within
  // [left, left + frameWidth]: filled with `colour`, or outlined `strokeWidth` pixels wide.
  void draw(BitmapContext& context, float left, float top, float frameWidth, const BitmapContext::Colour& colour,
            SystemFont::Style style, float strokeWidth) const;

private:
  void layOutParagraph(size_t begin, size_t end, float maxWidth);
  // The kerned advance from character i to i + 1 (kerning only when i + 1 < end).
  float advanceAt(size_t i, size_t end) const;

  std::shared_ptr<const SystemFont> _font;
  std::u32string_view _text;
  Alignment _alignment;
  std::vector<uint32_t> _glyphs;
  std::vector<float> _advances;
  std::vector<Line> _lines;
  float _width = 0.0f;
  float _height = 0.0f;
};

}  // namespace ax
