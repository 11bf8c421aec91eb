// Text bitmaps: the text is measured under the label's overflow rule, the bitmap takes the
// box's size (or the text's, in a dimension the box leaves at 0), the text rectangle is placed
// in it by the vertical and horizontal alignment, and the text is drawn there: outline first
// (when asked), fill on top. 10000 pixels stands for "unconstrained". A font whose line would be
// taller than the visible height is drawn at the size whose line fits it.
#include "platform/Device.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/Log.h"
#include "base/StringUtils.h"
#include "platform/FontDefinition.h"
#include "platform/linux/device/DeviceInfo.h"
#include "platform/linux/text/BitmapContext.h"
#include "platform/linux/text/SystemFont.h"
#include "platform/linux/text/TextLayout.h"
#include "platform/linux/view/Screen.h"

namespace ax {

namespace {

constexpr float kUnconstrained = 10000.0f;
// The largest texture side the renderer can make; a larger bitmap would be of no use.
constexpr unsigned kMaxBitmapSide = 16384;

// A font file path names its font by the file's stem.
std::string fontNameOf(std::string_view fontName) {
  const size_t slash = fontName.find_last_of('/');
  std::string_view stem = slash == std::string_view::npos ? fontName : fontName.substr(slash + 1);
  const size_t dot = stem.find_last_of('.');
  if (dot != std::string_view::npos) {
    stem = stem.substr(0, dot);
  }
  return std::string(stem);
}

TextLayout::Alignment horizontalOf(Device::TextAlign align) {
  switch (static_cast<uint8_t>(align) & 0x0F) {
  case 3: return TextLayout::Alignment::Centre;
  case 2: return TextLayout::Alignment::Right;
  default: return TextLayout::Alignment::Left;
  }
}

// Share of the free space put before the text: centre 0.5, right or bottom 1, else 0.
float placementOf(unsigned code) {
  switch (code) {
  case 3: return 0.5f;
  case 2: return 1.0f;
  default: return 0.0f;
  }
}

// A box dimension as a whole number of pixels; negative or not a number counts as 0.
unsigned truncatedDimension(float value) {
  if (!(value > 0.0f)) {
    return 0;
  }
  return value >= static_cast<float>(kMaxBitmapSide) * 2.0f ? kMaxBitmapSide * 2 : static_cast<unsigned>(value);
}

float roundedUp(float value) { return std::ceil(value); }

struct Shrunk {
  int size = 0;
  float width = 0.0f;
  float height = 0.0f;
};

// Lowers the font size one point at a time, from `startSize`, until the text fits limitW ×
// limitH. A limit of 0 takes the first non-empty measurement; size 0 ends the search.
Shrunk shrinkToFit(const SystemFont& font, std::u32string_view text, TextLayout::Alignment alignment, bool wrap,
                   float limitW, float limitH, int startSize) {
  const float layoutWidth = wrap && limitW > 0.0f ? limitW : kUnconstrained;
  float measuredW = limitW + 1.0f;
  float measuredH = limitH + 1.0f;
  int size = startSize;
  for (; measuredW > limitW || measuredH > limitH; --size) {
    if (size < 0) {
      return Shrunk{};
    }
    TextLayout layout(font.withSize(static_cast<float>(size)), text, alignment, layoutWidth, kUnconstrained);
    const float width = layout.getWidth();
    const float height = layout.getHeight();
    if (size == 0) {
      measuredW = width;
      measuredH = height;
      break;
    }
    if (width == 0.0f || height == 0.0f) {
      continue;
    }
    if (limitW <= 0.0f) {
      limitW = width;
    }
    if (limitH <= 0.0f) {
      limitH = height;
    }
    measuredW = width;
    measuredH = height;
    if (measuredW <= limitW && measuredH <= limitH) {
      break;
    }
  }
  return Shrunk{size, roundedUp(measuredW), roundedUp(measuredH)};
}

// `size`, lowered in proportion where a line of it would be taller than `visibleHeight` (0: no
// limit): a taller line could never be seen whole, and the glyph images and the bitmap grow with
// the square of the size.
int visibleFontSize(const SystemFont& font, int size, float visibleHeight) {
  const float lineHeight = font.getLineHeight();
  if (!(visibleHeight > 0.0f) || !(lineHeight > visibleHeight) || size <= 0) {
    return size;
  }
  // The line height grows about in proportion to the size; rounded metrics may leave it a pixel over.
  int fitting = std::max(1, static_cast<int>(static_cast<float>(size) * visibleHeight / lineHeight));
  while (fitting > 1 && font.withSize(static_cast<float>(fitting))->getLineHeight() > visibleHeight) {
    --fitting;
  }
  return fitting;
}

}  // namespace

int Device::getDPI() {
  const DeviceInfo::Idiom idiom = DeviceInfo::getCurrent().getIdiom();
  DeviceClass deviceClass = DeviceClass::Other;
  if (idiom == DeviceInfo::Idiom::Pad) {
    deviceClass = DeviceClass::Tablet;
  } else if (idiom == DeviceInfo::Idiom::Phone) {
    deviceClass = DeviceClass::Phone;
  }
  return getDPI(static_cast<float>(Screen::getMain().getScale()), deviceClass);
}

int Device::getDPI(float screenScale, DeviceClass deviceClass) {
  const float scale = screenScale > 0.0f ? screenScale : 1.0f;
  float perPoint = 160.0f;
  if (deviceClass == DeviceClass::Tablet) {
    perPoint = 132.0f;
  } else if (deviceClass == DeviceClass::Phone) {
    perPoint = 163.0f;
  }
  return static_cast<int>(scale * perPoint);
}

Data Device::getTextureDataForText(std::string_view text, const FontDefinition& definition, TextAlign align,
                                   int& width, int& height, bool& hasPremultipliedAlpha) {
  if (text.empty()) {
    return {};
  }
  int fontSize = definition._fontSize;
  std::shared_ptr<const SystemFont> font =
      SystemFont::findFont(fontNameOf(definition._fontName), static_cast<float>(fontSize));
  if (font == nullptr) {
    font = SystemFont::systemFont(static_cast<float>(fontSize));
  }
  if (font == nullptr) {
    return {};
  }
  fontSize = visibleFontSize(*font, fontSize, definition._visibleHeight);
  if (fontSize != definition._fontSize) {
    font = font->withSize(static_cast<float>(fontSize));
  }
  std::u32string characters;
  if (!StringUtils::UTF8ToUTF32(text, characters)) {
    return {};
  }
  const TextLayout::Alignment alignment = horizontalOf(align);
  const unsigned boxW = truncatedDimension(definition._dimensions.width);
  const unsigned boxH = truncatedDimension(definition._dimensions.height);

  // Measure.
  std::shared_ptr<const SystemFont> fillFont = font;
  float textW = 0.0f;
  float textH = 0.0f;
  if (definition._overflow == 2) {
    const Shrunk shrunk = shrinkToFit(*font, characters, alignment, definition._enableWrap, static_cast<float>(boxW),
                                      static_cast<float>(boxH), fontSize);
    fillFont = font->withSize(static_cast<float>(shrunk.size));
    textW = shrunk.width;
    textH = shrunk.height;
  } else {
    float layoutW = boxW != 0 ? static_cast<float>(boxW) : kUnconstrained;
    float layoutH = boxH != 0 ? static_cast<float>(boxH) : kUnconstrained;
    if (definition._overflow == 1) {
      layoutW = definition._enableWrap ? layoutW : kUnconstrained;
      layoutH = kUnconstrained;
    }
    const TextLayout layout(font, characters, alignment, layoutW, layoutH);
    textW = roundedUp(layout.getWidth());
    textH = roundedUp(layout.getHeight());
  }
  if (!(textW > 0.0f) || !(textH > 0.0f)) {
    return {};
  }

  // Place.
  const unsigned outW = boxW != 0 ? boxW : static_cast<unsigned>(textW);
  const unsigned outH = boxH != 0 ? boxH : static_cast<unsigned>(textH);
  if (outW > kMaxBitmapSide || outH > kMaxBitmapSide) {
    log(LogLevel::Warn, "{}Device: a text bitmap of {} x {} pixels is larger than a texture can be; nothing drawn\n",
        outW, outH);
    return {};
  }
  const auto alignCode = static_cast<uint8_t>(align);
  const float xOff = (static_cast<float>(outW) - textW) * placementOf(alignCode & 0x0Fu);
  const float yOff = (static_cast<float>(outH) - textH) * placementOf(alignCode >> 4u);

  // Draw.
  const size_t byteCount = static_cast<size_t>(outW) * outH * 4;
  auto* bytes = static_cast<uint8_t*>(std::calloc(byteCount, 1));
  if (bytes == nullptr) {
    return {};
  }
  BitmapContext context(bytes, static_cast<int32_t>(outW), static_cast<int32_t>(outH));
  context.setClip(xOff, yOff, textW, textH);
  if (definition._stroke._strokeEnabled) {
    int strokeFontSize = fontSize;
    if (definition._overflow == 2) {
      strokeFontSize = shrinkToFit(*font, characters, alignment, definition._enableWrap, static_cast<float>(outW),
                                   static_cast<float>(outH), fontSize)
                           .size;
    }
    const FontStroke& stroke = definition._stroke;
    const BitmapContext::Colour colour{stroke._strokeColor.r / 255.0f, stroke._strokeColor.g / 255.0f,
                                       stroke._strokeColor.b / 255.0f, stroke._strokeAlpha / 255.0f};
    const TextLayout outline(font->withSize(static_cast<float>(strokeFontSize)), characters, alignment, textW, textH);
    outline.draw(context, xOff, yOff, textW, colour, SystemFont::Style::Stroke, stroke._strokeSize);
  }
  const BitmapContext::Colour fill{definition._fontFillColor.r / 255.0f, definition._fontFillColor.g / 255.0f,
                                   definition._fontFillColor.b / 255.0f, definition._fontAlpha / 255.0f};
  const TextLayout filled(fillFont, characters, alignment, textW, textH);
  filled.draw(context, xOff, yOff, textW, fill, SystemFont::Style::Fill, 0.0f);

  Data data;
  data.fastSet(bytes, byteCount);
  width = static_cast<int>(outW);
  height = static_cast<int>(outH);
  hasPremultipliedAlpha = true;
  return data;
}

}  // namespace ax
