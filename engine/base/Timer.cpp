/*
 * Turns frame deltas into timer firings. setupTimerWithInterval sets the clock to the marker -1,
 * the next update only swaps it for 0, and later ones add dt, call the subclass's trigger and,
 * once the repeats are used up, its cancel. Both subclasses cancel by asking the scheduler to drop
 * the target and selector or key they were set up with.
 */
#include "base/Timer.h"

#include <utility>

#include "base/Scheduler.h"

namespace ax {

Timer::~Timer() = default;

void Timer::setupTimerWithInterval(float seconds, uint32_t repeat, float delay) {
  _elapsed = -1.0f;
  _interval = seconds;
  _delay = delay;
  _useDelay = _delay > 0.0f;
  _repeat = repeat;
  _runForever = _repeat == REPEAT_FOREVER;
  _timesExecuted = 0;
}

void Timer::update(float dt) {
  if (_elapsed == -1.0f) {
    // The update that arms the timer counts no time.
    _elapsed = 0.0f;
    _timesExecuted = 0;
    return;
  }

  _elapsed += dt;

  if (_useDelay) {
    if (_elapsed < _delay) {
      return;
    }
    _timesExecuted += 1;
    trigger(_delay);
    _elapsed -= _delay;
    _useDelay = false;
    // A repeat of 0 is used up by this one firing, since 1 > 0.
    if (isExhausted()) {
      cancel();
      return;
    }
  }

  // With no interval the threshold is all the time gathered, which gives one firing here; an
  // interval of 0.5 with 1.2 elapsed fires twice and leaves 0.2.
  const float threshold = _interval > 0.0f ? _interval : _elapsed;
  while (_elapsed >= threshold && !_aborted) {
    _timesExecuted += 1;
    trigger(threshold);
    _elapsed -= threshold;
    if (isExhausted()) {
      cancel();
      return;
    }
    // Without this exit a threshold of 0 would keep a timer that runs for ever in the loop, as 0
    // >= 0 stays true.
    if (_elapsed <= 0.0f) {
      break;
    }
  }
}

bool TimerTargetSelector::initWithSelector(Scheduler* scheduler, SEL_SCHEDULE selector, Object* target,
                                           float seconds, uint32_t repeat, float delay) {
  _scheduler = scheduler;
  _target = target;
  _selector = selector;
  setupTimerWithInterval(seconds, repeat, delay);
  return true;
}

void TimerTargetSelector::trigger(float dt) {
  if (_target != nullptr && _selector != nullptr) {
    (_target->*_selector)(dt);
  }
}

void TimerTargetSelector::cancel() { _scheduler->unscheduleSelector(_selector, _target); }

bool TimerTargetCallback::initWithCallback(Scheduler* scheduler, SchedulerFunc callback, void* target,
                                           std::string_view key, float seconds, uint32_t repeat, float delay) {
  _scheduler = scheduler;
  _target = target;
  _callback = std::move(callback);
  _key = key;
  setupTimerWithInterval(seconds, repeat, delay);
  return true;
}

void TimerTargetCallback::trigger(float dt) {
  if (_callback) {
    _callback(dt);
  }
}

void TimerTargetCallback::cancel() { _scheduler->unschedule(_key, _target); }

}  // namespace ax
