/*
 * Opens a desktop window through SDL with an OpenGL ES context and plugs it into the rest of the
 * platform. Opening runs in a fixed order: load SDL, set hints, start video, create window and
 * context, and only then register with the GPU output, the pasteboard and the run loop. The
 * destructor undoes whatever part of that was reached, so a half-opened window is cleaned up by
 * simply dropping it. A single process-wide pointer records the open window and tells the
 * destructor whether the registrations were made.
 */
#include "platform/linux/window/DesktopWindow.h"

#include <EGL/egl.h>
#include <GLES3/gl31.h>

#include "platform/linux/displaylink/RunLoop.h"
#include "platform/linux/window/SdlFunctions.h"

#if defined(VANDREL_ADDRESS_SANITIZER)
// SDL keeps a session-bus connection it does not end when it quits (the D-Bus library's own
// memory, freed only by a shutdown SDL 2.26 never calls): not ours to report.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

namespace ax {

namespace desktopwindow {

// Returns a reference to the pointer, so callers both read it and assign through it.
DesktopWindow*& openWindow() {
  static DesktopWindow* window = nullptr;
  return window;
}

std::string sdlError(const char* what) { return std::string(what) + ": " + sdl().SDL_GetError(); }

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
  // Has to come before any use of sdl(), which dereferences this same pointer without a check.
  if (SdlFunctions::get() == nullptr) {
    error = "no SDL2 (" + SdlFunctions::library().error() + ")";
    return nullptr;
  }
  // The device draws through EGL: the window's context must be an EGL one, on X11 too.
  sdl().SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  sdl().SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
  // A desktop game's window: it does not stop the screen saver and keeps no compositor bypass.
  sdl().SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  sdl().SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // SDL reads some hints, the screen saver's among them, while video starts, so they are set
  // before this call.
  if (sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = desktopwindow::sdlError("no video");
    // No DesktopWindow exists yet whose destructor could do this. SDL is shut down entirely only
    // if no other subsystem is running.
    if (sdl().SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
      sdl().SDL_Quit();
    }
    return nullptr;
  }
  // From here the object answers for the started video subsystem: each early return destroys it.
  // Its error text is taken before that, while SDL's message is still the one for the failed call.
  std::unique_ptr<DesktopWindow> window(new DesktopWindow());
  // The attributes apply to windows and contexts created afterwards, so all of them are set before
  // SDL_CreateWindow.
  sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  sdl().SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  sdl().SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  sdl().SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  sdl().SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // The frames are drawn off screen and copied in: the window needs no depth or stencil.
  sdl().SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  sdl().SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  window->_window = sdl().SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  if (window->_window == nullptr) {
    error = desktopwindow::sdlError("no window");
    return nullptr;  // the destructor lets the video subsystem go
  }
  window->_context = sdl().SDL_GL_CreateContext(window->_window);
  if (window->_context == nullptr) {
    error = desktopwindow::sdlError("no OpenGL ES 3.1 context");
    return nullptr;  // the destructor closes the window
  }
  if (sdl().SDL_GL_MakeCurrent(window->_window, window->_context) != 0) {
    error = desktopwindow::sdlError("the context cannot be made current");
    return nullptr;
  }
  // The hint is only a request. EGL reports no current context if SDL made this one some other
  // way, such as GLX.
  if (eglGetCurrentContext() == EGL_NO_CONTEXT) {
    error = "the window's context is not an EGL one";
    return nullptr;
  }
  // Needs the current context, and may give null, from which a std::string must not be built.
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  window->_renderer = renderer != nullptr ? renderer : "";
  // The interval belongs to the current context, and SDL returns 0 when it was accepted.
  window->_vsync = sdl().SDL_GL_SetSwapInterval(1) == 0;
  sdl().SDL_StartTextInput();
  AppState& state = AppState::getInstance();
  // The observers hold the raw SDL window, so the destructor removes them before destroying it.
  // The titles are captured by value because the options may be gone by the time a notification
  // arrives.
  SDL_Window* shown = window->_window;
  const std::string paused = options.title + " (paused)";
  window->_backgroundObserver = state.addObserver(AppState::Notification::DidEnterBackground,
                                                  [shown, paused] { sdl().SDL_SetWindowTitle(shown, paused.c_str()); });
  window->_foregroundObserver = state.addObserver(
      AppState::Notification::WillEnterForeground,
      [shown, title = options.title] { sdl().SDL_SetWindowTitle(shown, title.c_str()); });

