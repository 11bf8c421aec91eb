// The program's window on a desktop (X11, or Wayland through SDL), over SDL2: a resizable window
// whose OpenGL ES 3.1 context, made through EGL, is current on the main thread before the GPU
// device is made, so the device draws through it (metal/Metal.h, WindowOutput) and presents each
// frame into the window. While it is open it is also the main run loop's input source (its
// events are read at every refresh, InputTranslator), the pasteboard's clipboard, and the GPU's
// window output. At most one is open at a time.
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/linux/appstate/AppState.h"
#include "platform/linux/metal/Metal.h"
#include "platform/linux/pasteboard/Pasteboard.h"
#include "platform/linux/window/InputTranslator.h"

struct SDL_Window;

namespace ax {

class WindowInputSink;

class DesktopWindow final : public mtl::WindowOutput, public SystemClipboard {
public:
  struct Options {
    int width = 1024;  // points
    int height = 768;
    std::string title = "Vandrel";
  };

  // Opens the window with its context current. Null, with the reason in `error`, when there is no
  // desktop to open it on, another window is open, or no OpenGL ES 3.1 context through EGL can be
  // had; nothing is left behind then.
  static std::unique_ptr<DesktopWindow> open(const Options& options, std::string& error);
  // The open window; null when headless.
  static DesktopWindow* getOpen();

  // Closes the window; the run loop, the pasteboard and the GPU go back to their own.
  ~DesktopWindow() override;
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Where translated input goes (not owned); null drops what the sink would take.
  void setInputSink(WindowInputSink* sink) { _sink = sink; }
  // Reads the queued events; the run loop calls it at every refresh. Returns how many were read.
  size_t pollEvents() { return _translator.drain(_sink); }
  const InputTranslator& getTranslator() const { return _translator; }
  bool isCloseRequested() const { return _translator.isCloseRequested(); }
  // The application declined to end (a battle that could not be saved): the window stays open.
  void refuseClose() { _translator.refuseClose(); }
  // The window's title: the one it opened with, and " (paused)" after it while minimised, as the
  // frames then stop.
  std::string getTitle() const;

  // The window's size in points and its drawable area in pixels.
  int getWidth() const;
  int getHeight() const;
  // The renderer of the context ("llvmpipe ..." for Mesa's software one).
  const std::string& getRenderer() const { return _renderer; }
  // Whether the context waits for the screen's refresh when it swaps.
  bool hasVsync() const { return _vsync; }

  // Keeps a copy of every frame shown in the view's surface, read from the window (for a picture
  // of the last frame).
  void setCapturesFrames(bool captures) { _capturesFrames = captures; }

  // --- WindowOutput ---
  int framebufferWidth() const override;
  int framebufferHeight() const override;
  bool capturesFrames() const override { return _capturesFrames; }
  void swapBuffers() override;

  // --- SystemClipboard ---
  std::optional<std::string> read() override;
  void write(const std::string& text) override;
  void clear() override;

private:
  DesktopWindow() = default;

  SDL_Window* _window = nullptr;
  void* _context = nullptr;
  WindowInputSink* _sink = nullptr;
  InputTranslator _translator;
  AppState::ObserverId _backgroundObserver = 0;
  AppState::ObserverId _foregroundObserver = 0;
  std::string _renderer;
  bool _vsync = false;
  bool _capturesFrames = false;
};

}  // namespace ax
