// Turns SDL's input and window events into the platform's: the left button is touch 0 of the key
// window's view (began, moved, ended), every button, move and wheel turn also goes to the sink
// as a mouse event, keys as engine key codes, typed text as text. Focus lost cancels the touch
// still down and releases the keys still held (a release never comes for them otherwise), and
// nothing more: the frames go on while another window has the focus. Minimising moves the
// application to the background (its frames stop); focus gained or restored makes it active.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <SDL_events.h>

#include "platform/linux/touches/NativeTouch.h"

namespace ax {

class WindowInputSink;

class InputTranslator {
public:
  // Reads every event SDL has queued and translates it; returns how many were read.
  size_t drain(WindowInputSink* sink);
  // Translates one event; a null sink takes nothing (the touch and the state still move).
  void translate(const SDL_Event& event, WindowInputSink* sink);

  bool isCloseRequested() const { return _closeRequested; }
  // The application declined to end: the window stays, and a later close asks again.
  void refuseClose() { _closeRequested = false; }
  // Whether the window has the keyboard focus, as the last focus event said (none yet: false).
  bool hasFocus() const { return _focused; }
  // The engine key codes held, in the order they were pressed.
  const std::vector<int32_t>& getHeldKeys() const { return _heldKeys; }
  bool isTouchDown() const { return _touchDown; }

private:
  void pointerAt(double x, double y);
  void deliverTouch(TouchPhase phase);
  void loseFocus(WindowInputSink* sink);
  void keyChanged(int32_t sdlKey, bool pressed, WindowInputSink* sink);

  double _x = 0.0;
  double _y = 0.0;
  bool _touchDown = false;
  bool _closeRequested = false;
  bool _focused = false;
  std::vector<int32_t> _heldKeys;
};

}  // namespace ax
