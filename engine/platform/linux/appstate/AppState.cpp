#include "platform/linux/appstate/AppState.h"

#include <algorithm>
#include <utility>

namespace ax {

AppState& AppState::getInstance() {
  static AppState state;
  return state;
}

AppState::ObserverId AppState::addObserver(Notification notification, std::function<void()> observer) {
  _observers.push_back({++_lastId, notification, std::move(observer)});
  return _lastId;
}

void AppState::removeObserver(ObserverId id) {
  std::erase_if(_observers, [id](const Observer& observer) { return observer.id == id; });
}

void AppState::post(Notification notification) {
  // Observers may add or remove observers: call a snapshot of the ids still registered.
  std::vector<ObserverId> ids;
  for (const Observer& observer : _observers) {
    if (observer.notification == notification) {
      ids.push_back(observer.id);
    }
  }
  for (ObserverId id : ids) {
    const auto it = std::find_if(_observers.begin(), _observers.end(), [id](const Observer& o) { return o.id == id; });
    if (it != _observers.end()) {
      std::function<void()> function = it->function;  // a copy: the observer may remove itself
      function();
    }
  }
}

void AppState::becomeActive() {
  if (_state == State::Active) {
    return;
  }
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
  resignActive();
  _state = State::Background;
  post(Notification::DidEnterBackground);
}

}  // namespace ax
