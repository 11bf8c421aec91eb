// Delivers events to their listeners. This form has no listener registry yet: events reach
// nobody, which is what an engine with no listeners registered does.
#pragma once

#include "base/Object.h"

namespace ax {

class Event;

class EventDispatcher : public Object {
public:
  EventDispatcher() = default;
  ~EventDispatcher() override;

  // Whether events are delivered at all.
  void setEnabled(bool enabled) { _isEnabled = enabled; }
  bool isEnabled() const { return _isEnabled; }

  // Delivers the event to its listeners.
  void dispatchEvent(Event* event);
  // Removes every listener.
  void removeAllEventListeners();

private:
  bool _isEnabled = false;
};

}  // namespace ax
