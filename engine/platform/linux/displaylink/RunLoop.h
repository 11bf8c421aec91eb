// The main run loop of the Linux stand-in: it produces the screen refreshes that display links
// receive. Refreshes come every 1/60 s. Two pacings:
//   Paced     waits for each refresh on the steady clock, as a screen would;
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
  enum class Pacing { Paced, Headless };

  // Seconds between two refreshes.
  static constexpr double kRefreshPeriod = 1.0 / 60.0;

  // The main thread's run loop.
  static RunLoop& getMain();

  RunLoop();

  void setPacing(Pacing pacing);
  Pacing getPacing() const { return _pacing; }

  // The display links' time base in seconds: the steady clock when paced, the virtual clock
  // (starting at 1000 s) when headless.
  double now() const;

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
  uint64_t _refreshCount = 0;
  bool _stopRequested = false;
  std::vector<DisplayLink*> _links;
  std::function<void()> _inputSource;
};

}  // namespace ax
