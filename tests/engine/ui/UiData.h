// Paths of the widget tests' small images (tests/data/ui), of a TrueType font and of the bitmap
// font and character map the build makes from it (tools/fontgen).
#pragma once

#include <cstdlib>
#include <string>

namespace ax::ui::testing {

inline std::string uiData(const std::string& name) { return std::string(std::getenv("VANDREL_TEST_DATA")) + "ui/" + name; }

// DejaVu Sans of fonts-dejavu-core.
inline std::string kTrueTypeFontPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }
// 24-pixel characters 32 to 126.
inline std::string kBitmapFontPath() { return std::string(VANDREL_FONTS_DIR) + "dejavu-sans-24.fnt"; }
// The digits 0 to 9 in 16 × 24 cells.
inline std::string kDigitsMapPath() { return std::string(VANDREL_FONTS_DIR) + "dejavu-digits-16x24.png"; }

}  // namespace ax::ui::testing
