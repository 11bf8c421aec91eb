// The engine's clock distributor. Once per frame the director calls `update` with the frame's
// delta; the scheduler then calls, in this order:
//   1. per-frame callbacks ("updates"), one per target, by ascending priority (equal
//      priorities in order of scheduling; the action manager runs first at PRIORITY_SYSTEM);
//   2. the timers of every target (delay, interval, repeat count);
//   3. the functions other threads queued with `runOnMainThread`.
// Changes made from inside callbacks are safe: new updates start in the next frame, removed
// ones are skipped at once and freed at the end of the update.
// Everything but `runOnMainThread` belongs to the main thread.
#pragma once

#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include <tsl/robin_map.h>

#include "base/Object.h"
#include "base/Timer.h"

namespace ax {

class Scheduler : public Object {
public:
  // Priority of the action manager's update: before every other update.
  static constexpr int PRIORITY_SYSTEM = INT_MIN;
  // The repeat value meaning "for ever".
  static constexpr uint32_t REPEAT_FOREVER = Timer::REPEAT_FOREVER;

  Scheduler();
  // Unschedules everything.
  ~Scheduler() override;

  // --- Per-frame updates -------------------------------------------------------------------

  // Calls `callback` every frame for the target. A target has at most one update: scheduling
  // it again with the same priority changes nothing (not even `paused`); with another
  // priority the old update is replaced.
  void schedulePerFrame(SchedulerFunc callback, void* target, int priority, bool paused);
  // Calls `target->update(dt)` every frame, as `schedulePerFrame`.
  template <class T>
  void scheduleUpdate(T* target, int priority, bool paused) {
    schedulePerFrame([target](float dt) { target->update(dt); }, target, priority, paused);
  }
  // Removes the target's update, if any; the target can be scheduled again at once.
  void unscheduleUpdate(void* target);

  // --- Timers ------------------------------------------------------------------------------

  // Fires `callback` after `delay` seconds and then every `interval` seconds (every frame when
  // 0), `repeat` + 1 times in all or for ever with REPEAT_FOREVER. A timer with the same key
  // that has not finished is re-armed instead, keeping its first callback. `paused` applies
  // only when this is the target's first timer.
  void schedule(SchedulerFunc callback, void* target, float interval, uint32_t repeat, float delay, bool paused,
                std::string_view key);
  // The same, repeating for ever without delay.
  void schedule(SchedulerFunc callback, void* target, float interval, bool paused, std::string_view key);
  // The same with a member function of the target instead of a keyed function object.
  void schedule(SEL_SCHEDULE selector, Object* target, float interval, uint32_t repeat, float delay, bool paused);
  // The same, repeating for ever without delay.
  void schedule(SEL_SCHEDULE selector, Object* target, float interval, bool paused);

  // Removes the target's timer with this key; nothing when absent.
  void unschedule(std::string_view key, void* target);
  // Removes the target's timer with this member function; nothing when absent.
  void unscheduleSelector(SEL_SCHEDULE selector, Object* target);
  // Removes every timer of the target and its update.
  void unscheduleAllForTarget(void* target);
  // Removes every timer and every update (including the action manager's).
  void unscheduleAll();
  // Removes every timer, the updates of targets that had timers, and every other update whose
  // priority is at least `minPriority`.
  void unscheduleAllWithMinPriority(int minPriority);

  // --- Pausing -----------------------------------------------------------------------------

  // Pauses the target's timers and update; they keep their place.
  void pauseTarget(void* target);
  void resumeTarget(void* target);

  // --- Threads -----------------------------------------------------------------------------

  // Queues a function to run on the main thread at the end of the next update. Any thread.
  void runOnMainThread(std::function<void()> function);

  // --- The frame ---------------------------------------------------------------------------

  // One frame: updates, timers, then the main-thread queue. Called by the director only.
  void update(float dt);

  float getTimeScale() const { return _timeScale; }

private:
  struct UpdateEntry;
  struct TimerElement;
  using EntryList = std::vector<UpdateEntry*>;

  void insertByPriority(UpdateEntry* entry);
  void removeEntry(UpdateEntry* entry);
  TimerElement* findElement(const void* target) const;
  TimerElement* obtainElement(void* target, bool paused);
  void removeElement(TimerElement* element);
  void removeTimerAt(TimerElement* element, size_t index);
  void scheduleTimer(Timer* timer, void* target, bool paused);
  template <class Match>
  void unscheduleTimer(void* target, Match matches);
  void unscheduleEntriesOf(const EntryList& list, int minPriority);

  float _timeScale = 1.0f;

  EntryList _pendingList;
  EntryList _negativeList;
  EntryList _zeroList;
  EntryList _positiveList;
  EntryList _deleteList;
  tsl::robin_map<const void*, UpdateEntry*> _updatesByTarget;

  // Timer elements in order of creation, so that targets' timers run in a repeatable order;
  // the map only finds them. Elements removed during an update are compacted after it.
  std::vector<std::unique_ptr<TimerElement>> _timerElements;
  tsl::robin_map<const void*, TimerElement*> _timersByTarget;
  TimerElement* _currentTarget = nullptr;
  bool _currentTargetSalvaged = false;
  bool _updateHashLocked = false;

  std::vector<std::function<void()>> _functionsToPerform;
  std::mutex _performMutex;
  std::atomic<bool> _hasFunctionsToPerform{false};
};

}  // namespace ax
