/*
 * Connects the platform's launch, background, foreground and termination events to one application
 * object held by reference, which must outlive the controller. Launching runs in a fixed order:
 * services, context attributes, native view, director, then the application itself.
 */
#include "AppController.h"

#include <memory>

#include "audio/StandardAudioServices.h"
#include "base/Director.h"
#include "base/Rect.h"
#include "platform/Application.h"
#include "platform/EAGLView.h"
#include "platform/GLViewImpl.h"
#include "platform/StandardPlatformServices.h"
#include "platform/linux/view/Window.h"
#include "renderer/StandardRenderServices.h"

AppController::AppController(ax::Application& application) : _application(application) {
  ax::AppState& state = ax::AppState::getInstance();
  // The callback captures this, so the returned id is kept for the destructor to unregister it
  // before the object goes.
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
  // The director drives the renderer, the display link and the audio module through these.
  ax::StandardRenderServices::install();
  ax::StandardPlatformServices::install();
  ax::StandardAudioServices::install();
  _application.initGLContextAttrs();
  ax::GLViewImpl::convertAttributes();
  // Written as a negated test so that a NaN size is refused too; 0 by 600 also returns 1, before
  // any view exists.
  if (!(frameSize.width > 0.0f && frameSize.height > 0.0f)) {
    return 1;
  }
  auto nativeView = std::make_unique<ax::EAGLView>(ax::ViewRect{0.0, 0.0, frameSize.width, frameSize.height});
  nativeView->setMultipleTouchEnabled(false);
  // Taken before the move below, which leaves nativeView null.
  ax::EAGLView* eaglView = nativeView.get();
  ax::Window& window = ax::Window::getMain();
  window.setRootView(std::move(nativeView));
  window.makeKeyAndVisible();
  // Must precede run: AppDelegate's launch returns false when the director has no view.
  ax::Director::getInstance()->setOpenGLView(ax::GLViewImpl::createWithEAGLView(eaglView));
  return _application.run();
}

void AppController::willTerminate() { _application.applicationWillTerminate(); }
