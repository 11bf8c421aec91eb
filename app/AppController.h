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

  // Asks for the context attributes, builds a view of the given pixel size, gives it to the
  // director and runs the application once. Returns what `run` returns.
  int didFinishLaunching(const ax::Size& frameSize);

private:
  ax::Application& _application;
  ax::AppState::ObserverId _backgroundObserver = 0;
  ax::AppState::ObserverId _foregroundObserver = 0;
};
