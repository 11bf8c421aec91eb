/*
 * Creates the one shared screen on the first call.
 */
#include "platform/linux/screen/Screen.h"

namespace ax {

Screen& Screen::getMain() {
  static Screen screen;
  return screen;
}

}  // namespace ax
