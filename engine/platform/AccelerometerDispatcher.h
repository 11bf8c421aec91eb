// The accelerometer source: samples the device's accelerometer, turns each sample into the
// interface's orientation and posts it as an acceleration event through the director's event
// dispatcher. Nothing in the game starts it; on a machine without a sensor (Linux) enabling it
// starts nothing, and samples reach it only through `accelerometer`.
//
// Main thread only: samples are handled on the thread that enabled the updates, and the event
// dispatcher belongs to the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "base/Acceleration.h"
#include "platform/linux/motion/MotionManager.h"

namespace ax {

// How the interface is turned on the screen (the platform's own numbering).
enum class InterfaceOrientation : int32_t {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeRight = 3,  // landscape, home button on the right
  LandscapeLeft = 4,   // landscape, home button on the left
};

class AccelerometerDispatcher {
public:
  using OrientationSource = std::function<InterfaceOrientation()>;

  // The shared dispatcher, made on first use.
  static AccelerometerDispatcher* getInstance();
  // Deletes the shared dispatcher, stopping its updates; nothing when there is none.
  static void destroyInstance();

  // Starts (true) or stops (false) the sensor's updates; each sample goes to `accelerometer`.
  void setAccelerometerEnabled(bool enabled);
  // Seconds between samples (0.02 until set).
  void setAccelerometerInterval(float seconds);

  // Takes one sample: stores it, turns x and y into the interface's orientation (z stays) and
  // posts an acceleration event with a copy. An unknown orientation is logged and the sample
  // goes out unturned.
  void accelerometer(const MotionManager::AccelerometerData& sample);

  // Where the interface's orientation is read; by default from the director's view (wider than
  // high: landscape with the home button on the right; otherwise portrait).
  void setOrientationSource(OrientationSource source);

  // x and y of a sample as the interface turned by `orientation` sees them. Portrait leaves
  // them; upside down negates both; landscape swaps them with one sign changed.
  static Acceleration rotate(const Acceleration& sample, InterfaceOrientation orientation);

  const Acceleration& getAcceleration() const { return *_acceleration; }
  const MotionManager& getMotionManager() const { return *_motionManager; }

  AccelerometerDispatcher();
  ~AccelerometerDispatcher();
  AccelerometerDispatcher(const AccelerometerDispatcher&) = delete;
  AccelerometerDispatcher& operator=(const AccelerometerDispatcher&) = delete;

private:
  std::unique_ptr<Acceleration> _acceleration;
  std::unique_ptr<MotionManager> _motionManager;
  OrientationSource _orientationSource;
};

}  // namespace ax
