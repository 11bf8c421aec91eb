#include "platform/linux/view/Window.h"

#include "platform/linux/view/NativeView.h"

namespace ax {

namespace {
Window* keyWindow = nullptr;
}

Window& Window::getMain() {
  // Never destroyed: views it holds reach other process-wide objects when they go, and those
  // may already be gone at exit.
  static Window* window = new Window();
  return *window;
}

Window* Window::getKeyWindow() { return keyWindow; }

Window::~Window() {
  if (keyWindow == this) {
    keyWindow = nullptr;
  }
  removeView(_rootView.get());
}

void Window::setRootView(std::unique_ptr<NativeView> view) {
  removeView(_rootView.get());
  _rootView = std::move(view);
  if (_rootView != nullptr) {
    _rootView->_window = this;
    _rootView->didMoveToWindow();
  }
}

void Window::removeView(NativeView* view) {
  if (view == nullptr || view != _rootView.get()) {
    return;
  }
  view->_window = nullptr;
  _rootView.reset();
}

void Window::forgetView(NativeView* view) {
  if (view == _rootView.get()) {
    // The owner is destroying it already: let go without deleting it again.
    (void)_rootView.release();
  }
}

void Window::makeKeyAndVisible() {
  keyWindow = this;
  if (_rootView != nullptr) {
    _rootView->layoutIfNeeded();
  }
}

}  // namespace ax
