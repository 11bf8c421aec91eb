/*
 * Feeds acceleration samples to the dispatcher by hand and checks the events that come out of the
 * director's event dispatcher. The fixture sets up a view and a listener that collects the posted
 * values; a test then picks an orientation, or lets the view's shape decide, and compares the
 * turned x and y. Both singletons are destroyed after each test, so an orientation source,
 * interval or view set in one doesn't carry over to the next.
 */
#include "platform/AccelerometerDispatcher.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Director.h"
#include "base/EventAcceleration.h"
#include "base/EventDispatcher.h"
#include "base/EventListener.h"
#include "platform/GLViewImpl.h"

namespace {

using ax::InterfaceOrientation;

// Receives the acceleration events the dispatcher posts.
class AccelerationProbe : public ax::EventListener {
public:
  // The listener keeps the raw pointer, so the vector must outlive it; here it is a member of the
  // fixture.
  static AccelerationProbe* create(std::vector<ax::Acceleration>* received) {
    auto* probe = new AccelerationProbe();
    probe->init(Type::UNKNOWN, "__ax_acceleration", [received](ax::Event* event) {
      // The cast relies on the listener's id: events posted under it are taken to be
      // EventAcceleration.
      received->push_back(static_cast<ax::EventAcceleration*>(event)->getAcceleration());
    });
    probe->autorelease();
    return probe;
  }
  bool checkAvailable() override { return true; }
  EventListener* clone() override { return nullptr; }
};

class AccelerometerDispatcherTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The director's event dispatcher delivers once the director has a view.
    setView(2048, 1536);
    ax::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
        AccelerationProbe::create(&received), 1);
  }
  void TearDown() override {
    ax::AccelerometerDispatcher::destroyInstance();
    ax::Director::destroyInstance();
  }
  static void setView(float width, float height) {
    ax::Director::getInstance()->setOpenGLView(ax::GLViewImpl::createWithRect("test", ax::Rect(0, 0, width, height)));
  }
  std::vector<ax::Acceleration> received;
};

// With x = 0.1 and y = 0.2 a swap and a sign change can be told apart: LandscapeRight gives (-y,
// x) = (-0.2, 0.1) and LandscapeLeft (y, -x) = (0.2, -0.1). The z value and timestamp pass through
// as they are.
TEST_F(AccelerometerDispatcherTest, SamplesAreTurnedIntoTheInterfaceOrientation) {
  struct Case {
    const char* name;
    InterfaceOrientation orientation;
    double x;
    double y;
  };
  const Case cases[] = {
      {"portrait", InterfaceOrientation::Portrait, 0.1, 0.2},
      {"upside down: both signs change, no swap", InterfaceOrientation::PortraitUpsideDown, -0.1, -0.2},
      {"landscape, home button right", InterfaceOrientation::LandscapeRight, -0.2, 0.1},
      {"landscape, home button left", InterfaceOrientation::LandscapeLeft, 0.2, -0.1},
  };
  auto* dispatcher = ax::AccelerometerDispatcher::getInstance();
  for (const Case& c : cases) {
    received.clear();
    // The source refers to an element of the local array, so it can be called only until the test
    // body ends; TearDown then destroys the dispatcher.
    dispatcher->setOrientationSource([&c] { return c.orientation; });
    dispatcher->accelerometer({0.1, 0.2, -0.98, 12.5});
    ASSERT_EQ(received.size(), 1u) << c.name;
    EXPECT_DOUBLE_EQ(received[0].x, c.x) << c.name;
    EXPECT_DOUBLE_EQ(received[0].y, c.y) << c.name;
    EXPECT_DOUBLE_EQ(received[0].z, -0.98) << c.name;
    EXPECT_DOUBLE_EQ(received[0].timestamp, 12.5) << c.name;
    // The stored record holds the turned sample, not the raw one.
    EXPECT_DOUBLE_EQ(dispatcher->getAcceleration().x, c.x) << c.name;
  }
}

TEST_F(AccelerometerDispatcherTest, UnknownOrientationIsLoggedAndTheSampleGoesOutUnturned) {
  auto* dispatcher = ax::AccelerometerDispatcher::getInstance();
  // A value outside the four orientations must neither drop the sample nor turn it.
  dispatcher->setOrientationSource([] { return static_cast<InterfaceOrientation>(7); });
  testing::internal::CaptureStderr();
  dispatcher->accelerometer({0.1, 0.2, -0.98, 1.0});
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("AccelerometerDispatcher: unknown orientation"), std::string::npos) << errors;
  ASSERT_EQ(received.size(), 1u);
  EXPECT_DOUBLE_EQ(received[0].x, 0.1);
  EXPECT_DOUBLE_EQ(received[0].y, 0.2);
}

TEST_F(AccelerometerDispatcherTest, EnablingWithoutASensorPostsNothing) {
  auto* dispatcher = ax::AccelerometerDispatcher::getInstance();
  EXPECT_EQ(ax::AccelerometerDispatcher::getInstance(), dispatcher);
  EXPECT_DOUBLE_EQ(dispatcher->getMotionManager().getAccelerometerUpdateInterval(), 0.02);
  dispatcher->setAccelerometerInterval(0.05f);
  // The interval is passed as a float, and 0.05f differs from the double 0.05 by about 7e-10, so
  // an exact comparison would fail.
  EXPECT_NEAR(dispatcher->getMotionManager().getAccelerometerUpdateInterval(), 0.05, 1e-7);
  dispatcher->setAccelerometerEnabled(true);
  // Enabling is only a request: without a sensor the motion manager stays inactive.
  EXPECT_FALSE(dispatcher->getMotionManager().isAccelerometerActive());
  dispatcher->setAccelerometerEnabled(false);
  EXPECT_TRUE(received.empty());
  const ax::Acceleration& record = dispatcher->getAcceleration();
  EXPECT_EQ(record.x + record.y + record.z + record.timestamp, 0.0);
}

// No orientation source is set here. The shape is looked at for each sample, since changing the
// view between the two is enough to change the result.
TEST_F(AccelerometerDispatcherTest, DefaultOrientationFollowsTheViewsShape) {
  auto* dispatcher = ax::AccelerometerDispatcher::getInstance();
  // A view wider than high: landscape with the home button on the right.
  dispatcher->accelerometer({0.1, 0.2, -0.98, 1.0});
  // Higher than wide: portrait, the sample unchanged.
  setView(1536, 2048);
  dispatcher->accelerometer({0.1, 0.2, -0.98, 1.0});
  ASSERT_EQ(received.size(), 2u);
  EXPECT_DOUBLE_EQ(received[0].x, -0.2);
  EXPECT_DOUBLE_EQ(received[0].y, 0.1);
  EXPECT_DOUBLE_EQ(received[1].x, 0.1);
  EXPECT_DOUBLE_EQ(received[1].y, 0.2);
}

}  // namespace
