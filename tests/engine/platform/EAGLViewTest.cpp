/*
 * Sends scripted touches and keyboard switches through the native view and checks what the
 * engine's listeners and delegates receive. Touch text goes from deliver() to the native view,
 * then to the engine view, which gives each finger a slot id, and on to a listener that logs every
 * call in order. Keyboard changes start at the engine view and come back as notifications with
 * rectangles converted to design units. The app must be launched before the listener is added or
 * touches are delivered.
 */
#include "platform/EAGLView.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerTouchAllAtOnce.h"
#include "base/EventTouch.h"
#include "base/Touch.h"
#include "platform/IMEDelegate.h"

namespace {

class EAGLViewTest : public ViewFixture {
protected:
  // One listener call. ids and points run in parallel, with one entry for each touch of that call.
  struct Seen {
    ax::EventTouch::EventCode code;
    std::vector<int32_t> ids;
    std::vector<ax::Vec2> points;
  };
  void listen() {
    auto* listener = ax::EventListenerTouchAllAtOnce::create();
    // Builds a handler bound to one event code. The code is captured by value because the handler
    // outlives this call.
    auto record = [this](ax::EventTouch::EventCode code) {
      return [this, code](const std::vector<ax::Touch*>& touches, ax::Event*) {
        Seen entry{code, {}, {}};
        for (ax::Touch* touch : touches) {
          entry.ids.push_back(touch->getId());
          entry.points.push_back(touch->getLocationInView());
        }
        seen.push_back(entry);
      };
    };
    listener->onTouchesBegan = record(ax::EventTouch::EventCode::BEGAN);
    listener->onTouchesMoved = record(ax::EventTouch::EventCode::MOVED);
    listener->onTouchesEnded = record(ax::EventTouch::EventCode::ENDED);
    listener->onTouchesCancelled = record(ax::EventTouch::EventCode::CANCELLED);
    // A fixed priority ties the listener to no scene node, so the tests need no scene.
    ax::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
  }
  std::vector<Seen> seen;
};

TEST_F(EAGLViewTest, TouchesInPointsReachListenersInDesignUnits) {
  launch();
  native->setMultipleTouchEnabled(true);
  listen();
  // Scale 2: (100, 50) points are (200, 100) pixels, which the 1024 x 768 design area at
  // 2 pixels a unit shows at (100, 50).
  deliver({"touch began 40 100 50", "touch moved 40 110.5 60", "touch ended 40 120 70"});
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].code, ax::EventTouch::EventCode::BEGAN);
  // Finger 40 of the script arrives as id 0: ids are the lowest free slots, not the numbers of the
  // native touches. The mask at the end shows that the slot was given back.
  EXPECT_EQ(seen[0].ids, (std::vector<int32_t>{0}));
  EXPECT_EQ(seen[0].points, (std::vector<ax::Vec2>{{100, 50}}));
  EXPECT_EQ(seen[1].points, (std::vector<ax::Vec2>{{110.5f, 60}}));
  EXPECT_EQ(seen[2].code, ax::EventTouch::EventCode::ENDED);
  EXPECT_EQ(ax::GLView::getUsedTouchMask(), 0u);
}

TEST_F(EAGLViewTest, TwelveFingersReachTheEngineViewInCallsOfTenAndAllLift) {
  launch();
  native->setMultipleTouchEnabled(true);
  listen();
  std::string began = "touch began";
  std::string ended = "touch ended";
  // Builds one line with fingers 100 to 111 at x 0 to 11, such as "touch began 100 0 1, 101 1 1".
  // The same list serves for the lift.
  for (int i = 0; i < 12; ++i) {
    const std::string touch = std::string(i == 0 ? " " : ", ") + std::to_string(100 + i) + " " + std::to_string(i) + " 1";
    began += touch;
    ended += touch;
  }
  deliver({began.c_str()});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].ids.size(), 10u);
  EXPECT_EQ(seen[1].ids, (std::vector<int32_t>{10, 11}));
  // 0xFFF has its 12 low bits set, one for each finger that is down. The last two fingers hold
  // slots 10 and 11, so slots go beyond the ten touches of a single call.
  EXPECT_EQ(ax::GLView::getUsedTouchMask(), 0xFFFu);
  deliver({ended.c_str()});
  EXPECT_EQ(ax::GLView::getUsedTouchMask(), 0u);  // no finger left holding a slot
}

