// The view of this platform: a headless drawable of a fixed pixel size. It presents nothing;
// the frame is complete once the renderer has drawn it.
#pragma once

#include <string_view>

#include "platform/GLView.h"

namespace ax {

class GLViewImpl : public GLView {
public:
  // A view whose frame and design size are the given pixel size; autoreleased.
  static GLViewImpl* createWithRect(std::string_view viewName, const Rect& rect);

  // Stops the frame driver and releases the view (the director's reference).
  void end() override;
  bool isViewReady() override { return true; }
  void swapBuffers() override {}
  void setImeKeyboardState(bool open) override {}

protected:
  GLViewImpl() = default;
  bool initWithRect(std::string_view viewName, const Rect& rect);
};

}  // namespace ax
