/*
 * Connects the window system to the engine. The constructor points a Metal layer at the view's
 * drawable and registers it with PresentingLayer; layout notes the size in pixels and draws.
 * Touches are scaled from points to pixels and passed on in batches, and keyboard notifications
 * are converted to design units for IMEDispatcher. Both look up the director's engine view at each
 * event and drop the event while there is none.
 */
#include "platform/EAGLView.h"

#include <algorithm>
#include <array>

#include "base/Director.h"
#include "base/GLView.h"
#include "base/Rect.h"
#include "platform/IMEDelegate.h"
#include "platform/IMEDispatcher.h"
#include "platform/PresentingLayer.h"
#include "platform/linux/metal/Metal.h"

namespace ax {

EAGLView::EAGLView(const ViewRect& frame)
    : NativeView(frame), _metalLayer(std::make_unique<mtl::MetalLayer>()), _originalRect(frame) {
  // The view is backed by its layer: the driver presents every frame into this view's drawable.
  _metalLayer->setTarget(&getDrawable());
  PresentingLayer::set(_metalLayer.get());
}

EAGLView::~EAGLView() {
  // Another view may have registered its own layer since, so the entry is cleared only while it
  // still names this view's layer.
  if (PresentingLayer::get() == _metalLayer.get()) {
    PresentingLayer::set(nullptr);
  }
  // The observer's callback captures this view, so it must be removed before the view is gone. An
  // id of 0 means none was added.
  if (_keyboardObserver != 0) {
    Keyboard::getInstance().removeObserver(_keyboardObserver);
  }
}

int EAGLView::getWidth() const {
  // Bounds 375.5 points wide at scale 2 give 375 × 2 = 750 here, while layoutSubviews, which does
  // not truncate, notes 751.
  return static_cast<int>(static_cast<int>(getBounds().width) * getContentScaleFactor());
}

int EAGLView::getHeight() const {
  return static_cast<int>(static_cast<int>(getBounds().height) * getContentScaleFactor());
}

void EAGLView::showKeyboard() { Keyboard::getInstance().becomeFirstResponder(&_textInputView); }

void EAGLView::hideKeyboard() { Keyboard::getInstance().resignFirstResponder(&_textInputView); }

void EAGLView::layoutSubviews() {
  Director* director = Director::getInstance();
  if (!director->isValid()) {
    return;
  }
  _surfaceWidth = getBounds().width * getContentScaleFactor();
  _surfaceHeight = getBounds().height * getContentScaleFactor();
  // Before the director has its view (the window's first layout) there is nothing to draw.
  if (director->getOpenGLView() != nullptr) {
    director->drawScene();
  }
}

void EAGLView::didMoveToWindow() {
  // Keeps the view at one observer however often it changes windows; a second one would dispatch
  // every keyboard event twice.
  if (_keyboardObserver == 0) {
    _keyboardObserver = Keyboard::getInstance().addObserver(
        [this](Keyboard::Notification notification, const Keyboard::Frames& frames) {
          onKeyboardNotification(notification, frames);
        });
  }
}

void EAGLView::touchesChanged(TouchPhase phase, const std::vector<NativeTouch>& touches) {
  GLView* view = Director::getInstance()->getOpenGLView();
  if (view == nullptr) {
    return;
  }
  const auto scale = static_cast<float>(getContentScaleFactor());
  // The engine view takes ten touches a call; the rest follow in further calls, so that no
  // finger is lost between its begin and its end.
  for (size_t first = 0; first < touches.size(); first += kMaxTouchesPerCall) {
    std::array<intptr_t, kMaxTouchesPerCall> ids{};
    std::array<float, kMaxTouchesPerCall> xs{};
    std::array<float, kMaxTouchesPerCall> ys{};
    std::array<float, kMaxTouchesPerCall> forces{};
    std::array<float, kMaxTouchesPerCall> maxForces{};
    // The last batch may be short: 23 touches go out as 10, 10 and 3.
    const int count = static_cast<int>(std::min<size_t>(kMaxTouchesPerCall, touches.size() - first));
    for (int i = 0; i < count; ++i) {
      const NativeTouch& touch = touches[first + i];
      ids[i] = touch.id;
      xs[i] = static_cast<float>(touch.x) * scale;
      ys[i] = static_cast<float>(touch.y) * scale;
      forces[i] = static_cast<float>(touch.force);
      maxForces[i] = static_cast<float>(touch.maximumPossibleForce);
    }
    switch (phase) {
      case TouchPhase::Began:
        view->handleTouchesBegin(count, ids.data(), xs.data(), ys.data());
        break;
      case TouchPhase::Moved:
        // Of the four calls only this one passes the forces on, though they are gathered for every
        // phase.
        view->handleTouchesMove(count, ids.data(), xs.data(), ys.data(), forces.data(), maxForces.data());
        break;
      case TouchPhase::Ended:
        view->handleTouchesEnd(count, ids.data(), xs.data(), ys.data());
        break;
      case TouchPhase::Cancelled:
        view->handleTouchesCancel(count, ids.data(), xs.data(), ys.data());
        break;
    }
  }
}

void EAGLView::onKeyboardNotification(Keyboard::Notification notification, const Keyboard::Frames& frames) {
  GLView* view = Director::getInstance()->getOpenGLView();
  if (view == nullptr) {
    return;
  }
  // Screen rectangles (y downwards) into this view's space with y upwards, then pixels, then
  // design units. A negative viewport origin (the design area overhanging the frame) widens
  // the rectangles by the overhang.
  const ViewRect& frame = getFrame();
  const auto scale = static_cast<float>(getContentScaleFactor());
  const float viewportY = view->getViewPortRect().origin.y;
  // Zero or negative, so subtracting it from a height can only enlarge the rectangle.
  const float overhang = std::min(viewportY, 0.0f);
  auto toDesignUnits = [&](const ViewRect& screenRect, bool shiftByViewport) {
    const auto x = static_cast<float>(screenRect.x - frame.x);
    const auto yDown = static_cast<float>(screenRect.y - frame.y);
    const auto width = static_cast<float>(screenRect.width);
    const auto height = static_cast<float>(screenRect.height);
    // The lower edge becomes the origin. In a frame 568 points high at scale 2, a keyboard at y
    // 352 and 216 high gets y = (568 - 352 - 216) × 2 = 0 and height 432.
    Rect rect(x * scale, (static_cast<float>(frame.height) - yDown - height) * scale, width * scale, height * scale);
    // The shift applies to the begin rectangle, the added height to both. With a viewport origin
    // of -40, the height of 432 grows to 472 in both, while y goes from 0 to -40 for begin and
    // stays 0 for end.
    if (shiftByViewport && viewportY < 0.0f) {
      rect.origin.y += viewportY;
    }
    rect.size.height -= overhang;
    // The division comes last because the viewport's overhang is added in pixels; with a y scale
    // of 2, the height of 472 becomes 236 design units.
    return Rect(rect.origin.x / view->getScaleX(), rect.origin.y / view->getScaleY(),
                rect.size.width / view->getScaleX(), rect.size.height / view->getScaleY());
  };
  KeyboardNotificationInfo info{toDesignUnits(frames.begin, true), toDesignUnits(frames.end, false),
                                static_cast<float>(frames.duration)};
  IMEDispatcher* dispatcher = IMEDispatcher::sharedDispatcher();
  switch (notification) {
    case Keyboard::Notification::WillShow:
      dispatcher->dispatchKeyboardWillShow(info);
      break;
    case Keyboard::Notification::DidShow:
      // Set before the dispatch, so that code asking isKeyboardShown() during the event gets the
      // new state.
      _keyboardShown = true;
      dispatcher->dispatchKeyboardDidShow(info);
      break;
    case Keyboard::Notification::WillHide:
      dispatcher->dispatchKeyboardWillHide(info);
      break;
    case Keyboard::Notification::DidHide:
      _keyboardShown = false;
      dispatcher->dispatchKeyboardDidHide(info);
      break;
  }
}

}  // namespace ax