TEST_F(EAGLViewTest, ApplicationViewTakesOneFingerAtATime) {
  launch();
  native->setMultipleTouchEnabled(false);
  listen();
  deliver({"touch began 1 10 10, 2 20 20", "touch began 3 30 30", "touch ended 1 10 10, 2 20 20, 3 30 30"});
  // Only one finger of the first line gets through, and finger 3 is dropped while that one is
  // still down. The last line lifts three fingers but yields one ended call, which makes two calls
  // in all.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].ids, (std::vector<int32_t>{0}));
  EXPECT_EQ(seen[1].ids, (std::vector<int32_t>{0}));
}

// Records the keyboard events with their rectangles.
class KeyboardProbe : public ax::IMEDelegate {
public:
  void keyboardWillShow(ax::KeyboardNotificationInfo& info) override { record("will-show", info); }
  void keyboardDidShow(ax::KeyboardNotificationInfo& info) override { record("did-show", info); }
  void keyboardWillHide(ax::KeyboardNotificationInfo& info) override { record("will-hide", info); }
  void keyboardDidHide(ax::KeyboardNotificationInfo& info) override { record("did-hide", info); }
  void record(const char* name, const ax::KeyboardNotificationInfo& info) {
    names.push_back(name);
    // Stores a copy, so the rectangles can be compared after the notification is over.
    infos.push_back(info);
  }
  std::vector<std::string> names;
  std::vector<ax::KeyboardNotificationInfo> infos;
};

TEST_F(EAGLViewTest, KeyboardRectanglesReachDelegatesInDesignUnitsWithYUp) {
  struct Case {
    const char* name;
    ax::ResolutionPolicy policy;
    float designWidth, designHeight;
    ax::Rect begin, end;
    ax::Rect hideBegin;  // the shown keyboard as the hide notification's begin
  };
  // In the smaller design a unit is 4 pixels, so 68 points or 136 pixels become 34 units. In the
  // overhanging one a unit is 2 pixels and the 256 pixels are 128 units: the height is 68 + 128 =
  // 196, and the hide begins at 0 - 128 = -128.
  const Case cases[] = {
      // The keyboard's end frame (0, 700, 1024, 68) in the 1024 x 768 view is (0, 0, 1024, 68)
      // with y upwards; at 2 pixels a point and 2 pixels a unit it stays so.
      {"design fills the frame", ax::ResolutionPolicy::CONTAIN, 1024, 768, {0, -68, 1024, 68}, {0, 0, 1024, 68}, {0, 0, 1024, 68}},
      {"smaller design", ax::ResolutionPolicy::CONTAIN, 512, 384, {0, -34, 512, 34}, {0, 0, 512, 34}, {0, 0, 512, 34}},
      // Covering overhangs 256 pixels below the frame: the rectangles widen by the overhang and
      // a begin rectangle moves down by it.
      {"overhanging design", ax::ResolutionPolicy::COVER, 1024, 1024, {0, -196, 1024, 196}, {0, 0, 1024, 196},
       {0, -128, 1024, 196}},
  };
  for (const Case& c : cases) {
    launch(c.policy, c.designWidth, c.designHeight);
    ax::Keyboard::getInstance().setHeight(68);
    // Nothing registers the probe by hand; constructing its base class does, so it must exist
    // before the keyboard is switched on.
    KeyboardProbe probe;
    view->setImeKeyboardState(true);
    EXPECT_TRUE(native->isKeyboardShown()) << c.name;
    view->setImeKeyboardState(false);
    EXPECT_FALSE(native->isKeyboardShown()) << c.name;
    ASSERT_EQ(probe.names, (std::vector<std::string>{"will-show", "did-show", "will-hide", "did-hide"})) << c.name;
    const ax::KeyboardNotificationInfo& shown = probe.infos[0];
    EXPECT_TRUE(shown.begin.equals(c.begin)) << c.name << ": " << shown.begin.origin.y << " " << shown.begin.size.height;
    EXPECT_TRUE(shown.end.equals(c.end)) << c.name << ": " << shown.end.origin.y << " " << shown.end.size.height;
    EXPECT_FLOAT_EQ(shown.duration, 0.25f);
    // Entry 3 is did-hide, which must begin where the keyboard stood when shown, not at the begin
    // rectangle of the show.
    EXPECT_TRUE(probe.infos[3].begin.equals(c.hideBegin)) << c.name;
    // Each case launches with another design size, so the director of this one has to go first.
    ax::Director::destroyInstance();
  }
}

}  // namespace
