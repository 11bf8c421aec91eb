// ax::Device: services of the device the game runs on: the screen's density and system-font
// text drawn into bitmaps for labels. Both keep no state and run on the caller's thread.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/Data.h"

namespace ax {

struct FontDefinition;

class Device {
public:
  // Where text sits in its box: the low four bits are horizontal (1 left, 2 right, 3 centre),
  // the high four bits vertical (1 top, 2 bottom, 3 centre). Other codes mean left and top.
  enum class TextAlign : uint8_t {
    CENTER = 0x33,
    TOP = 0x13,
    TOP_RIGHT = 0x12,
    RIGHT = 0x32,
    BOTTOM_RIGHT = 0x22,
    BOTTOM = 0x23,
    BOTTOM_LEFT = 0x21,
    LEFT = 0x31,
    TOP_LEFT = 0x11,
  };
  enum class DeviceClass { Phone, Tablet, Other };

  // Dots per inch of the main screen, from its scale and its device's class (below).
  static int getDPI();
  // Dots per inch of a screen of the given scale (not positive: none reported, taken as 1) on
  // a device of the given class: scale × 132 on a tablet, × 163 on a phone, × 160 on anything
  // else, truncated.
  static int getDPI(float screenScale, DeviceClass deviceClass);

  // Draws UTF-8 `text` as `definition` describes into RGBA bytes (premultiplied alpha, rows top
  // to bottom) of width × height pixels. On success writes width, height and
  // hasPremultipliedAlpha (true); on failure (empty or malformed text, no font, nothing to
  // draw) returns empty data and leaves the outputs as they were.
  static Data getTextureDataForText(std::string_view text, const FontDefinition& definition, TextAlign align,
                                    int& width, int& height, bool& hasPremultipliedAlpha);
};

}  // namespace ax
