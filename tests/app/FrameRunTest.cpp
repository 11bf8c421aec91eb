#include "FrameRun.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppController.h"
#include "AppDelegate.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "platform/GLView.h"
#include "platform/linux/appstate/AppState.h"

namespace {

TEST(FrameRunTest, ParsesTheCommandLine) {
  struct Case {
    std::vector<const char*> args;
    bool ok;
    uint32_t frames;
    ax::RunLoop::Pacing pacing;
  };
  const std::vector<Case> cases = {
      {{"vandrel"}, true, 120, ax::RunLoop::Pacing::Paced},
      {{"vandrel", "--frames", "7", "--headless"}, true, 7, ax::RunLoop::Pacing::Headless},
      {{"vandrel", "--headless", "--paced"}, true, 120, ax::RunLoop::Pacing::Paced},
      {{"vandrel", "--frames", "0"}, false, 0, ax::RunLoop::Pacing::Paced},
      {{"vandrel", "--frames", "12x"}, false, 0, ax::RunLoop::Pacing::Paced},
      {{"vandrel", "--frames", "-3"}, false, 0, ax::RunLoop::Pacing::Paced},
      {{"vandrel", "--frames"}, false, 0, ax::RunLoop::Pacing::Paced},
      {{"vandrel", "--fast"}, false, 0, ax::RunLoop::Pacing::Paced},
  };
  for (const Case& c : cases) {
    FrameRunOptions options;
    std::string message;
    const bool ok = parseFrameRunOptions(static_cast<int>(c.args.size()), c.args.data(), options, message);
    EXPECT_EQ(ok, c.ok) << c.args.size() << " " << c.args.back();
    if (c.ok) {
      EXPECT_EQ(options.frames, c.frames);
      EXPECT_EQ(options.pacing, c.pacing);
    } else {
      EXPECT_FALSE(message.empty());
    }
  }
}

TEST(FrameRunTest, StartUpPathRunsTheRequestedFramesHeadless) {
  AppDelegate application;
  FrameRunOptions options;
  options.frames = 25;
  options.pacing = ax::RunLoop::Pacing::Headless;
  const FrameRunResult result = runFrames(options);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.frames, 25u);
  EXPECT_GT(result.averageFrameMilliseconds(), 0.0);
  ax::Director* director = ax::Director::getInstance();
  ASSERT_NE(director->getRunningScene(), nullptr);
  EXPECT_EQ(director->getWinSize().width, 1024.0f);
  EXPECT_EQ(director->getProjection(), ax::Director::Projection::_2D);
  EXPECT_NEAR(director->getDeltaTime(), 1.0f / 60.0f, 1e-5f);
}

TEST(AppControllerTest, LaunchesAndForwardsBackgroundAndForeground) {
  AppDelegate application;
  AppController controller(application);
  ASSERT_EQ(controller.didFinishLaunching(ax::Size(800, 600)), 0);
  ax::Director* director = ax::Director::getInstance();
  ASSERT_NE(director->getOpenGLView(), nullptr);
  EXPECT_EQ(director->getOpenGLView()->getFrameSize().width, 800.0f);
  EXPECT_TRUE(director->isValid());
  ax::AppState::getInstance().becomeActive();
  ax::AppState::getInstance().enterBackground();
  EXPECT_FALSE(director->isValid());
  ax::AppState::getInstance().becomeActive();
  EXPECT_TRUE(director->isValid());
}

}  // namespace
