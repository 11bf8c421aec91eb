// The display-link driver: owns the display link that paces the frames and calls the
// director's `mainLoop` with the time since the previous call, only while the application is
// active. The frame interval is a whole number of refreshes (1/60 s gives 1, 1/30 s gives 2).
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/linux/appstate/AppState.h"

namespace ax {

class DisplayLink;

class DirectorCaller {
public:
  // The driver, made on first use (interval 1, active state from the application state).
  static DirectorCaller* getInstance();
  // Stops the loop and deletes the driver; the view's teardown calls it.
  static void destroy();

  // (Re)creates the display link on the main run loop at the current interval.
  void startMainLoop();
  // Stops and forgets the display link.
  void stopMainLoop();
  // Interval = whole refreshes in `seconds` (seconds × 60, truncated); restarts the loop,
  // running or not.
  void setAnimationInterval(double seconds);

  int32_t getInterval() const { return _interval; }
  void setInterval(int32_t interval) { _interval = interval; }
  bool isAppActive() const { return _isAppActive; }
  bool isRunning() const;

  // The display link's callback: one director frame while the application is active.
  void doCaller(DisplayLink& link);

private:
  DirectorCaller();
  ~DirectorCaller();

  void appDidBecomeActive();
  void appDidBecomeInactive();
  // Makes the first delta after activation about one frame period.
  void initLastDisplayTime();

  std::unique_ptr<DisplayLink> _displayLink;
  // Links stopped from inside their own callback; deleted once that call has returned.
  std::vector<std::unique_ptr<DisplayLink>> _retiredLinks;
  int32_t _interval = 1;
  bool _isAppActive = false;
  double _lastDisplayTime = 0.0;
  AppState::ObserverId _activeObserver = 0;
  AppState::ObserverId _inactiveObserver = 0;
};

}  // namespace ax
