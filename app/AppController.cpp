#include "AppController.h"

#include "base/Director.h"
#include "base/Rect.h"
#include "platform/Application.h"
#include "platform/GLViewImpl.h"

AppController::AppController(ax::Application& application) : _application(application) {
  ax::AppState& state = ax::AppState::getInstance();
  _backgroundObserver = state.addObserver(ax::AppState::Notification::DidEnterBackground,
                                          [this] { _application.applicationDidEnterBackground(); });
  _foregroundObserver = state.addObserver(ax::AppState::Notification::WillEnterForeground,
                                          [this] { _application.applicationWillEnterForeground(); });
}

AppController::~AppController() {
  ax::AppState& state = ax::AppState::getInstance();
  state.removeObserver(_backgroundObserver);
  state.removeObserver(_foregroundObserver);
}

int AppController::didFinishLaunching(const ax::Size& frameSize) {
  _application.initGLContextAttrs();
  ax::GLViewImpl* view = ax::GLViewImpl::createWithRect("Vandrel", ax::Rect(0.0f, 0.0f, frameSize.width, frameSize.height));
  if (view == nullptr) {
    return 1;
  }
  ax::Director::getInstance()->setOpenGLView(view);
  return _application.run();
}
