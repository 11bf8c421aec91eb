// The observer list of the platform stand-ins: observers are called in the order they were
// added, and the list may change while it is being notified. The rule: a call reaches the
// observers registered when it began that are still registered when their turn comes. One
// removed by an earlier observer of the same call is not called; one added during a call is
// called from the next call on. Main thread only, like the stand-ins that hold one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace ax {

template <typename... Args>
class ObserverList {
public:
  using Id = uint64_t;
  using Observer = std::function<void(Args...)>;

  // Adds an observer after the others; returns the id that removes it (never 0).
  Id add(Observer observer) {
    _entries.push_back(Entry{++_lastId, std::move(observer)});
    return _lastId;
  }
  // Removes the observer; nothing for an unknown id.
  void remove(Id id) {
    std::erase_if(_entries, [id](const Entry& entry) { return entry.id == id; });
  }
  // Calls the observers by the rule above.
  void notify(Args... args) {
    std::vector<Id> ids;
    ids.reserve(_entries.size());
    for (const Entry& entry : _entries) {
      ids.push_back(entry.id);
    }
    for (Id id : ids) {
      const auto it = std::find_if(_entries.begin(), _entries.end(), [id](const Entry& entry) { return entry.id == id; });
      if (it != _entries.end()) {
        // A copy: the observer may remove itself, and its entry with it.
        Observer observer = it->observer;
        observer(args...);
      }
    }
  }
  bool empty() const { return _entries.empty(); }

private:
  struct Entry {
    Id id;
    Observer observer;
  };
  std::vector<Entry> _entries;
  Id _lastId = 0;
};

}  // namespace ax
