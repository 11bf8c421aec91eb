// The engine view of this platform, over a native view (EAGLView) whose drawable the renderer
// draws into. The frame size is the native view's size in pixels when the view is built; the
// native view's window owns it, or this view does when it made the native view itself.
// Input: each frame's `pollEvents` lets the window system deliver the queued touches and
// typing (InputQueue), which reach the engine view and the input method.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/GLView.h"

namespace ax {

class EAGLView;

class GLViewImpl : public GLView {
public:
  // The colour formats a new native view can be asked for.
  enum class PixelFormat { RGB565, RGBA8 };

  // --- Creation ------------------------------------------------------------------------------

  // Adopts a native view (not owned); frame and design size become its size in pixels.
  // Autoreleased; null for a null view.
  static GLViewImpl* createWithEAGLView(EAGLView* nativeView);
  // Makes its own native view over `rect` (points) at the main screen's scale; the name, zoom
  // factor and resizable flag are not used. Autoreleased; null for an empty rectangle.
  static GLViewImpl* create(std::string_view viewName, const Rect& rect, float frameZoomFactor = 1.0f,
                            bool resizable = false);
  // Makes its own native view of exactly the rectangle's size in pixels (content scale 1),
  // named `viewName`. Autoreleased; null for an empty rectangle.
  static GLViewImpl* createWithRect(std::string_view viewName, const Rect& rect);

  // Chooses the native view's formats from the context attributes: colour bits 8/8/8/8 give
  // RGBA8 and 5/6/5/0 RGB565; depth and stencil 24/8 give 0x88F0 and 0/0 give 0; other
  // combinations keep the previous choice. The multisampling count is always copied.
  static void convertAttributes();
  static PixelFormat getPixelFormat();
  static uint32_t getDepthFormat();
  static int32_t getMultisamplingCount();

  ~GLViewImpl() override;

  // --- Platform operations -------------------------------------------------------------------

  // Stops the frame driver, takes the native view out of its window and releases this view.
  void end() override;
  bool isViewReady() override { return _eaglView != nullptr; }
  // Nothing: the frame is complete once the renderer has drawn it into the drawable.
  void swapBuffers() override {}
  void setImeKeyboardState(bool open) override;
  // Delivers the queued input.
  void pollEvents() override;
  // Sets both scales to the factor and the native view's content scale, which lays it out
  // again; true.
  bool setContentScaleFactor(float scaleFactor) override;
  float getContentScaleFactor() const override;
  void* getEAGLView() const override;
  EAGLView* getNativeView() const { return _eaglView; }
  // The visible area less the native view's safe-area insets, in design units.
  Rect getSafeAreaRect() const override;
  // Runs function(userData) on the main thread at the next scheduler update.
  void queueOperation(void (*function)(void*), void* userData) override;

protected:
  GLViewImpl();
  bool initWithRect(const Rect& rect);
  void adopt(EAGLView* nativeView);

private:
  // The view autoreleased when initialised, otherwise deleted and null.
  static GLViewImpl* finishCreation(GLViewImpl* view, bool initialised);

  EAGLView* _eaglView = nullptr;
  // Set when this view made the native view and no window took it.
  std::unique_ptr<EAGLView> _ownedView;
};

}  // namespace ax
