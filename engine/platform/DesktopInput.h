// The desktop window's input as engine events: mouse buttons, moves and wheel turns become
// `ax::EventMouse` (location in the view's coordinates, design units with y downwards, which
// `getLocation` turns into the engine's), keys `ax::EventKeyboard`, and typed text goes once: to
// the input method's attached delegate when there is one (backspace as a backward delete, return
// and tab as their characters), otherwise as "iOSKeyboard" events carrying one 16-bit character
// each. While a delegate is attached, the keys that type (printable keys, backspace, tab, return,
// without ctrl, alt or cmd) are not also posted as key presses, so a binding never acts on what is
// being typed. A resize of the window resizes the native view and the engine view's frame, and the
// design asked for is applied again widened to the window's shape (its limiting axis keeps its
// size, the other grows), so the view fills the window; closing the window stops the frame driver.
// The left button's touch does not pass here: the window hands it to the native view.
// Main thread only.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/Vec2.h"
#include "platform/linux/window/WindowInputSink.h"

namespace ax {

class EventDispatcher;
class GLViewImpl;

class DesktopInput final : public WindowInputSink {
public:
  // The name of the custom event a typed character goes out as when no delegate takes it.
  static constexpr std::string_view kTextKeyEvent = "iOSKeyboard";

  static DesktopInput& getInstance();

  // The view whose coordinates and sizes the input is for; null lets go. With a desktop window
  // open, also makes this the window's sink and logs each touch the dispatcher receives
  // ("Window: touch N began at (x, y)", design units).
  void attachView(GLViewImpl* view);
  GLViewImpl* getView() const { return _view; }

  void mouseButton(int32_t button, bool pressed, double x, double y) override;
  void mouseMoved(double x, double y) override;
  void mouseWheel(double x, double y, float scrollX, float scrollY) override;
  void key(int32_t code, bool pressed) override;
  void text(std::string_view utf8) override;
  void resized(int width, int height) override;
  void closeRequested() override;

  // A point of the window (points, y downwards) in the view's design units, y downwards.
  Vec2 toDesignUnits(double x, double y) const;

private:
  DesktopInput() = default;
  void postMouse(int32_t type, int32_t button, double x, double y, float scrollX, float scrollY);
  bool modifierHeld() const;

  GLViewImpl* _view = nullptr;
  std::vector<int32_t> _heldModifiers;
  // A key that typed text went out as a key press (no delegate took text then): its character,
  // which follows, is the key's, even if the press attached a delegate. Cleared by its release.
  int32_t _keyOfPendingText = -1;
  EventDispatcher* _touchLogDispatcher = nullptr;
};

}  // namespace ax
