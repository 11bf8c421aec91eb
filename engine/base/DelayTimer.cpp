// Delay timers are keyed callback timers on the director's scheduler ("STMR#" and the id as a
// pointer). Each holds a counted reference to a small record with the user's callback; the
// records come from a free-list pool of 128-record blocks, so firing thousands of short timers
// does not allocate each time.
#include "base/DelayTimer.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "base/Director.h"
#include "base/Scheduler.h"

namespace ax::stimer {

namespace {

struct TimerObject {
  std::function<void()> callback;
  int32_t referenceCount = 0;
  TimerObject* nextFree = nullptr;
};

// Main thread only. Deliberately never freed: scheduler timers may still point into it while
// static objects are destroyed at exit.
class TimerObjectPool {
public:
  static TimerObjectPool& get() {
    static auto* pool = new TimerObjectPool();
    return *pool;
  }

  TimerObject* take(std::function<void()> callback) {
    if (_free == nullptr) {
      grow();
    }
    TimerObject* record = _free;
    _free = record->nextFree;
    record->nextFree = nullptr;
    record->callback = std::move(callback);
    record->referenceCount = 1;
    return record;
  }

  void giveBack(TimerObject* record) {
    record->callback = nullptr;
    record->nextFree = _free;
    _free = record;
  }

private:
  static constexpr size_t kBlockSize = 128;

  void grow() {
    _blocks.push_back(std::make_unique<TimerObject[]>(kBlockSize));
    TimerObject* block = _blocks.back().get();
    for (size_t i = kBlockSize; i-- > 0;) {
      block[i].nextFree = _free;
      _free = &block[i];
    }
  }

  std::vector<std::unique_ptr<TimerObject[]>> _blocks;
  TimerObject* _free = nullptr;
};

// The scheduler's callback: holds one counted reference to the record.
class TimerHandle {
public:
  explicit TimerHandle(TimerObject* record) : _record(record) {}
  TimerHandle(const TimerHandle& other) : _record(other._record) { ++_record->referenceCount; }
  TimerHandle& operator=(const TimerHandle&) = delete;
  ~TimerHandle() {
    if (--_record->referenceCount == 0) {
      TimerObjectPool::get().giveBack(_record);
    }
  }

  void operator()(float) const { _record->callback(); }

private:
  TimerObject* _record;
};

TIMER_ID lastId = 0;

void* groupTarget(bool group) { return reinterpret_cast<void*>(static_cast<intptr_t>(group ? -1 : -2)); }

std::string keyFor(TIMER_ID id) {
  char key[40];
  std::snprintf(key, sizeof key, "STMR#%p", reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
  return key;
}

}  // namespace

TIMER_ID delay(float seconds, std::function<void()> callback, bool group) {
  if (!(seconds > 0.0f)) {  // also refuses NaN
    return 0;
  }
  TimerHandle handle(TimerObjectPool::get().take(std::move(callback)));
  const TIMER_ID id = ++lastId;
  Director::getInstance()->getScheduler()->schedule(handle, groupTarget(group), 0.0f, 0, seconds, false, keyFor(id));
  return id;
}

void kill(TIMER_ID id, bool group) {
  Director::getInstance()->getScheduler()->unschedule(keyFor(id), groupTarget(group));
}

}  // namespace ax::stimer
