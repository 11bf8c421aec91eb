/*
 * Holds one process-wide state and posts its changes to a single observer list, where a wrapper
 * around each observer filters by notification.
 */
#include "platform/linux/appstate/AppState.h"

#include <algorithm>
#include <utility>

namespace ax {

AppState& AppState::getInstance() {
  static AppState state;
  return state;
}

AppState::ObserverId AppState::addObserver(Notification notification, std::function<void()> observer) {
  return _observers.add([notification, observer = std::move(observer)](Notification posted) {
    if (posted == notification) {
      observer();
    }
  });
}

void AppState::removeObserver(ObserverId id) { _observers.remove(id); }

void AppState::becomeActive() {
  if (_state == State::Active) {
    return;
  }
  // Posted before the state changes, so these observers still read Background.
  if (_state == State::Background) {
    post(Notification::WillEnterForeground);
  }
  _state = State::Active;
  post(Notification::DidBecomeActive);
}

void AppState::resignActive() {
  if (_state != State::Active) {
    return;
  }
  _state = State::Inactive;
  post(Notification::WillResignActive);
}

void AppState::enterBackground() {
  if (_state == State::Background) {
    return;
  }
  // From active, this posts WillResignActive with the state at Inactive; from inactive it does
  // nothing.
  resignActive();
  _state = State::Background;
  post(Notification::DidEnterBackground);
}

}  // namespace ax
