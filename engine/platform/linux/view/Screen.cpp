/*
 * Keeps the process-wide screen and takes new properties whole or not at all.
 */
#include "platform/linux/view/Screen.h"

namespace ax {

Screen& Screen::getMain() {
  static Screen screen;
  return screen;
}

bool Screen::configure(const Options& options) {
  const EdgeInsets& insets = options.safeAreaInsets;
  // The negated comparison refuses a NaN scale too, so getBounds divides by a positive number:
  // 2048 pixels at scale 2 give 1024 points.
  if (options.pixelWidth <= 0 || options.pixelHeight <= 0 || !(options.scale > 0.0) || insets.top < 0.0 ||
      insets.left < 0.0 || insets.bottom < 0.0 || insets.right < 0.0) {
    return false;
  }
  _options = options;
  return true;
}

ViewRect Screen::getBounds() const {
  return ViewRect{0.0, 0.0, _options.pixelWidth / _options.scale, _options.pixelHeight / _options.scale};
}

}  // namespace ax
