// The device's motion sensors on Linux: there are none. The manager reports the accelerometer
// unavailable, so starting updates starts nothing and no sample is ever delivered; the update
// interval is still kept, as callers set it before they start.
#pragma once

#include <functional>

namespace ax {

class MotionManager {
public:
  // One accelerometer sample: gravity units per axis and the time in seconds.
  struct AccelerometerData {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
  };
  using AccelerometerHandler = std::function<void(const AccelerometerData&)>;

  // False: this machine has no accelerometer.
  bool isAccelerometerAvailable() const { return false; }
  // True between a start that found a sensor and the next stop; never here.
  bool isAccelerometerActive() const { return _accelerometerActive; }

  // Seconds between samples (0.1 until set).
  void setAccelerometerUpdateInterval(double seconds) { _accelerometerUpdateInterval = seconds; }
  double getAccelerometerUpdateInterval() const { return _accelerometerUpdateInterval; }

  // Would call `handler` with each sample on the calling thread; without a sensor it does
  // nothing and the handler is never called.
  void startAccelerometerUpdates(AccelerometerHandler handler);
  // Stops the updates; nothing when none run.
  void stopAccelerometerUpdates();

private:
  AccelerometerHandler _handler;
  double _accelerometerUpdateInterval = 0.1;
  bool _accelerometerActive = false;
};

}  // namespace ax
