#pragma once

#include "base/Acceleration.h"
#include "base/Event.h"

namespace ax {

// An accelerometer sample; posted only while something has started the accelerometer.
class EventAcceleration : public Event {
public:
    explicit EventAcceleration(const Acceleration& acc) : Event(Type::ACCELERATION), _acc(acc) {}

    const Acceleration& getAcceleration() const { return _acc; }

private:
    Acceleration _acc;
};

}  // namespace ax
