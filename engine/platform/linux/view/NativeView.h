// A view of the Linux stand-in's window system: a frame in points, a content scale (pixels per
// point, the main screen's at creation) and the drawable it owns, always frame size x scale
// pixels. While it sits in the window it has the screen's safe-area insets where they overlap
// it, and the window delivers touches to it; a view with multiple touch disabled (the default)
// receives one finger at a time.
//
// Subclasses react through the hooks: laying out, joining the window, touches.
// Main thread only.
#pragma once

#include <vector>

#include "platform/linux/touches/NativeTouch.h"
#include "platform/linux/touches/TouchFilter.h"
#include "platform/linux/view/Drawable.h"
#include "platform/linux/view/Screen.h"

namespace ax {

class Window;

class NativeView {
public:
  explicit NativeView(const ViewRect& frame);
  virtual ~NativeView();

  NativeView(const NativeView&) = delete;
  NativeView& operator=(const NativeView&) = delete;

  // --- Geometry ------------------------------------------------------------------------------

  const ViewRect& getFrame() const { return _frame; }
  // Moves or resizes the view; the drawable follows and a layout is due.
  void setFrame(const ViewRect& frame);
  // The view's own rectangle: its frame's size at the origin.
  ViewRect getBounds() const { return ViewRect{0.0, 0.0, _frame.width, _frame.height}; }
  double getContentScaleFactor() const { return _contentScaleFactor; }
  // Pixels per point; values that are not positive are ignored. The drawable follows and a
  // layout is due.
  void setContentScaleFactor(double scale);
  // The drawable the renderer draws into; valid as long as the view.
  Drawable& getDrawable() { return _drawable; }
  const Drawable& getDrawable() const { return _drawable; }
  // The parts of the view that system overlays cover, in points; none outside the window.
  EdgeInsets getSafeAreaInsets() const;

  // --- Layout --------------------------------------------------------------------------------

  void setNeedsLayout() { _needsLayout = true; }
  // Runs `layoutSubviews` once if a layout is due.
  void layoutIfNeeded();

  // --- Window and input ----------------------------------------------------------------------

  bool isInWindow() const { return _window != nullptr; }
  void setMultipleTouchEnabled(bool enabled) { _touchFilter.setMultipleTouchEnabled(enabled); }
  bool isMultipleTouchEnabled() const { return _touchFilter.isMultipleTouchEnabled(); }
  // One phase of touches from the window system; what passes the view's filter reaches
  // `touchesChanged`.
  void deliverTouches(TouchPhase phase, const std::vector<NativeTouch>& touches);

protected:
  virtual void layoutSubviews() {}
  virtual void didMoveToWindow() {}
  virtual void touchesChanged(TouchPhase phase, const std::vector<NativeTouch>& touches) {}

private:
  friend class Window;
  void resizeDrawable();

  ViewRect _frame;
  double _contentScaleFactor = 1.0;
  Drawable _drawable;
  TouchFilter _touchFilter;
  bool _needsLayout = true;
  Window* _window = nullptr;
};

}  // namespace ax
