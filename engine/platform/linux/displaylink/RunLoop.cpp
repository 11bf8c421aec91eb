#include "platform/linux/displaylink/RunLoop.h"

#include <algorithm>
#include <thread>

#include "platform/linux/displaylink/DisplayLink.h"

namespace ax {

namespace {
double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

RunLoop& RunLoop::getMain() {
  static RunLoop mainLoop;
  return mainLoop;
}

RunLoop::RunLoop() = default;

void RunLoop::setPacing(Pacing pacing) {
  _pacing = pacing;
  _nextRefreshTime = 0.0;
  _lastVsyncRefresh = 0.0;
  _unpacedSwaps = 0;
}

double RunLoop::now() const {
  if (_pacing == Pacing::Headless) {
    return _virtualTime;
  }
  return _pacing == Pacing::Vsync && _steadyClock ? _steadyClock() : steadySeconds();
}

void RunLoop::run() {
  _stopRequested = false;
  while (!_stopRequested && !_links.empty()) {
    refresh();
  }
  _stopRequested = false;
}

void RunLoop::refresh() {
  double timestamp = 0.0;
  if (_pacing == Pacing::Headless) {
    _virtualTime += kRefreshPeriod;
    timestamp = _virtualTime;
  } else if (_pacing == Pacing::Vsync) {
    timestamp = now();
    const bool unpaced = _lastVsyncRefresh != 0.0 && timestamp - _lastVsyncRefresh < kRefreshPeriod * 0.5;
    _unpacedSwaps = unpaced ? _unpacedSwaps + 1 : 0;
    _lastVsyncRefresh = timestamp;
    if (_unpacedSwaps >= kUnpacedSwapsBeforePacing) {
      // The swap does not wait for the screen: the loop keeps the pace itself from here on.
      setPacing(Pacing::Paced);
    }
  } else {
    double current = steadySeconds();
    if (_nextRefreshTime == 0.0) {
      _nextRefreshTime = current + kRefreshPeriod;
    }
    if (_nextRefreshTime > current) {
      std::this_thread::sleep_for(std::chrono::duration<double>(_nextRefreshTime - current));
      current = steadySeconds();
    }
    timestamp = _nextRefreshTime;
    // A refresh that was missed is skipped, as on a screen: the next one is in the future.
    do {
      _nextRefreshTime += kRefreshPeriod;
    } while (_nextRefreshTime <= current);
  }
  ++_refreshCount;
  if (_inputSource) {
    _inputSource();
  }

  // Targets may invalidate or attach links while they run: walk a snapshot and skip links
  // that left in the meantime.
  const std::vector<DisplayLink*> links = _links;
  for (DisplayLink* link : links) {
    if (std::find(_links.begin(), _links.end(), link) != _links.end()) {
      link->onRefresh(timestamp);
    }
  }
}

void RunLoop::attach(DisplayLink* link) {
  if (std::find(_links.begin(), _links.end(), link) == _links.end()) {
    _links.push_back(link);
  }
}

void RunLoop::detach(DisplayLink* link) { std::erase(_links, link); }

}  // namespace ax
