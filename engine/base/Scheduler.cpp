// Scheduler bookkeeping.
//
// Updates: each target has at most one UpdateEntry, indexed in _updatesByTarget and held in
// one of three lists sorted by priority (negative, zero, positive). While an update runs
// (_updateHashLocked) the lists never change shape: new entries wait in _pendingList until the
// next update, removed entries are only marked and collected in _deleteList, freed at the end.
//
// Timers: each target with timers has a TimerElement holding its timers in order. The update
// walks the elements by index; the element being walked (_currentTarget) is never freed under
// the walk, only marked salvaged and freed when the walk leaves it. Other elements removed
// during the update are unhooked from the map at once and compacted out afterwards.
// A timer removed while it runs (_currentTimer) gets one extra reference and the aborted
// mark, so it lives until its own update returns.
#include "base/Scheduler.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace ax {

struct Scheduler::UpdateEntry {
  EntryList* list = nullptr;
  SchedulerFunc callback;
  void* target = nullptr;
  int priority = 0;
  bool paused = false;
  bool markedForDeletion = false;
};

struct Scheduler::TimerElement {
  void* target = nullptr;
  std::vector<Timer*> timers;
  int32_t timerIndex = 0;
  Timer* currentTimer = nullptr;
  bool paused = false;
  bool removed = false;  // unhooked during an update; compacted out after it
};

Scheduler::Scheduler() { _functionsToPerform.reserve(30); }

Scheduler::~Scheduler() {
  unscheduleAll();
  for (UpdateEntry* entry : _deleteList) {
    delete entry;
  }
}

// --- Per-frame updates -----------------------------------------------------------------------

void Scheduler::insertByPriority(UpdateEntry* entry) {
  EntryList* list = entry->priority < 0 ? &_negativeList : entry->priority > 0 ? &_positiveList : &_zeroList;
  entry->list = list;
  if (list == &_zeroList) {
    list->push_back(entry);
    return;
  }
  const auto at = std::upper_bound(list->begin(), list->end(), entry->priority,
                                   [](int priority, const UpdateEntry* other) { return priority < other->priority; });
  list->insert(at, entry);
}

void Scheduler::removeEntry(UpdateEntry* entry) {
  EntryList& list = *entry->list;
  // Recently scheduled entries sit at the end more often than not.
  const auto it = std::find(list.rbegin(), list.rend(), entry);
  assert(it != list.rend());
  list.erase(std::next(it).base());
  delete entry;
}

void Scheduler::schedulePerFrame(SchedulerFunc callback, void* target, int priority, bool paused) {
  if (const auto it = _updatesByTarget.find(target); it != _updatesByTarget.end()) {
    if (it->second->priority == priority) {
      return;
    }
    unscheduleUpdate(target);
  }

  auto* entry = new UpdateEntry{nullptr, std::move(callback), target, priority, paused, false};
  _updatesByTarget[target] = entry;
  if (_updateHashLocked) {
    entry->list = &_pendingList;
    _pendingList.push_back(entry);
  } else {
    insertByPriority(entry);
  }
}

void Scheduler::unscheduleUpdate(void* target) {
  if (target == nullptr) {
    return;
  }
  const auto it = _updatesByTarget.find(target);
  if (it == _updatesByTarget.end()) {
    return;
  }
  UpdateEntry* entry = it->second;
  _updatesByTarget.erase(it);
  if (_updateHashLocked) {
    entry->markedForDeletion = true;
    _deleteList.push_back(entry);
  } else {
    removeEntry(entry);
  }
}

// --- Timers ----------------------------------------------------------------------------------

Scheduler::TimerElement* Scheduler::findElement(const void* target) const {
  const auto it = _timersByTarget.find(target);
  return it == _timersByTarget.end() ? nullptr : it->second;
}

Scheduler::TimerElement* Scheduler::obtainElement(void* target, bool paused) {
  if (TimerElement* element = findElement(target)) {
    return element;
  }
  auto element = std::make_unique<TimerElement>();
  element->target = target;
  element->paused = paused;
  TimerElement* raw = element.get();
  _timerElements.push_back(std::move(element));
  _timersByTarget[target] = raw;
  return raw;
}

void Scheduler::removeElement(TimerElement* element) {
  _timersByTarget.erase(element->target);
  if (_updateHashLocked) {
    element->removed = true;
    return;
  }
  const auto it = std::find_if(_timerElements.begin(), _timerElements.end(),
                               [element](const auto& held) { return held.get() == element; });
  _timerElements.erase(it);
}

