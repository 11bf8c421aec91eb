// The application's life-cycle state on the Linux stand-in, with the notifications a mobile
// system posts when it changes: observers are called in the order they were added.
//   inactive --becomeActive--> active --resignActive--> inactive --enterBackground--> background
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/linux/ObserverList.h"

namespace ax {

class AppState {
public:
  enum class State { Inactive, Active, Background };
  enum class Notification { DidBecomeActive, WillResignActive, DidEnterBackground, WillEnterForeground };
  using ObserverId = ObserverList<Notification>::Id;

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
  void post(Notification notification) { _observers.notify(notification); }

  State _state = State::Inactive;
  ObserverList<Notification> _observers;
};

}  // namespace ax
