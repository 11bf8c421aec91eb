/*
 * Paces the game loop: a display link calls doCaller, which hands the time since the previous call
 * to the director's mainLoop. Application notifications switch _isAppActive, and while it is false
 * a tick runs no frame. Because a stop can come from inside the link's own callback, a stopped
 * link moves to _retiredLinks instead of being deleted, and a later doCaller frees it or the
 * destructor parks it.
 */
#include "platform/DirectorCaller.h"

#include "base/Director.h"
#include "platform/linux/displaylink/DisplayLink.h"
#include "platform/linux/displaylink/RunLoop.h"

namespace ax {

namespace {
DirectorCaller* sharedCaller = nullptr;
}

DirectorCaller* DirectorCaller::getInstance() {
  if (sharedCaller == nullptr) {
    sharedCaller = new DirectorCaller();
  }
  return sharedCaller;
}

void DirectorCaller::destroy() {
  if (sharedCaller != nullptr) {
    // Has to precede the delete: it moves the live link to _retiredLinks, from where the
    // destructor parks it. A link still in _displayLink would be deleted with the driver.
    sharedCaller->stopMainLoop();
    delete sharedCaller;
    sharedCaller = nullptr;
  }
}

DirectorCaller::DirectorCaller() {
  AppState& state = AppState::getInstance();
  _isAppActive = state.isActive();
  _activeObserver = state.addObserver(AppState::Notification::DidBecomeActive, [this] { appDidBecomeActive(); });
  _inactiveObserver = state.addObserver(AppState::Notification::WillResignActive, [this] { appDidBecomeInactive(); });
  _interval = 1;
}

DirectorCaller::~DirectorCaller() {
  // destroy() may run inside a display-link callback (the director's purge ends the view):
  // the calling link must outlive that call, so stopped links are parked, not deleted.
  static auto* parked = new std::vector<std::unique_ptr<DisplayLink>>();
  for (auto& link : _retiredLinks) {
    parked->push_back(std::move(link));
  }
  AppState& state = AppState::getInstance();
  state.removeObserver(_activeObserver);
  state.removeObserver(_inactiveObserver);
}

void DirectorCaller::appDidBecomeActive() {
  // Inactive ticks leave _lastDisplayTime alone, so without this reset the first frame back would
  // get the whole pause as its delta.
  initLastDisplayTime();
  _isAppActive = true;
}

void DirectorCaller::appDidBecomeInactive() { _isAppActive = false; }

void DirectorCaller::initLastDisplayTime() {
  // Interval 2 sets the time 2/60 s back, about 33 ms.
  _lastDisplayTime = RunLoop::getMain().now() - static_cast<double>(_interval) / 60.0;
}

void DirectorCaller::startMainLoop() {
  // Retires the current link first, so that two links never drive the director together.
  stopMainLoop();
  _displayLink = std::make_unique<DisplayLink>([this](DisplayLink& link) { doCaller(link); });
  _displayLink->setFrameInterval(_interval);
  _displayLink->addToRunLoop(RunLoop::getMain());
}

void DirectorCaller::stopMainLoop() {
  if (_displayLink) {
    _displayLink->invalidate();
    _retiredLinks.push_back(std::move(_displayLink));
  }
}

void DirectorCaller::setAnimationInterval(double seconds) {
  stopMainLoop();
  _interval = static_cast<int32_t>(seconds * 60.0);
  startMainLoop();
}

bool DirectorCaller::isRunning() const { return _displayLink && _displayLink->isValid(); }

void DirectorCaller::doCaller(DisplayLink& link) {
  // A retired link is never the one calling: the run loop delivers only to attached links.
  _retiredLinks.clear();
  if (!_isAppActive) {
    return;
  }
  const double timestamp = link.getTimestamp();
  const double dt = timestamp - _lastDisplayTime;
  _lastDisplayTime = timestamp;
  Director::getInstance()->mainLoop(static_cast<float>(dt));
}

}  // namespace ax