void Scheduler::scheduleTimer(Timer* timer, void* target, bool paused) {
  TimerElement* element = obtainElement(target, paused);
  if (element->timers.empty()) {
    element->timers.reserve(10);
  }
  element->timers.push_back(timer);  // the list holds the only reference
}

void Scheduler::schedule(SchedulerFunc callback, void* target, float interval, uint32_t repeat, float delay,
                         bool paused, std::string_view key) {
  TimerElement* element = obtainElement(target, paused);
  for (Timer* timer : element->timers) {
    auto* keyed = dynamic_cast<TimerTargetCallback*>(timer);
    if (keyed != nullptr && keyed->getKey() == key && !keyed->isExhausted()) {
      keyed->setupTimerWithInterval(interval, repeat, delay);
      return;
    }
  }
  auto* timer = new TimerTargetCallback();
  timer->initWithCallback(this, std::move(callback), target, key, interval, repeat, delay);
  scheduleTimer(timer, target, paused);
}

void Scheduler::schedule(SchedulerFunc callback, void* target, float interval, bool paused, std::string_view key) {
  schedule(std::move(callback), target, interval, REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Object* target, float interval, uint32_t repeat, float delay,
                         bool paused) {
  TimerElement* element = obtainElement(target, paused);
  for (Timer* timer : element->timers) {
    auto* member = dynamic_cast<TimerTargetSelector*>(timer);
    if (member != nullptr && member->getSelector() == selector && !member->isExhausted()) {
      member->setupTimerWithInterval(interval, repeat, delay);
      return;
    }
  }
  auto* timer = new TimerTargetSelector();
  timer->initWithSelector(this, selector, target, interval, repeat, delay);
  scheduleTimer(timer, target, paused);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Object* target, float interval, bool paused) {
  schedule(selector, target, interval, REPEAT_FOREVER, 0.0f, paused);
}

void Scheduler::removeTimerAt(TimerElement* element, size_t index) {
  Timer* timer = element->timers[index];
  if (timer == element->currentTimer && !timer->isAborted()) {
    // Still inside its own update: keep it alive until that returns.
    timer->retain();
    timer->setAborted();
  }
  timer->release();
  element->timers.erase(element->timers.begin() + static_cast<std::ptrdiff_t>(index));
  if (element->timerIndex >= static_cast<int32_t>(index)) {
    element->timerIndex -= 1;
  }
  if (element->timers.empty()) {
    if (element == _currentTarget) {
      _currentTargetSalvaged = true;
    } else {
      removeElement(element);
    }
  }
}

template <class Match>
void Scheduler::unscheduleTimer(void* target, Match matches) {
  TimerElement* element = findElement(target);
  if (element == nullptr) {
    return;
  }
  for (size_t i = 0; i < element->timers.size(); ++i) {
    if (matches(element->timers[i])) {
      removeTimerAt(element, i);
      return;
    }
  }
}

void Scheduler::unschedule(std::string_view key, void* target) {
  if (target == nullptr || key.empty()) {
    return;
  }
  unscheduleTimer(target, [key](Timer* timer) {
    auto* keyed = dynamic_cast<TimerTargetCallback*>(timer);
    return keyed != nullptr && keyed->getKey() == key;
  });
}

void Scheduler::unscheduleSelector(SEL_SCHEDULE selector, Object* target) {
  if (target == nullptr || selector == nullptr) {
    return;
  }
  unscheduleTimer(target, [selector](Timer* timer) {
    auto* member = dynamic_cast<TimerTargetSelector*>(timer);
    return member != nullptr && member->getSelector() == selector;
  });
}

void Scheduler::unscheduleAllForTarget(void* target) {
  if (target == nullptr) {
    return;
  }
  if (TimerElement* element = findElement(target)) {
    Timer* current = element->currentTimer;
    if (current != nullptr && !current->isAborted() &&
        std::find(element->timers.begin(), element->timers.end(), current) != element->timers.end()) {
      current->retain();
      current->setAborted();
    }
    std::vector<Timer*> timers = std::move(element->timers);
    element->timers.clear();
    for (Timer* timer : timers) {
      timer->release();
    }
    if (element == _currentTarget) {
      _currentTargetSalvaged = true;
    } else {
      removeElement(element);
    }
  }
  unscheduleUpdate(target);
}

void Scheduler::unscheduleAll() { unscheduleAllWithMinPriority(PRIORITY_SYSTEM); }

void Scheduler::unscheduleEntriesOf(const EntryList& list, int minPriority) {
  // A snapshot: the removals below take entries out of the live list.
  const EntryList snapshot = list;
  for (UpdateEntry* entry : snapshot) {
    if (!entry->markedForDeletion && entry->priority >= minPriority) {
      unscheduleUpdate(entry->target);
    }
  }
}

void Scheduler::unscheduleAllWithMinPriority(int minPriority) {
  std::vector<void*> targets;
  targets.reserve(_timerElements.size());
  for (const auto& element : _timerElements) {
    if (!element->removed) {
      targets.push_back(element->target);
    }
  }
  for (void* target : targets) {
    unscheduleAllForTarget(target);
  }

  unscheduleEntriesOf(_pendingList, PRIORITY_SYSTEM);
  if (minPriority < 0) {
    unscheduleEntriesOf(_negativeList, minPriority);
  }
  if (minPriority <= 0) {
    unscheduleEntriesOf(_zeroList, minPriority);
  }
  unscheduleEntriesOf(_positiveList, minPriority);
}

// --- Pausing ---------------------------------------------------------------------------------

void Scheduler::pauseTarget(void* target) {
  if (TimerElement* element = findElement(target)) {
    element->paused = true;
  }
  if (const auto it = _updatesByTarget.find(target); it != _updatesByTarget.end()) {
    it->second->paused = true;
  }
}

void Scheduler::resumeTarget(void* target) {
  if (TimerElement* element = findElement(target)) {
    element->paused = false;
  }
  if (const auto it = _updatesByTarget.find(target); it != _updatesByTarget.end()) {
    it->second->paused = false;
  }
}

// --- Threads ---------------------------------------------------------------------------------

void Scheduler::runOnMainThread(std::function<void()> function) {
  std::lock_guard<std::mutex> lock(_performMutex);
  _functionsToPerform.push_back(std::move(function));
  _hasFunctionsToPerform.store(true, std::memory_order_release);
}

// --- The frame -------------------------------------------------------------------------------

void Scheduler::update(float dt) {
  // Entries removed while pending were freed at the end of the update that marked them, so
  // every pending entry is live.
  if (!_pendingList.empty()) {
    for (UpdateEntry* entry : _pendingList) {
      insertByPriority(entry);
    }
    _pendingList.clear();
  }

  _updateHashLocked = true;
  dt *= _timeScale;

  for (EntryList* list : {&_negativeList, &_zeroList, &_positiveList}) {
    // The lists keep their shape during the walk: additions go to the pending list and
    // removals are only marked.
    for (size_t i = 0; i < list->size(); ++i) {
      UpdateEntry* entry = (*list)[i];
      if (!entry->paused && !entry->markedForDeletion) {
        entry->callback(dt);
      }
    }
  }

  for (size_t e = 0; e < _timerElements.size(); ++e) {
    TimerElement* element = _timerElements[e].get();
    if (element->removed) {
      continue;
    }
    _currentTarget = element;
    _currentTargetSalvaged = false;
    if (!element->paused) {
      for (element->timerIndex = 0; element->timerIndex < static_cast<int32_t>(element->timers.size());
           ++element->timerIndex) {
        Timer* timer = element->timers[static_cast<size_t>(element->timerIndex)];
        element->currentTimer = timer;
        timer->update(dt);
        if (timer->isAborted()) {
          timer->release();  // the reference taken when it was removed mid-update
        }
        element->currentTimer = nullptr;
      }
    }
    if (_currentTargetSalvaged && element->timers.empty()) {
      _timersByTarget.erase(element->target);
      element->removed = true;
    }
  }

  for (UpdateEntry* entry : _deleteList) {
    removeEntry(entry);
  }
  _deleteList.clear();

  _updateHashLocked = false;
  _currentTarget = nullptr;

  std::erase_if(_timerElements, [](const auto& element) { return element->removed; });

  if (_hasFunctionsToPerform.load(std::memory_order_acquire)) {
    std::vector<std::function<void()>> functions;
    {
      std::lock_guard<std::mutex> lock(_performMutex);
      functions = std::move(_functionsToPerform);
      _functionsToPerform.clear();
      _hasFunctionsToPerform.store(false, std::memory_order_relaxed);
    }
    for (const auto& function : functions) {
      function();
    }
  }
}

}  // namespace ax
