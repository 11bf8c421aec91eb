// A timer synchronised with the screen refresh: once attached to a run loop it calls its
// target on every n-th refresh (n = the frame interval), with the refresh's time stamp.
#pragma once

#include <cstdint>
#include <functional>

namespace ax {

class RunLoop;

class DisplayLink {
public:
  using Target = std::function<void(DisplayLink& link)>;

  explicit DisplayLink(Target target);
  // Detaches from the run loop.
  ~DisplayLink();

  DisplayLink(const DisplayLink&) = delete;
  DisplayLink& operator=(const DisplayLink&) = delete;

  // Calls the target on every n-th refresh; 0 is treated as 1.
  void setFrameInterval(int32_t interval) { _frameInterval = interval; }
  int32_t getFrameInterval() const { return _frameInterval; }

  // Starts receiving refreshes of the run loop.
  void addToRunLoop(RunLoop& runLoop);
  // Stops receiving refreshes and leaves the run loop.
  void invalidate();
  bool isValid() const { return _runLoop != nullptr; }

  // Time stamp (run-loop seconds) of the refresh being delivered.
  double getTimestamp() const { return _timestamp; }

private:
  friend class RunLoop;
  // Called by the run loop on every refresh; fires the target when due.
  void onRefresh(double timestamp);

  Target _target;
  RunLoop* _runLoop = nullptr;
  int32_t _frameInterval = 1;
  uint64_t _refreshesSeen = 0;
  double _timestamp = 0.0;
};

}  // namespace ax
