// The engine's native view: the window-system view whose drawable the renderer draws into.
// It hands the window system's touches to the director's engine view in pixels (at most ten a
// call, further calls for the rest), raises and lowers the on-screen keyboard through its
// hidden text-input view, and turns the keyboard's notifications into the input method's four
// keyboard events, with the keyboard's rectangles in design units.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/TextInputView.h"
#include "platform/linux/keyboard/Keyboard.h"
#include "platform/linux/view/NativeView.h"

namespace ax {

namespace mtl {
class MetalLayer;
}

class EAGLView : public NativeView {
public:
  // Touches handed to the engine view in one call.
  static constexpr int kMaxTouchesPerCall = 10;

  // A view over the frame (points) at the main screen's scale.
  explicit EAGLView(const ViewRect& frame);
  // Stops observing the keyboard; the text-input view gives up the keyboard.
  ~EAGLView() override;

  // The bounds' size, truncated to whole points, times the content scale, truncated again.
  int getWidth() const;
  int getHeight() const;
  // The drawable's size in pixels as of the last layout.
  double getSurfaceWidth() const { return _surfaceWidth; }
  double getSurfaceHeight() const { return _surfaceHeight; }
  // The frame the view was created with.
  const ViewRect& getOriginalRect() const { return _originalRect; }

  // Makes the text-input view the keyboard's first responder, which raises the keyboard.
  void showKeyboard();
  // Lowers the keyboard.
  void hideKeyboard();
  // True between the keyboard's did-show and did-hide notifications.
  bool isKeyboardShown() const { return _keyboardShown; }
  TextInputView& getTextInputView() { return _textInputView; }
  // The layer the renderer presents its frames through: they land in this view's drawable.
  mtl::MetalLayer& getMetalLayer() { return *_metalLayer; }

protected:
  // While the director runs: notes the drawable's size and, once the director has its view,
  // draws one frame at once.
  void layoutSubviews() override;
  // Starts observing the keyboard.
  void didMoveToWindow() override;
  void touchesChanged(TouchPhase phase, const std::vector<NativeTouch>& touches) override;

private:
  void onKeyboardNotification(Keyboard::Notification notification, const Keyboard::Frames& frames);

  TextInputView _textInputView;
  std::unique_ptr<mtl::MetalLayer> _metalLayer;
  ViewRect _originalRect;
  double _surfaceWidth = 0.0;
  double _surfaceHeight = 0.0;
  bool _keyboardShown = false;
  Keyboard::ObserverId _keyboardObserver = 0;
};

}  // namespace ax
