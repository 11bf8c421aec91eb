// The application's one window on the Linux stand-in, covering the main screen. It owns the
// view put into it, delivers the window system's touches to that view, and, once made key,
// is what the system's key-window questions answer about.
// Main thread only.
#pragma once

#include <memory>

#include "platform/linux/view/Screen.h"

namespace ax {

class NativeView;

class Window {
public:
  // The process's window.
  static Window& getMain();
  // The key window; null until a window is made key.
  static Window* getKeyWindow();

  ~Window();

  // Puts the view into the window, which owns it from then on; a previous root view is
  // destroyed. The view hears `didMoveToWindow`.
  void setRootView(std::unique_ptr<NativeView> view);
  NativeView* getRootView() const { return _rootView.get(); }
  // Takes the view out of the window and destroys it; nothing for any other view.
  void removeView(NativeView* view);

  // Makes this the key window and lays its view out.
  void makeKeyAndVisible();
  bool isKeyWindow() const { return getKeyWindow() == this; }
  // The screen's insets: the window covers the whole screen.
  EdgeInsets getSafeAreaInsets() const { return Screen::getMain().getSafeAreaInsets(); }

private:
  friend class NativeView;
  Window() = default;
  // A root view being destroyed by someone else leaves the window.
  void forgetView(NativeView* view);

  std::unique_ptr<NativeView> _rootView;
};

}  // namespace ax
