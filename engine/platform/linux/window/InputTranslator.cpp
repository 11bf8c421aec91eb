#include "platform/linux/window/InputTranslator.h"

#include <algorithm>

#include "platform/linux/appstate/AppState.h"
#include "platform/linux/view/NativeView.h"
#include "platform/linux/view/Window.h"
#include "platform/linux/window/KeyTable.h"
#include "platform/linux/window/SdlFunctions.h"
#include "platform/linux/window/WindowInputSink.h"

namespace ax {

namespace inputtranslator {

// SDL's button numbers to the sink's; -1 for none.
int32_t sinkButton(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return WindowInputSink::Left;
    case SDL_BUTTON_RIGHT: return WindowInputSink::Right;
    case SDL_BUTTON_MIDDLE: return WindowInputSink::Middle;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
  }
}

}  // namespace inputtranslator

size_t InputTranslator::drain(WindowInputSink* sink) {
  const SdlFunctions* sdl = SdlFunctions::get();
  if (sdl == nullptr) {
    return 0;  // no SDL, so no window and no events
  }
  size_t count = 0;
  SDL_Event event;
  while (sdl->SDL_PollEvent(&event) != 0) {
    translate(event, sink);
    ++count;
  }
  return count;
}

void InputTranslator::translate(const SDL_Event& event, WindowInputSink* sink) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touch screens are not this window's input: SDL's mouse made from a finger is skipped.
      if (event.button.which == SDL_TOUCH_MOUSEID) {
        return;
      }
      const bool pressed = event.type == SDL_MOUSEBUTTONDOWN;
      pointerAt(event.button.x, event.button.y);
      if (event.button.button == SDL_BUTTON_LEFT && pressed != _touchDown) {
        _touchDown = pressed;
        deliverTouch(pressed ? TouchPhase::Began : TouchPhase::Ended);
      }
      const int32_t button = inputtranslator::sinkButton(event.button.button);
      if (sink != nullptr && button >= 0) {
        sink->mouseButton(button, pressed, _x, _y);
      }
      return;
    }
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) {
        return;
      }
      pointerAt(event.motion.x, event.motion.y);
      if (_touchDown) {
        deliverTouch(TouchPhase::Moved);
      }
      if (sink != nullptr) {
        sink->mouseMoved(_x, _y);
      }
      return;
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID || sink == nullptr) {
        return;
      }
      // SDL's y grows when the wheel turns away from the user; "natural" scrolling flips both.
      const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      sink->mouseWheel(_x, _y, event.wheel.preciseX * flip, -event.wheel.preciseY * flip);
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      keyChanged(event.key.keysym.sym, event.type == SDL_KEYDOWN, sink);
      return;
    case SDL_TEXTINPUT:
      if (sink != nullptr && event.text.text[0] != '\0') {
        sink->text(event.text.text);
      }
      return;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Another window has the keys: the battle goes on and is drawn as before, only the input
          // held down is let go. A desktop program stops only when minimised.
          loseFocus(sink);
          _focused = false;
          return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          _focused = true;
          AppState::getInstance().becomeActive();
          return;
        case SDL_WINDOWEVENT_RESTORED:
          AppState::getInstance().becomeActive();
          return;
        case SDL_WINDOWEVENT_MINIMIZED:
          loseFocus(sink);
          AppState::getInstance().enterBackground();
          return;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          if (sink != nullptr && event.window.data1 > 0 && event.window.data2 > 0) {
            sink->resized(event.window.data1, event.window.data2);
          }
          return;
        case SDL_WINDOWEVENT_CLOSE:
          break;
        default:
          return;
      }
      [[fallthrough]];
    case SDL_QUIT:
      if (!_closeRequested) {
        _closeRequested = true;
        if (sink != nullptr) {
          sink->closeRequested();
        }
      }
      return;
    default:
      return;
  }
}

void InputTranslator::pointerAt(double x, double y) {
  _x = x;
  _y = y;
}

void InputTranslator::deliverTouch(TouchPhase phase) {
  Window* window = Window::getKeyWindow();
  if (window != nullptr && window->getRootView() != nullptr) {
    window->getRootView()->deliverTouches(phase, {NativeTouch{0, _x, _y, 0.0, 0.0}});
  }
}

void InputTranslator::loseFocus(WindowInputSink* sink) {
  if (_touchDown) {
    _touchDown = false;
    deliverTouch(TouchPhase::Cancelled);
  }
  // Released last pressed first, as fingers would leave them; the list is emptied first, so a
  // sink that asks what is held sees the keys going.
  std::vector<int32_t> held;
  held.swap(_heldKeys);
  for (auto code = held.rbegin(); code != held.rend(); ++code) {
    if (sink != nullptr) {
      sink->key(*code, false);
    }
  }
}

void InputTranslator::keyChanged(int32_t sdlKey, bool pressed, WindowInputSink* sink) {
  const int32_t code = engineKeyCodeForSdlKey(sdlKey);
  if (code == 0) {
    return;
  }
  const auto held = std::find(_heldKeys.begin(), _heldKeys.end(), code);
  if (pressed && held == _heldKeys.end()) {
    _heldKeys.push_back(code);
  } else if (!pressed && held != _heldKeys.end()) {
    _heldKeys.erase(held);
  }
  if (sink != nullptr) {
    sink->key(code, pressed);
  }
}

}  // namespace ax
