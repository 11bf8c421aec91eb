/*
 * Steps the main run loop by hand and checks when the director draws frames and with which deltas.
 * The fixture registers a per-frame scheduler callback that appends its delta to a shared vector,
 * so the vector's size is the number of frames drawn. Tests launch the app, make it active, call
 * refresh() a fixed number of times and compare the log. A frame needs both a running display link
 * and an active application state, so the order run, activate, refresh matters.
 */
#include "platform/DirectorCaller.h"

#include <vector>

#include <gtest/gtest.h>

#include "base/Director.h"
#include "base/Scheduler.h"
#include "platform/Application.h"
#include "platform/GLViewImpl.h"
#include "platform/linux/appstate/AppState.h"
#include "platform/linux/displaylink/RunLoop.h"

namespace {

// Launches by giving the director a view; starts no animation, so the director uses the
// caller's deltas from the first frame on.
class CallerApp : public ax::Application {
public:
  bool applicationDidFinishLaunching() override {
    ax::Director::getInstance()->setOpenGLView(ax::GLViewImpl::createWithRect("test", ax::Rect(0, 0, 64, 64)));
    return launches;
  }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
  bool launches = true;
};

class DirectorCallerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The deltas are compared with 1/60 s to within 1e-5 s, so the tests depend on this pacing
    // instead of a real display.
    ax::RunLoop::getMain().setPacing(ax::RunLoop::Pacing::Headless);
    ax::Director::getInstance()->getScheduler()->schedulePerFrame([this](float dt) { deltas.push_back(dt); }, this, 0,
                                                                  false);
  }
  // Drops the caller, so an interval such as the 1/30 s of the half-rate test isn't carried into
  // the next test.
  void TearDown() override { ax::DirectorCaller::destroy(); }
  void refresh(int times) {
    for (int i = 0; i < times; ++i) {
      ax::RunLoop::getMain().refresh();
    }
  }

  CallerApp app;
  std::vector<float> deltas;
};

constexpr float kPeriod = 1.0f / 60.0f;

TEST_F(DirectorCallerTest, FramesOnlyWhileActiveAndFirstDeltaIsAboutOnePeriod) {
  app.run();
  ASSERT_TRUE(ax::DirectorCaller::getInstance()->isRunning());
  refresh(5);
  // The link already runs after launch, yet five refreshes draw nothing because the application
  // isn't active.
  EXPECT_TRUE(deltas.empty());

  ax::AppState::getInstance().becomeActive();
  refresh(3);
  ASSERT_EQ(deltas.size(), 3u);
  EXPECT_NEAR(deltas[0], 2 * kPeriod, 1e-5f);  // one period back plus the wait for the refresh
  EXPECT_NEAR(deltas[1], kPeriod, 1e-5f);
  EXPECT_NEAR(deltas[2], kPeriod, 1e-5f);

  ax::AppState::getInstance().resignActive();
  // 100 refreshes are about 1.67 s of pause, far above the 0.033 s expected for the next delta.
  refresh(100);
  EXPECT_EQ(deltas.size(), 3u);
  ax::AppState::getInstance().becomeActive();
  refresh(1);
  ASSERT_EQ(deltas.size(), 4u);
  EXPECT_NEAR(deltas[3], 2 * kPeriod, 1e-5f);  // not the length of the pause
  ax::AppState::getInstance().resignActive();
}

TEST_F(DirectorCallerTest, AnimationIntervalBecomesWholeRefreshes) {
  struct Case {
    float seconds;
    int32_t interval;
  };
  // The interval is seconds times 60 as a whole number: 1/20 s gives 3, while 1/120 s is half a
  // refresh and gives 0. Setting it also starts the link, as the app isn't run here.
  for (const Case& c : {Case{1.0f / 60.0f, 1}, Case{1.0f / 30.0f, 2}, Case{1.0f / 20.0f, 3}, Case{1.0f / 120.0f, 0}}) {
    ax::DirectorCaller::getInstance()->setAnimationInterval(c.seconds);
    EXPECT_EQ(ax::DirectorCaller::getInstance()->getInterval(), c.interval) << c.seconds;
    EXPECT_TRUE(ax::DirectorCaller::getInstance()->isRunning());
  }
}

TEST_F(DirectorCallerTest, HalfRateDrawsEveryOtherRefresh) {
  app.run();
  ax::AppState::getInstance().becomeActive();
  ax::DirectorCaller::getInstance()->setAnimationInterval(1.0f / 30.0f);
  refresh(8);
  // 8 refreshes at one frame per 2 make 4 frames. The second delta is checked because the first
  // one after activation has an extra wait in it.
  ASSERT_EQ(deltas.size(), 4u);
  EXPECT_NEAR(deltas[1], 2 * kPeriod, 1e-5f);
  ax::AppState::getInstance().resignActive();
}

TEST_F(DirectorCallerTest, FailedLaunchNeverStartsTheDisplayLink) {
  app.launches = false;
  EXPECT_EQ(app.run(), 0);
  EXPECT_FALSE(ax::DirectorCaller::getInstance()->isRunning());
  EXPECT_FALSE(ax::RunLoop::getMain().hasDisplayLinks());
}

TEST_F(DirectorCallerTest, StartingTheDirectorsAnimationInsideAFrameRestartsTheLinkSafely) {
  app.run();
  ax::AppState::getInstance().becomeActive();
  int restarts = 0;
  ax::Director::getInstance()->getScheduler()->schedule(
      [&](float) {
        ++restarts;
        ax::Director::getInstance()->setAnimationInterval(1.0f / 60.0f);  // restarts the display link
      },
      &restarts, 0.0f, false, "restart");
  // The callback stops and starts the link while that link is delivering a frame. Four refreshes
  // give four updates, and the first only arms the timer, so three calls show that frames went on
  // after each restart.
  refresh(4);
  EXPECT_EQ(restarts, 3);  // the first update only arms the timer
  EXPECT_TRUE(ax::DirectorCaller::getInstance()->isRunning());
  ax::AppState::getInstance().resignActive();
}

}  // namespace
