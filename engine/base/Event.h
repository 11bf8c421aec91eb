// Base of the engine's events, dispatched by the event dispatcher.
#pragma once

#include <cstdint>

#include "base/Object.h"

namespace ax {

class Event : public Object {
public:
  enum class Type : int32_t {
    TOUCH,
    KEYBOARD,
    ACCELERATION,
    MOUSE,
    FOCUS,
    GAME_CONTROLLER,
    CUSTOM,
  };

  Type getType() const { return _type; }
  // Stops the event from reaching further listeners.
  void stopPropagation() { _isStopped = true; }
  bool isStopped() const { return _isStopped; }

protected:
  explicit Event(Type type) : _type(type) {}

  Type _type;
  bool _isStopped = false;
};

}  // namespace ax
