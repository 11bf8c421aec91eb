/*
 * Steps a run loop by hand, one refresh at a time, and records what its display links receive
 * under headless, paced and vsync pacing. Each test builds its own loop and picks the pacing
 * before it adds a link. Headless tests run on the loop's virtual clock and the vsync tests
 * replace the steady clock with a local variable, so their results do not depend on the machine's
 * speed. The paced test runs in real time and therefore checks bounds and spacing rather than
 * exact stamps.
 */
#include "platform/linux/displaylink/RunLoop.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "platform/linux/displaylink/DisplayLink.h"

namespace {

// Runs three refreshes of a fresh loop with the given pacing; returns the time stamps a
// display link saw and the loop's clock before the first refresh.
struct ThreeRefreshes {
  std::vector<double> stamps;
  double start = 0.0;
  // Read after the third refresh, so no stamp may be later than this.
  double end = 0.0;
};

// The caller owns the loop so that it can still query it, for example for its refresh count, once
// the link is gone.
ThreeRefreshes runThreeRefreshes(ax::RunLoop& loop, ax::RunLoop::Pacing pacing) {
  ThreeRefreshes result;
  loop.setPacing(pacing);
  ax::DisplayLink link([&](ax::DisplayLink& l) { result.stamps.push_back(l.getTimestamp()); });
  link.addToRunLoop(loop);
  // Read after the link is added but before any refresh, so the first stamp can be measured
  // against it.
  result.start = loop.now();
  for (int i = 0; i < 3; ++i) {
    loop.refresh();
  }
  result.end = loop.now();
  return result;
}

TEST(RunLoopTest, HeadlessRefreshesAdvanceAVirtualClockByOnePeriod) {
  ax::RunLoop loop;
  const ThreeRefreshes run = runThreeRefreshes(loop, ax::RunLoop::Pacing::Headless);
  const std::vector<double>& stamps = run.stamps;
  ASSERT_EQ(stamps.size(), 3u);
  // The clock moves before the links fire: the first stamp is already one period past the start,
  // not equal to it.
  EXPECT_DOUBLE_EQ(stamps[0], run.start + ax::RunLoop::kRefreshPeriod);
  EXPECT_NEAR(stamps[2] - stamps[1], ax::RunLoop::kRefreshPeriod, 1e-9);
  EXPECT_EQ(loop.getRefreshCount(), 3u);
}

TEST(RunLoopTest, FrameIntervalSkipsRefreshesAndZeroMeansEveryRefresh) {
  ax::RunLoop loop;
  loop.setPacing(ax::RunLoop::Pacing::Headless);
  int everySecond = 0;
  int zero = 0;
  ax::DisplayLink two([&](ax::DisplayLink&) { ++everySecond; });
  two.setFrameInterval(2);
  two.addToRunLoop(loop);
  ax::DisplayLink none([&](ax::DisplayLink&) { ++zero; });
  none.setFrameInterval(0);
  none.addToRunLoop(loop);
  for (int i = 0; i < 6; ++i) {
    loop.refresh();
  }
  // With an interval of 2 the link fires on refreshes 2, 4 and 6, so three times in six. An
  // interval of 0 acts like 1 and fires on all six.
  EXPECT_EQ(everySecond, 3);
  EXPECT_EQ(zero, 6);
}

TEST(RunLoopTest, RunStopsWhenTheLastLinkIsInvalidatedFromItsOwnCallback) {
  ax::RunLoop loop;
  loop.setPacing(ax::RunLoop::Pacing::Headless);
  int calls = 0;
  ax::DisplayLink link([&](ax::DisplayLink& self) {
    // The link goes away while the loop is still delivering to it. This is also what ends run():
    // with a valid link left, the loop would go on and the test would hang.
    if (++calls == 5) {
      self.invalidate();
    }
  });
  link.addToRunLoop(loop);
  loop.run();
  EXPECT_EQ(calls, 5);
  EXPECT_FALSE(link.isValid());
  EXPECT_FALSE(loop.hasDisplayLinks());
}

TEST(RunLoopTest, PacedRefreshesFollowTheSteadyClock) {
  ax::RunLoop loop;
  const ThreeRefreshes run = runThreeRefreshes(loop, ax::RunLoop::Pacing::Paced);
  const std::vector<double>& stamps = run.stamps;
  // Refreshes fall on the 60 Hz grid and none lies in the future of its delivery.
  EXPECT_GE(run.end - run.start, 2.5 * ax::RunLoop::kRefreshPeriod);
  for (size_t i = 1; i < stamps.size(); ++i) {
    // Stamps are compared in whole periods from the first one. A late refresh may skip a slot, so
    // a distance of 3 periods passes as well as 2, but 2.5 does not.
    const double periods = (stamps[i] - stamps[0]) / ax::RunLoop::kRefreshPeriod;
    EXPECT_NEAR(periods, std::round(periods), 1e-6);
  }
  EXPECT_LE(stamps.back(), run.end);
}

TEST(RunLoopTest, TheInputSourceIsReadAtEveryRefreshBeforeTheLinksFire) {
  ax::RunLoop loop;
  loop.setPacing(ax::RunLoop::Pacing::Headless);
  std::vector<char> order;
  loop.setInputSource([&] { order.push_back('i'); });
  ax::DisplayLink link([&](ax::DisplayLink&) { order.push_back('f'); });
  // The link fires on the second and fourth refresh only, which leaves the first and third to show
  // input being read without a frame.
  link.setFrameInterval(2);
  link.addToRunLoop(loop);
  for (int i = 0; i < 4; ++i) {
    loop.refresh();
  }
  // Input is read on refreshes that draw nothing too: an inactive application still hears of focus.
  EXPECT_EQ(order, (std::vector<char>{'i', 'i', 'f', 'i', 'i', 'f'}));
  loop.setInputSource(nullptr);
  // This fifth refresh is one the link skips, so with the source cleared nothing at all is
  // appended and the size stays at 6.
  loop.refresh();
  EXPECT_EQ(order.size(), 6u);
}

}  // namespace

