// Greedy line breaking: a line takes characters until the next visible one would cross the
// width; it then ends after the last run of spaces seen on it, or, when the line holds one word
// only, before the character that did not fit. A line always keeps at least one character, so
// the breaking makes progress at any width.
#include "platform/linux/text/TextLayout.h"

#include <algorithm>
#include <utility>

namespace ax {

namespace {

// Small tolerance so that a width measured from a layout fits the same layout again.
constexpr float kSlack = 1e-3f;

bool isSpace(char32_t c) { return c == U' ' || c == U'\t'; }

bool isLineBreak(char32_t c) { return c == U'\n' || c == U'\r' || c == U'\u2028' || c == U'\u2029'; }

}  // namespace

TextLayout::TextLayout(std::shared_ptr<const SystemFont> font, std::u32string_view text, Alignment alignment,
                       float maxWidth, float maxHeight)
    : _font(std::move(font)), _text(text), _alignment(alignment) {
  if (_font == nullptr || !(_font->getSize() > 0.0f)) {
    return;
  }
  _glyphs.resize(_text.size());
  _advances.resize(_text.size());
  for (size_t i = 0; i < _text.size(); ++i) {
    _glyphs[i] = isLineBreak(_text[i]) ? 0 : _font->getGlyph(_text[i]);
    _advances[i] = isLineBreak(_text[i]) ? 0.0f : _font->getAdvance(_glyphs[i]);
  }
  size_t begin = 0;
  while (begin <= _text.size()) {
    size_t end = begin;
    while (end < _text.size() && !isLineBreak(_text[end])) {
      ++end;
    }
    layOutParagraph(begin, end, maxWidth);
    if (end == _text.size()) {
      break;
    }
    // "\r\n" is one break.
    begin = end + ((_text[end] == U'\r' && end + 1 < _text.size() && _text[end + 1] == U'\n') ? 2 : 1);
  }

  const float lineHeight = _font->getLineHeight();
  size_t kept = 0;
  while (kept < _lines.size() && static_cast<float>(kept + 1) * lineHeight <= maxHeight + kSlack) {
    ++kept;
  }
  _lines.resize(kept);
  for (const Line& line : _lines) {
    _width = std::max(_width, line.width);
  }
  _height = static_cast<float>(kept) * lineHeight;
}

float TextLayout::advanceAt(size_t i, size_t end) const {
  float advance = _advances[i];
  if (i + 1 < end) {
    advance += _font->getKerning(_glyphs[i], _glyphs[i + 1]);
  }
  return advance;
}

void TextLayout::layOutParagraph(size_t begin, size_t end, float maxWidth) {
  if (begin == end) {
    _lines.push_back(Line{begin, end, 0.0f});
    return;
  }
  size_t start = begin;
  while (start < end) {
    float pen = 0.0f;
    float visibleWidth = 0.0f;
    size_t breakAt = start;  // after the last run of spaces; start when none
    float widthAtBreak = 0.0f;
    size_t next = start;
    for (; next < end; ++next) {
      const bool space = isSpace(_text[next]);
      const float advance = _advances[next];
      if (!space && next > start && pen + advance > maxWidth + kSlack) {
        break;
      }
      if (space && next > start && !isSpace(_text[next - 1])) {
        widthAtBreak = visibleWidth;
      }
      const float before = pen;
      pen += advanceAt(next, end);
      if (!space) {
        visibleWidth = before + _advances[next];
      } else if (next + 1 == end || !isSpace(_text[next + 1])) {
        breakAt = next + 1;
      }
    }
    if (next == end) {
      _lines.push_back(Line{start, end, visibleWidth});
      start = end;
    } else if (breakAt > start) {
      _lines.push_back(Line{start, breakAt, widthAtBreak});
      start = breakAt;
    } else {
      _lines.push_back(Line{start, next, visibleWidth});
      start = next;
    }
  }
}

void TextLayout::draw(BitmapContext& context, float left, float top, float frameWidth,
                      const BitmapContext::Colour& colour, SystemFont::Style style, float strokeWidth) const {
  const float ascent = _font != nullptr ? _font->getAscent() : 0.0f;
  const float lineHeight = _font != nullptr ? _font->getLineHeight() : 0.0f;
  SystemFont::GlyphImage image;
  for (size_t index = 0; index < _lines.size(); ++index) {
    const Line& line = _lines[index];
    float x = left;
    if (_alignment == Alignment::Centre) {
      x += (frameWidth - line.width) * 0.5f;
    } else if (_alignment == Alignment::Right) {
      x += frameWidth - line.width;
    }
    const float baseline = top + static_cast<float>(index) * lineHeight + ascent;
    for (size_t i = line.begin; i < line.end; ++i) {
      if (!isSpace(_text[i]) && _font->renderGlyph(_glyphs[i], x, baseline, style, strokeWidth, image)) {
        context.drawGlyph(image, colour);
      }
      x += advanceAt(i, line.end);
    }
  }
}

}  // namespace ax
