// How a system-font label asks for its text to be drawn: font, size, box, colours, shadow,
// outline, wrapping and overflow. A plain value, copied freely.
#pragma once

#include <cstdint>
#include <string>

#include "base/Color3B.h"
#include "base/Size.h"

namespace ax {

// Horizontal placement of text in its box.
enum class TextHAlignment { LEFT, CENTER, RIGHT };
// Vertical placement of text in its box.
enum class TextVAlignment { TOP, CENTER, BOTTOM };

struct FontShadow {
  bool _shadowEnabled = false;
  Size _shadowOffset;
  float _shadowBlur = 0.0f;
  float _shadowOpacity = 0.0f;
};

struct FontStroke {
  Color3B _strokeColor{0, 0, 0};
  float _strokeSize = 0.0f;
  bool _strokeEnabled = false;
  uint8_t _strokeAlpha = 255;
};

struct FontDefinition {
  // A font name, or a font file's path (its file stem names the font).
  std::string _fontName;
  // In points.
  int _fontSize = 0;
  TextHAlignment _alignment = TextHAlignment::CENTER;
  TextVAlignment _vertAlignment = TextVAlignment::TOP;
  // The box; 0 in a dimension means "as large as the text".
  Size _dimensions;
  Color3B _fontFillColor{255, 255, 255};
  uint8_t _fontAlpha = 255;
  FontShadow _shadow;
  FontStroke _stroke;
  bool _enableWrap = true;
  // 1: clamp (lines wrap within the box width only); 2: shrink the font until the text fits
  // the box; anything else: the text is laid out in the box as it is.
  int _overflow = 0;
  // The height the text can be seen in, in pixels; a line of text is never drawn taller. 0
  // leaves the font's size as it is.
  float _visibleHeight = 0.0f;
};

}  // namespace ax