namespace runloop_vsync_test {

TEST(RunLoopTest, VsyncRefreshesDoNotWaitAndStampTheSteadyClock) {
  ax::RunLoop loop;
  double clock = 50.0;
  // Captured by reference: time passes for the loop only when the test changes the variable.
  loop.setSteadyClock([&] { return clock; });
  loop.setPacing(ax::RunLoop::Pacing::Vsync);
  std::vector<double> stamps;
  ax::DisplayLink link([&](ax::DisplayLink& l) { stamps.push_back(l.getTimestamp()); });
  link.addToRunLoop(loop);
  // The swap waited a period, then one a little short of it, then a slow frame.
  for (double swapTook : {0.0, ax::RunLoop::kRefreshPeriod, ax::RunLoop::kRefreshPeriod * 0.9, 0.05}) {
    // The clock moves before the refresh, as if the previous swap had blocked that long. The
    // totals are 0, 1, 1.9 and 1.9 periods plus 0.05 s, and each stamp must be exactly 50 plus
    // that total.
    clock += swapTook;
    loop.refresh();
  }
  EXPECT_EQ(stamps, (std::vector<double>{50.0, 50.0 + ax::RunLoop::kRefreshPeriod,
                                         50.0 + ax::RunLoop::kRefreshPeriod * 1.9,
                                         50.0 + ax::RunLoop::kRefreshPeriod * 1.9 + 0.05}));
  EXPECT_EQ(loop.getPacing(), ax::RunLoop::Pacing::Vsync);
}

TEST(RunLoopTest, VsyncGivesWayToPacedWhenTheSwapDoesNotWait) {
  ax::RunLoop loop;
  double clock = 10.0;
  loop.setSteadyClock([&] { return clock; });
  loop.setPacing(ax::RunLoop::Pacing::Vsync);
  ax::DisplayLink link([](ax::DisplayLink&) {});
  link.addToRunLoop(loop);
  loop.refresh();
  // Two quick swaps and a waiting one: still vsync.
  for (double swapTook : {0.001, 0.001, ax::RunLoop::kRefreshPeriod}) {
    clock += swapTook;
    loop.refresh();
  }
  EXPECT_EQ(loop.getPacing(), ax::RunLoop::Pacing::Vsync);
  // One millisecond is far below the period of about 16.7 ms, so these swaps clearly did not wait.
  // Only a sustained run of them changes the pacing; the two quick swaps above were not enough.
  for (int i = 0; i < ax::RunLoop::kUnpacedSwapsBeforePacing; ++i) {
    clock += 0.001;
    loop.refresh();
  }
  EXPECT_EQ(loop.getPacing(), ax::RunLoop::Pacing::Paced);
}

}  // namespace runloop_vsync_test
