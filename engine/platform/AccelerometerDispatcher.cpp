/*
 * Turns raw accelerometer samples into engine events. Enabling the dispatcher gives the motion
 * manager a callback that passes each sample to `accelerometer`, which asks the orientation source
 * how the interface is turned, rotates the sample and dispatches the result synchronously. The
 * orientation is asked for again with every sample, so a change of view shape takes effect at the
 * next one.
 */
#include "platform/AccelerometerDispatcher.h"

#include "base/Director.h"
#include "base/EventAcceleration.h"
#include "base/EventDispatcher.h"
#include "base/GLView.h"
#include "base/Log.h"

namespace ax {

namespace {

AccelerometerDispatcher* sharedDispatcher = nullptr;

InterfaceOrientation orientationOfTheView() {
  // Without a view, or with a square one, the answer is portrait: 1366 x 768 gives LandscapeRight,
  // 800 x 800 gives Portrait.
  GLView* view = Director::getInstance()->getOpenGLView();
  if (view != nullptr) {
    const Size frame = view->getFrameSize();
    if (frame.width > frame.height) {
      return InterfaceOrientation::LandscapeRight;
    }
  }
  return InterfaceOrientation::Portrait;
}

}  // namespace

AccelerometerDispatcher* AccelerometerDispatcher::getInstance() {
  if (sharedDispatcher == nullptr) {
    sharedDispatcher = new AccelerometerDispatcher();
  }
  return sharedDispatcher;
}

void AccelerometerDispatcher::destroyInstance() {
  // The destructor resets `sharedDispatcher`, so a later `getInstance` builds a new dispatcher
  // instead of returning a dangling pointer.
  delete sharedDispatcher;
}

AccelerometerDispatcher::AccelerometerDispatcher()
    : _acceleration(std::make_unique<Acceleration>()), _motionManager(std::make_unique<MotionManager>()),
      _orientationSource(orientationOfTheView) {
  _motionManager->setAccelerometerUpdateInterval(0.02);
}

AccelerometerDispatcher::~AccelerometerDispatcher() {
  // The constructor is public, so a separately made dispatcher must leave the shared pointer alone
  // when it dies.
  if (sharedDispatcher == this) {
    sharedDispatcher = nullptr;
  }
  _motionManager->stopAccelerometerUpdates();
}

void AccelerometerDispatcher::setAccelerometerEnabled(bool enabled) {
  if (enabled) {
    // The callback holds a bare `this`, which is why the destructor stops the updates.
    _motionManager->startAccelerometerUpdates(
        [this](const MotionManager::AccelerometerData& sample) { accelerometer(sample); });
  } else {
    _motionManager->stopAccelerometerUpdates();
  }
}

void AccelerometerDispatcher::setAccelerometerInterval(float seconds) {
  _motionManager->setAccelerometerUpdateInterval(seconds);
}

void AccelerometerDispatcher::setOrientationSource(OrientationSource source) {
  // An empty source restores the default, because `accelerometer` calls the source without
  // checking it.
  _orientationSource = source ? std::move(source) : OrientationSource(orientationOfTheView);
}

Acceleration AccelerometerDispatcher::rotate(const Acceleration& sample, InterfaceOrientation orientation) {
  Acceleration turned(sample);
  switch (orientation) {
  case InterfaceOrientation::Portrait:
    break;
  case InterfaceOrientation::PortraitUpsideDown:
    // Half a turn: both axes keep their place and change sign.
    turned.x = -sample.x;
    turned.y = -sample.y;
    break;
  case InterfaceOrientation::LandscapeRight:
    // Both landscape cases read from `sample`, not `turned`, so the first assignment can't spoil
    // the second. For (0.5, -0.25) this case gives (0.25, 0.5), and LandscapeLeft gives (-0.25,
    // -0.5).
    turned.x = -sample.y;
    turned.y = sample.x;
    break;
  case InterfaceOrientation::LandscapeLeft:
    turned.x = sample.y;
    turned.y = -sample.x;
    break;
  default:
    log(LogLevel::Error, "{}AccelerometerDispatcher: unknown orientation {}\n", static_cast<int32_t>(orientation));
    break;
  }
  return turned;
}

void AccelerometerDispatcher::accelerometer(const MotionManager::AccelerometerData& sample) {
  *_acceleration = Acceleration(sample.x, sample.y, sample.z, sample.timestamp);
  *_acceleration = rotate(*_acceleration, _orientationSource());
  // The event lives on the stack, so listeners must not keep its address after the dispatch.
  EventAcceleration event(*_acceleration);
  Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

}  // namespace ax
