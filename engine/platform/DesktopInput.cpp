#include "platform/DesktopInput.h"

#include <algorithm>
#include <cmath>

#include "base/Director.h"
#include "base/EventCustom.h"
#include "base/EventDispatcher.h"
#include "base/EventKeyboard.h"
#include "base/EventListenerTouchOneByOne.h"
#include "base/EventMouse.h"
#include "base/Log.h"
#include "base/Touch.h"
#include "platform/DirectorCaller.h"
#include "platform/EAGLView.h"
#include "platform/GLViewImpl.h"
#include "platform/IMEDelegate.h"
#include "platform/IMEDispatcher.h"
#include "platform/linux/displaylink/RunLoop.h"
#include "platform/linux/window/DesktopWindow.h"
#include "platform/linux/window/KeyTable.h"

namespace ax {

namespace desktopinput {

using KeyCode = EventKeyboard::KeyCode;

constexpr int32_t kModifierKeys[] = {static_cast<int32_t>(KeyCode::KEY_CTRL), static_cast<int32_t>(KeyCode::KEY_ALT),
                                     static_cast<int32_t>(KeyCode::KEY_HYPER)};

bool isModifier(int32_t code) { return std::find(std::begin(kModifierKeys), std::end(kModifierKeys), code) != std::end(kModifierKeys); }

// UTF-8 to UTF-16 code units; a byte that starts no valid sequence becomes U+FFFD.
std::vector<char16_t> utf16Units(std::string_view text) {
  std::vector<char16_t> units;
  units.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    char32_t point = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    bool valid = length != 0 && i + length <= text.size();
    for (size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      point = (point << 6) | (next & 0x3F);
    }
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    valid = valid && point >= kSmallest[length] && point <= 0x10FFFF && (point < 0xD800 || point > 0xDFFF);
    if (!valid) {
      units.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    if (point >= 0x10000) {
      point -= 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (point >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (point & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(point));
    }
    i += length;
  }
  return units;
}

void dispatch(Event& event) {
  if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher()) {
    dispatcher->dispatchEvent(&event);
  }
}

}  // namespace desktopinput

DesktopInput& DesktopInput::getInstance() {
  // Never destroyed: engine views let go of it while the process ends, in no particular order.
  static DesktopInput* input = new DesktopInput();
  return *input;
}

void DesktopInput::attachView(GLViewImpl* view) {
  _view = view;
  _heldModifiers.clear();
  DesktopWindow* window = DesktopWindow::getOpen();
  if (window == nullptr) {
    return;
  }
  window->setInputSink(view != nullptr ? this : nullptr);
  EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
  if (view == nullptr || dispatcher == nullptr || dispatcher == _touchLogDispatcher) {
    return;
  }
  // Before every other listener, claiming nothing: the log shows what reached the dispatcher.
  auto* listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [](Touch* touch, Event*) {
    const Vec2 point = touch->getLocationInView();
    ax::log(LogLevel::Info, "{}Window: touch {} began at ({}, {})\n", touch->getId(), point.x, point.y);
    return false;
  };
  dispatcher->addEventListenerWithFixedPriority(listener, -1000);
  _touchLogDispatcher = dispatcher;
}

Vec2 DesktopInput::toDesignUnits(double x, double y) const {
  if (_view == nullptr) {
    return Vec2(static_cast<float>(x), static_cast<float>(y));
  }
  // As the view converts touches: points to pixels, then into the viewport's design units.
  const float scale = _view->getContentScaleFactor();
  return _view->toDesignUnits(static_cast<float>(x) * scale, static_cast<float>(y) * scale);
}

void DesktopInput::postMouse(int32_t type, int32_t button, double x, double y, float scrollX, float scrollY) {
  EventMouse event(static_cast<EventMouse::MouseEventType>(type));
  event.setMouseButton(button);
  const Vec2 point = toDesignUnits(x, y);
  event.setCursorPosition(point.x, point.y);
  event.setScrollData(scrollX, scrollY);
  desktopinput::dispatch(event);
}

void DesktopInput::mouseButton(int32_t button, bool pressed, double x, double y) {
  postMouse(static_cast<int32_t>(pressed ? EventMouse::MouseEventType::MOUSE_DOWN : EventMouse::MouseEventType::MOUSE_UP),
            button, x, y, 0.0f, 0.0f);
}

void DesktopInput::mouseMoved(double x, double y) {
  postMouse(static_cast<int32_t>(EventMouse::MouseEventType::MOUSE_MOVE), -1, x, y, 0.0f, 0.0f);
}

void DesktopInput::mouseWheel(double x, double y, float scrollX, float scrollY) {
  postMouse(static_cast<int32_t>(EventMouse::MouseEventType::MOUSE_SCROLL), -1, x, y, scrollX, scrollY);
}

bool DesktopInput::modifierHeld() const { return !_heldModifiers.empty(); }

void DesktopInput::key(int32_t code, bool pressed) {
  using KeyCode = EventKeyboard::KeyCode;
  if (desktopinput::isModifier(code)) {
    std::erase(_heldModifiers, code);
    if (pressed) {
      _heldModifiers.push_back(code);
    }
  }
  IMEDispatcher* ime = IMEDispatcher::sharedDispatcher();
  if (pressed || code == _keyOfPendingText) {
    _keyOfPendingText = -1;
  }
  if (pressed && ime->getAttachedDelegate() != nullptr && !modifierHeld()) {
    const auto key = static_cast<KeyCode>(code);
    if (key == KeyCode::KEY_BACKSPACE) {
      ime->dispatchDeleteBackward();
      return;
    }
    if (key == KeyCode::KEY_ENTER) {
      ime->dispatchInsertText("\n", 1);
      return;
    }
    if (key == KeyCode::KEY_TAB) {
      ime->dispatchInsertText("\t", 1);
      return;
    }
    if (engineKeyTypesText(code)) {
      return;  // its text follows as text
    }
  }
  if (pressed && ime->getAttachedDelegate() == nullptr && engineKeyTypesText(code)) {
    _keyOfPendingText = code;
  }
  EventKeyboard event(static_cast<KeyCode>(code), pressed);
  desktopinput::dispatch(event);
}

void DesktopInput::text(std::string_view utf8) {
  if (utf8.empty()) {
    return;
  }
  IMEDispatcher* ime = IMEDispatcher::sharedDispatcher();
  const bool keysOwnText = _keyOfPendingText >= 0;
  _keyOfPendingText = -1;
  if (ime->getAttachedDelegate() != nullptr) {
    if (keysOwnText) {
      return;  // the character of a key press that attached the delegate
    }
    ime->dispatchInsertText(utf8.data(), utf8.size());
    return;
  }
  for (char16_t unit : desktopinput::utf16Units(utf8)) {
    EventCustom event(kTextKeyEvent);
    event.setUserData(&unit);
    desktopinput::dispatch(event);
  }
}

void DesktopInput::resized(int width, int height) {
  if (_view == nullptr || _view->getNativeView() == nullptr) {
    return;
  }
  EAGLView* native = _view->getNativeView();
  native->setFrame(ViewRect{0.0, 0.0, static_cast<double>(width), static_cast<double>(height)});
  _view->setFrameSize(static_cast<float>(native->getWidth()), static_cast<float>(native->getHeight()));
  // The design asked for keeps its scale on the axis that limits it, and the other axis grows to
  // the window's edges: the view fills the window at any shape, with no bars.
  const Size asked = _view->getAskedDesignSize();
  const Size frame = _view->getFrameSize();
  if (_view->getResolutionPolicy() != ResolutionPolicy::UNSET && asked.width > 0.0f && asked.height > 0.0f &&
      frame.height > 0.0f) {
    // The height is kept where the width it gives, in whole points, is no less than the width asked:
    // the asked size is often itself a shape rounded up to whole points (1366 x 768 for a 16:9
    // window), and the window's own shape, given again, lays out as it did.
    const bool wider = std::ceil(frame.width * asked.height / frame.height) >= asked.width;
    _view->setDesignResolutionSize(asked.width, asked.height,
                                   wider ? ResolutionPolicy::FIXED_HEIGHT : ResolutionPolicy::FIXED_WIDTH);
  }
  native->layoutIfNeeded();
}

void DesktopInput::closeRequested() {
  DirectorCaller::getInstance()->stopMainLoop();
  RunLoop::getMain().stop();
}

}  // namespace ax
