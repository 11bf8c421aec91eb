// Fonts the text tests draw with: a TrueType font of fonts-dejavu-core, and the bitmap font and
// character map the build makes from it (tools/fontgen).
#pragma once

#include <string>

namespace ax::testing {

inline constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

}  // namespace ax::testing

namespace ax::testing {

// Made by the build from DejaVu Sans: 24-pixel characters 32 to 126, and the digits 0 to 9 in
// 16 × 24 cells.
inline const std::string kBitmapFont = std::string(VANDREL_FONTS_DIR) + "dejavu-sans-24.fnt";
inline const std::string kDigitsMap = std::string(VANDREL_FONTS_DIR) + "dejavu-digits-16x24.png";

}  // namespace ax::testing