  // Registered last, so no failed attempt is ever visible as the open window.
  desktopwindow::openWindow() = window.get();
  mtl::setWindowOutput(window.get());
  Pasteboard::general().setSystemClipboard(window.get());
  // The raw pointer stays valid when the unique_ptr moves to the caller, and the destructor clears
  // the input source that uses it.
  DesktopWindow* opened = window.get();
  RunLoop::getMain().setInputSource([opened] { opened->pollEvents(); });
  return window;
}

DesktopWindow* DesktopWindow::getOpen() { return desktopwindow::openWindow(); }

DesktopWindow::~DesktopWindow() {
  // Both observers are added together, so one nonzero id stands for the pair; zero means opening
  // failed earlier.
  if (_backgroundObserver != 0) {
    AppState::getInstance().removeObserver(_backgroundObserver);
    AppState::getInstance().removeObserver(_foregroundObserver);
  }
  // False for a window that failed to open, which must not disturb registrations it never made.
  if (desktopwindow::openWindow() == this) {
    desktopwindow::openWindow() = nullptr;
    RunLoop::getMain().setInputSource(nullptr);
    Pasteboard::general().setSystemClipboard(nullptr);
    mtl::setWindowOutput(nullptr);
    sdl().SDL_StopTextInput();
  }
  // The context is released before it is deleted, and both happen while its window still exists.
  if (_context != nullptr) {
    sdl().SDL_GL_MakeCurrent(_window, nullptr);
    sdl().SDL_GL_DeleteContext(_context);
  }
  if (_window != nullptr) {
    sdl().SDL_DestroyWindow(_window);
  }
  // Balances the SDL_InitSubSystem in open; SDL counts these, so another user of video keeps it
  // running.
  sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The last subsystem gone: SDL's own connections (the session bus among them) go too.
  if (sdl().SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
    sdl().SDL_Quit();
  }
}

int DesktopWindow::getWidth() const {
  int width = 0;
  sdl().SDL_GetWindowSize(_window, &width, nullptr);
  return width;
}

int DesktopWindow::getHeight() const {
  int height = 0;
  sdl().SDL_GetWindowSize(_window, nullptr, &height);
  return height;
}

int DesktopWindow::framebufferWidth() const {
  int width = 0;
  // Pixels, not the points of SDL_GetWindowSize; the two can differ on a scaled display. SDL
  // accepts null for the dimension not wanted.
  sdl().SDL_GL_GetDrawableSize(_window, &width, nullptr);
  return width;
}

int DesktopWindow::framebufferHeight() const {
  int height = 0;
  sdl().SDL_GL_GetDrawableSize(_window, nullptr, &height);
  return height;
}

std::string DesktopWindow::getTitle() const {
  const char* title = sdl().SDL_GetWindowTitle(_window);
  return title != nullptr ? title : "";
}

void DesktopWindow::swapBuffers() { sdl().SDL_GL_SwapWindow(_window); }

std::optional<std::string> DesktopWindow::read() {
  // SDL answers false for empty text as well, so an empty clipboard reads as nullopt.
  if (sdl().SDL_HasClipboardText() != SDL_TRUE) {
    return std::nullopt;
  }
  char* text = sdl().SDL_GetClipboardText();
  if (text == nullptr) {
    return std::nullopt;
  }
  // SDL allocated the buffer, so it is copied first and then given back through SDL_free, not free
  // or delete.
  std::string copy(text);
  sdl().SDL_free(text);
  return copy;
}

void DesktopWindow::write(const std::string& text) { sdl().SDL_SetClipboardText(text.c_str()); }

void DesktopWindow::clear() { sdl().SDL_SetClipboardText(""); }

}  // namespace ax
