#include "platform/linux/window/DesktopWindow.h"

#include <EGL/egl.h>
#include <GLES3/gl31.h>
#include <SDL.h>

#include "platform/linux/displaylink/RunLoop.h"

#if defined(VANDREL_ADDRESS_SANITIZER)
// SDL keeps a session-bus connection it does not end when it quits (the D-Bus library's own
// memory, freed only by a shutdown SDL 2.26 never calls): not ours to report.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

namespace ax {

namespace desktopwindow {

DesktopWindow*& openWindow() {
  static DesktopWindow* window = nullptr;
  return window;
}

std::string sdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

}  // namespace desktopwindow

std::unique_ptr<DesktopWindow> DesktopWindow::open(const Options& options, std::string& error) {
  if (desktopwindow::openWindow() != nullptr) {
    error = "a window is open already";
    return nullptr;
  }
  if (options.width <= 0 || options.height <= 0) {
    error = "the window size is empty";
    return nullptr;
  }
  // The device draws through EGL: the window's context must be an EGL one, on X11 too.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
  // A desktop game's window: it does not stop the screen saver and keeps no compositor bypass.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = desktopwindow::sdlError("no video");
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
      SDL_Quit();
    }
    return nullptr;
  }
  std::unique_ptr<DesktopWindow> window(new DesktopWindow());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // The frames are drawn off screen and copied in: the window needs no depth or stencil.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  window->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  if (window->_window == nullptr) {
    error = desktopwindow::sdlError("no window");
    return nullptr;  // the destructor lets the video subsystem go
  }
  window->_context = SDL_GL_CreateContext(window->_window);
  if (window->_context == nullptr) {
    error = desktopwindow::sdlError("no OpenGL ES 3.1 context");
    return nullptr;  // the destructor closes the window
  }
  if (SDL_GL_MakeCurrent(window->_window, window->_context) != 0) {
    error = desktopwindow::sdlError("the context cannot be made current");
    return nullptr;
  }
  if (eglGetCurrentContext() == EGL_NO_CONTEXT) {
    error = "the window's context is not an EGL one";
    return nullptr;
  }
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  window->_renderer = renderer != nullptr ? renderer : "";
  window->_vsync = SDL_GL_SetSwapInterval(1) == 0;
  SDL_StartTextInput();

  desktopwindow::openWindow() = window.get();
  mtl::setWindowOutput(window.get());
  Pasteboard::general().setSystemClipboard(window.get());
  DesktopWindow* opened = window.get();
  RunLoop::getMain().setInputSource([opened] { opened->pollEvents(); });
  return window;
}

DesktopWindow* DesktopWindow::getOpen() { return desktopwindow::openWindow(); }

DesktopWindow::~DesktopWindow() {
  if (desktopwindow::openWindow() == this) {
    desktopwindow::openWindow() = nullptr;
    RunLoop::getMain().setInputSource(nullptr);
    Pasteboard::general().setSystemClipboard(nullptr);
    mtl::setWindowOutput(nullptr);
    SDL_StopTextInput();
  }
  if (_context != nullptr) {
    SDL_GL_MakeCurrent(_window, nullptr);
    SDL_GL_DeleteContext(_context);
  }
  if (_window != nullptr) {
    SDL_DestroyWindow(_window);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The last subsystem gone: SDL's own connections (the session bus among them) go too.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
    SDL_Quit();
  }
}

int DesktopWindow::getWidth() const {
  int width = 0;
  SDL_GetWindowSize(_window, &width, nullptr);
  return width;
}

int DesktopWindow::getHeight() const {
  int height = 0;
  SDL_GetWindowSize(_window, nullptr, &height);
  return height;
}

int DesktopWindow::framebufferWidth() const {
  int width = 0;
  SDL_GL_GetDrawableSize(_window, &width, nullptr);
  return width;
}

int DesktopWindow::framebufferHeight() const {
  int height = 0;
  SDL_GL_GetDrawableSize(_window, nullptr, &height);
  return height;
}

void DesktopWindow::swapBuffers() { SDL_GL_SwapWindow(_window); }

std::optional<std::string> DesktopWindow::read() {
  if (SDL_HasClipboardText() != SDL_TRUE) {
    return std::nullopt;
  }
  char* text = SDL_GetClipboardText();
  if (text == nullptr) {
    return std::nullopt;
  }
  std::string copy(text);
  SDL_free(text);
  return copy;
}

void DesktopWindow::write(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

void DesktopWindow::clear() { SDL_SetClipboardText(""); }

}  // namespace ax
