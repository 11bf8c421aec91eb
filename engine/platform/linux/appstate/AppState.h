// The application's life-cycle state on the Linux stand-in, with the notifications a mobile
// system posts when it changes: observers are called in the order they were added.
//   inactive --becomeActive--> active --resignActive--> inactive --enterBackground--> background
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace ax {

class AppState {
public:
  enum class State { Inactive, Active, Background };
  enum class Notification { DidBecomeActive, WillResignActive, DidEnterBackground, WillEnterForeground };
  using ObserverId = uint64_t;

  // The process's application state; inactive until the program activates it.
  static AppState& getInstance();

  State getState() const { return _state; }
  bool isActive() const { return _state == State::Active; }

  // Calls `observer` on every such notification until removed; returns its id.
  ObserverId addObserver(Notification notification, std::function<void()> observer);
  void removeObserver(ObserverId id);

  // Moves to active: from the background posts will-enter-foreground first, then
  // did-become-active. Nothing when already active.
  void becomeActive();
  // Moves from active to inactive, posting will-resign-active.
  void resignActive();
  // Moves to the background (resigning first when active), posting did-enter-background.
  void enterBackground();

private:
  struct Observer {
    ObserverId id;
    Notification notification;
    std::function<void()> function;
  };
  void post(Notification notification);

  State _state = State::Inactive;
  std::vector<Observer> _observers;
  ObserverId _lastId = 0;
};

}  // namespace ax
