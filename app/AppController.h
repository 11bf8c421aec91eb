// The platform application controller: builds the view, hands it to the director, runs the
// application, and forwards the life-cycle notifications to the application's delegate.
#pragma once

#include "base/Size.h"
#include "platform/linux/appstate/AppState.h"

namespace ax {
class Application;
}

class AppController {
public:
  explicit AppController(ax::Application& application);
  ~AppController();

  AppController(const AppController&) = delete;
  AppController& operator=(const AppController&) = delete;

  // Asks for the context attributes, builds the native view over the given size in points
  // (one finger at a time) in the key window, gives the engine view over it to the director
  // and runs the application once. Returns what `run` returns, 1 when no view could be built.
  int didFinishLaunching(const ax::Size& frameSize);
  // The system ends the application: tells its delegate.
  void willTerminate();

private:
  ax::Application& _application;
  ax::AppState::ObserverId _backgroundObserver = 0;
  ax::AppState::ObserverId _foregroundObserver = 0;
};
