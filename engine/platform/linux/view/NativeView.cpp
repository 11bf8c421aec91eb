/*
 * Keeps a view's drawable, layout and touches in step with its frame and scale. A change of either
 * resizes the drawable at once but only requests a layout, which layoutIfNeeded runs later.
 * Touches go through the filter before the view's own handler sees them.
 */
#include "platform/linux/view/NativeView.h"

#include <algorithm>

#include "platform/linux/view/Window.h"

namespace ax {

NativeView::NativeView(const ViewRect& frame) : _frame(frame), _contentScaleFactor(Screen::getMain().getScale()) {
  resizeDrawable();
}

NativeView::~NativeView() {
  if (_window != nullptr) {
    _window->forgetView(this);
  }
}

void NativeView::setFrame(const ViewRect& frame) {
  _frame = frame;
  resizeDrawable();
  setNeedsLayout();
}

void NativeView::setContentScaleFactor(double scale) {
  // Written as a negation so that NaN is refused along with zero and negative scales.
  if (!(scale > 0.0)) {
    return;
  }
  _contentScaleFactor = scale;
  resizeDrawable();
  setNeedsLayout();
}

void NativeView::resizeDrawable() {
  // The cast drops fractions: 100.5 points at scale 1.5 make 150 pixels, not 151.
  _drawable.resize(static_cast<int>(_frame.width * _contentScaleFactor),
                   static_cast<int>(_frame.height * _contentScaleFactor));
}

EdgeInsets NativeView::getSafeAreaInsets() const {
  if (_window == nullptr) {
    return EdgeInsets{};
  }
  // The window covers the screen: keep what of the screen's insets overlaps this view.
  const Screen& screen = Screen::getMain();
  const EdgeInsets& insets = screen.getSafeAreaInsets();
  const ViewRect bounds = screen.getBounds();
  // With a top inset of 44, a view at y 20 keeps 24, and one at y 60 keeps 0.
  return EdgeInsets{
      std::max(0.0, insets.top - _frame.y),
      std::max(0.0, insets.left - _frame.x),
      std::max(0.0, _frame.y + _frame.height - (bounds.height - insets.bottom)),
      std::max(0.0, _frame.x + _frame.width - (bounds.width - insets.right)),
  };
}

void NativeView::layoutIfNeeded() {
  if (_needsLayout) {
    // Cleared first, so that a layout requested during layoutSubviews is kept for the next call.
    _needsLayout = false;
    layoutSubviews();
  }
}

void NativeView::deliverTouches(TouchPhase phase, const std::vector<NativeTouch>& touches) {
  const std::vector<NativeTouch> passed = _touchFilter.filter(phase, touches);
  if (!passed.empty()) {
    touchesChanged(phase, passed);
  }
}

}  // namespace ax
