// What the desktop window's input becomes above the platform stand-ins: the engine's mouse,
// keyboard and text events. The window itself delivers the left button as touch 0 to the key
// window's view and feeds the application state; everything else reaches the sink.
// Positions are in the window's points, origin top-left, y downwards. Main thread only.
#pragma once

#include <cstdint>
#include <string_view>

namespace ax {

class WindowInputSink {
public:
  // Button numbers: 0 left, 1 right, 2 middle, 3 and 4 the side buttons.
  enum Button : int32_t { Left = 0, Right = 1, Middle = 2 };

  virtual ~WindowInputSink() = default;

  virtual void mouseButton(int32_t button, bool pressed, double x, double y) = 0;
  virtual void mouseMoved(double x, double y) = 0;
  // The wheel's amounts: y positive when the wheel turns towards the user (the content scrolls
  // up), x positive to the right; the cursor's position with them.
  virtual void mouseWheel(double x, double y, float scrollX, float scrollY) = 0;
  // An engine key code (1..165; see KeyTable.h) pressed (again while held, when the keyboard
  // repeats it) or released.
  virtual void key(int32_t code, bool pressed) = 0;
  // Committed text, UTF-8.
  virtual void text(std::string_view utf8) = 0;
  // The window's drawable area now has this size in points.
  virtual void resized(int width, int height) = 0;
  // The user asked to close the window.
  virtual void closeRequested() = 0;
};

}  // namespace ax
