#pragma once

#include "base/Object.h"

namespace ax {

// One accelerometer sample: gravity units per axis and the time in seconds.
class Acceleration : public Object {
public:
    Acceleration() = default;
    Acceleration(double accX, double accY, double accZ, double time) : x(accX), y(accY), z(accZ), timestamp(time) {}
    // A copy is a new object (count 1) with the same sample.
    Acceleration(const Acceleration& other) : Object(), x(other.x), y(other.y), z(other.z), timestamp(other.timestamp) {}
    Acceleration& operator=(const Acceleration& other)
    {
        x = other.x;
        y = other.y;
        z = other.z;
        timestamp = other.timestamp;
        return *this;
    }

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

}  // namespace ax
