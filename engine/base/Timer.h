// Timers of the scheduler: a callback fired after a delay, then every interval, a number of
// times or for ever. The scheduler owns each timer through its target's timer list.
//
//   Timer                 the firing rules (arming, delay, interval, repeat count, catch-up)
//   TimerTargetSelector   fires a member function of an engine object
//   TimerTargetCallback   fires a function object filed under a key
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/Object.h"

namespace ax {

class Scheduler;

// A member function of an engine object taking the frame's delta.
using SEL_SCHEDULE = void (Object::*)(float);
// A function object taking the frame's delta.
using SchedulerFunc = std::function<void(float)>;

class Timer : public Object {
public:
  // The repeat value meaning "for ever" (one less than the largest 32-bit value).
  static constexpr uint32_t REPEAT_FOREVER = 4294967294u;

  ~Timer() override;

  // Fires the timer's callback; the argument is the nominal period, not the real time.
  virtual void trigger(float dt) = 0;
  // Removes the timer from its scheduler.
  virtual void cancel() = 0;

  // Arms the timer: its next update only starts the clock.
  void setupTimerWithInterval(float seconds, uint32_t repeat, float delay);
  // Advances the clock by dt and fires as often as the time covers (catching up on long frames).
  void update(float dt);

  float getInterval() const { return _interval; }
  void setInterval(float interval) { _interval = interval; }
  // True when the timer fired its last time (not for ever and more firings than repeats).
  bool isExhausted() const { return !_runForever && _timesExecuted > _repeat; }
  bool isAborted() const { return _aborted; }
  void setAborted() { _aborted = true; }

protected:
  Timer() = default;

  Scheduler* _scheduler = nullptr;
  float _elapsed = -1.0f;
  bool _runForever = false;
  bool _useDelay = false;
  uint32_t _timesExecuted = 0;
  uint32_t _repeat = 0;
  float _delay = 0.0f;
  float _interval = 0.0f;
  bool _aborted = false;
};

class TimerTargetSelector : public Timer {
public:
  TimerTargetSelector() = default;

  // Arms the timer for a member function of the target (not retained).
  bool initWithSelector(Scheduler* scheduler, SEL_SCHEDULE selector, Object* target, float seconds,
                        uint32_t repeat, float delay);

  SEL_SCHEDULE getSelector() const { return _selector; }
  Object* getTarget() const { return _target; }

  void trigger(float dt) override;
  void cancel() override;

private:
  Object* _target = nullptr;
  SEL_SCHEDULE _selector = nullptr;
};

class TimerTargetCallback : public Timer {
public:
  TimerTargetCallback() = default;

  // Arms the timer for a function object filed under the key for the target (not retained).
  bool initWithCallback(Scheduler* scheduler, SchedulerFunc callback, void* target, std::string_view key,
                        float seconds, uint32_t repeat, float delay);

  const SchedulerFunc& getCallback() const { return _callback; }
  const std::string& getKey() const { return _key; }
  void* getTarget() const { return _target; }

  void trigger(float dt) override;
  void cancel() override;

private:
  void* _target = nullptr;
  SchedulerFunc _callback;
  std::string _key;
};

}  // namespace ax
