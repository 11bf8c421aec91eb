// The main run loop of the Linux stand-in: it produces the screen refreshes that display links
// receive. Refreshes come every 1/60 s. Three pacings:
//   Paced     waits for each refresh on the steady clock, as a screen would;
//   Vsync     does not wait: a window's buffer swap waits for the screen's refresh, so each
//             refresh begins when the previous frame was shown (steady-clock time stamps).
//             Waiting here as well would fall out of step with the screen and miss every other
//             refresh. A swap that turns out not to wait (three refreshes in a row closer than
//             half a period) switches the loop to Paced;
//   Headless  advances a virtual clock by one refresh period per refresh, without waiting,
//             so frames run as fast as possible with a fixed delta (tests, benchmarks).
// Main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace ax {

class DisplayLink;

class RunLoop {
public:
  enum class Pacing { Paced, Headless, Vsync };

  // Seconds between two refreshes.
  static constexpr double kRefreshPeriod = 1.0 / 60.0;
  // Refreshes in a row closer than half a period after which Vsync pacing gives way to Paced.
  static constexpr int kUnpacedSwapsBeforePacing = 3;

  // The main thread's run loop.
  static RunLoop& getMain();

  RunLoop();

  void setPacing(Pacing pacing);
  Pacing getPacing() const { return _pacing; }

  // The display links' time base in seconds: the steady clock when paced, the virtual clock
  // (starting at 1000 s) when headless.
  double now() const;
  // Replaces the steady clock (seconds) the Vsync pacing reads; an empty function restores it.
  void setSteadyClock(std::function<double()> clock) { _steadyClock = std::move(clock); }

  // What the window system has queued (a desktop window's events) is read through `source` at
  // every refresh, before the display links fire, whether or not they draw a frame; an empty
  // function removes it.
  void setInputSource(std::function<void()> source) { _inputSource = std::move(source); }

  // Delivers refreshes until `stop` is called or no display link is attached.
  void run();
  // Makes `run` return after the current refresh.
  void stop() { _stopRequested = true; }
  // Waits for (or advances to) the next refresh and fires the display links due on it.
  void refresh();
  uint64_t getRefreshCount() const { return _refreshCount; }
  bool hasDisplayLinks() const { return !_links.empty(); }

private:
  friend class DisplayLink;
  void attach(DisplayLink* link);
  void detach(DisplayLink* link);

  Pacing _pacing = Pacing::Paced;
  double _virtualTime = 1000.0;
  double _nextRefreshTime = 0.0;
  double _lastVsyncRefresh = 0.0;
  int _unpacedSwaps = 0;
  std::function<double()> _steadyClock;
  uint64_t _refreshCount = 0;
  bool _stopRequested = false;
  std::vector<DisplayLink*> _links;
  std::function<void()> _inputSource;
};

}  // namespace ax
