/*
 * Drives an ax::Scheduler by hand: a test schedules callbacks, calls update() with chosen deltas
 * and compares what ran, and in which order. Per-frame updates are recorded mainly through the
 * fixture's calls vector, while several timer tests use local records. Timers need one update to
 * arm before time counts, so the timer tests begin with an update that fires nothing. The last
 * tests cover work that other threads queue for the thread that calls update().
 */
#include "base/Scheduler.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/PoolManager.h"

namespace {

// Each target records its calls as text, so one vector shows the order across targets.
class SchedulerTest : public ::testing::Test {
protected:
  // The fixture holds the one reference that new gave the scheduler, so a single release() ends
  // it. The pool manager goes second, so it still exists while the scheduler gives up its entries.
  void TearDown() override {
    scheduler->release();
    ax::PoolManager::destroyInstance();
  }

  // Only the address matters: it is the key that identifies a target, and distinct values of n
  // give distinct keys. There is no range check, so n has to stay within 0 to 15.
  void* target(int n) { return &targets[static_cast<size_t>(n)]; }
  // The lambda copies name, so a temporary string may be passed in. It also holds this, which
  // works because TearDown releases the scheduler while the fixture's vectors still exist.
  ax::SchedulerFunc recorder(std::string name) {
    return [this, name](float dt) { calls.push_back(name); deltas.push_back(dt); };
  }
  void scheduleRecorder(int n, int priority, bool paused = false) {
    scheduler->schedulePerFrame(recorder("u" + std::to_string(n)), target(n), priority, paused);
  }

  ax::Scheduler* scheduler = new ax::Scheduler();
  char targets[16] = {};
  std::vector<std::string> calls;
  std::vector<float> deltas;
};

TEST_F(SchedulerTest, UpdatesRunByPriorityThenOrderOfScheduling) {
  // Lower priorities run first, and equal ones keep their scheduling order. PRIORITY_SYSTEM puts
  // u5 ahead of the two at -3, u3 and u4, and then come 0, 0, 2 and 5.
  scheduleRecorder(1, 5);
  scheduleRecorder(2, 0);
  scheduleRecorder(3, -3);
  scheduleRecorder(4, -3);
  scheduleRecorder(5, ax::Scheduler::PRIORITY_SYSTEM);
  scheduleRecorder(6, 0);
  scheduleRecorder(7, 2);
  scheduler->update(0.25f);
  EXPECT_EQ(calls, (std::vector<std::string>{"u5", "u3", "u4", "u2", "u6", "u7", "u1"}));
  EXPECT_EQ(deltas[0], 0.25f);
}

TEST_F(SchedulerTest, ReschedulingKeepsOrMovesTheEntry) {
  scheduleRecorder(1, -1);
  scheduleRecorder(2, -1, true);
  scheduleRecorder(2, -1, false);  // same priority: nothing changes, still paused
  scheduler->update(0.1f);
  EXPECT_EQ(calls, (std::vector<std::string>{"u1"}));

  calls.clear();
  // A different priority moves the entry and takes the new callback. Target 1 goes from -1 to 3,
  // so the resumed u2 at -1 now runs before it.
  scheduler->schedulePerFrame(recorder("u1moved"), target(1), 3, false);
  scheduler->resumeTarget(target(2));
  scheduler->update(0.1f);
  EXPECT_EQ(calls, (std::vector<std::string>{"u2", "u1moved"}));
}

TEST_F(SchedulerTest, ChangesFromInsideCallbacksTakeEffectSafely) {
  // u1 schedules u3 (runs next update only) and removes u2 (skipped in this update).
  scheduler->schedulePerFrame(
      [this](float) {
        calls.push_back("u1");
        // Priority -5 sorts before u1, yet u3 has to wait for the next update because this one is
        // already under way. In the second update the same call finds u3 present with the same
        // priority and changes nothing.
        scheduleRecorder(3, -5);
        scheduler->unscheduleUpdate(target(2));
      },
      target(1), 0, false);
  scheduleRecorder(2, 1);
  scheduler->update(0.1f);
  EXPECT_EQ(calls, (std::vector<std::string>{"u1"}));
  calls.clear();
  scheduler->update(0.1f);
  EXPECT_EQ(calls, (std::vector<std::string>{"u3", "u1"}));
}

TEST_F(SchedulerTest, UnscheduledTargetCanBeScheduledAgainInsideTheSameUpdate) {
  scheduler->schedulePerFrame(
      [this](float) {
        calls.push_back("u1");
        // True only in the first call, so target 2 is removed and added again once. The new entry
        // waits for the next update: the first update records u1 alone, the second u1 and u2.
        if (calls.size() == 1) {
          scheduler->unscheduleUpdate(target(2));
          scheduleRecorder(2, 0);
        }
      },
      target(1), -1, false);
  scheduleRecorder(2, 0);
  scheduler->update(0.1f);
  scheduler->update(0.1f);
  EXPECT_EQ(calls, (std::vector<std::string>{"u1", "u1", "u2"}));
}

TEST_F(SchedulerTest, SelfRemovalInsideOwnUpdateIsSafe) {
  scheduler->schedulePerFrame(
      [this](float) {
        calls.push_back("self");
        // The entry is removed while its own callback is still running, so the scheduler must not
        // depend on that entry being scheduled once the call returns.
        scheduler->unscheduleUpdate(target(1));
      },
      target(1), 0, false);
  scheduler->update(0.1f);
  scheduler->update(0.1f);
  EXPECT_EQ(calls, (std::vector<std::string>{"self"}));
}

// One timer scenario. An interval of 0 fires on each frame, repeat counts the firings after the
// first, and expectedFirings holds the dt values the callback receives, in order. The name also
// becomes part of the test's name, so it must be unique and use only letters, digits and
// underscores.
struct TimerCase {
  const char* name;
  float interval;
  uint32_t repeat;
  float delay;
  std::vector<float> frameDeltas;  // the first update only arms the timer
  std::vector<float> expectedFirings;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TimerCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }

class SchedulerTimerTest : public SchedulerTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(SchedulerTimerTest, FiresWithNominalPeriods) {
  const TimerCase& c = GetParam();
  std::vector<float> firings;
  scheduler->schedule([&](float dt) { firings.push_back(dt); }, target(0), c.interval, c.repeat, c.delay, false, "t");
  for (float dt : c.frameDeltas) {
    scheduler->update(dt);
  }
  // Exact comparison works because the deltas that count are sums of powers of two; the inexact
  // 0.1f appears only in arming frames.
  EXPECT_EQ(firings, c.expectedFirings);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SchedulerTimerTest,
    ::testing::Values(
        TimerCase{"interval_half_repeat_two", 0.5f, 2, 0.0f, {9.0f, 0.25f, 0.25f, 0.25f, 0.25f, 0.5f, 0.5f, 0.5f},
                  {0.5f, 0.5f, 0.5f}},
        TimerCase{"every_frame", 0.0f, ax::Scheduler::REPEAT_FOREVER, 0.0f, {1.0f, 0.125f, 0.25f}, {0.125f, 0.25f}},
        TimerCase{"delay_catches_up", 0.5f, ax::Scheduler::REPEAT_FOREVER, 1.0f, {0.1f, 2.0f}, {1.0f, 0.5f, 0.5f}},
        TimerCase{"delay_once", 0.0f, 0, 0.5f, {0.1f, 0.25f, 0.25f, 1.0f}, {0.5f}},
        TimerCase{"large_delta_stops_at_repeat", 0.25f, 1, 0.0f, {0.0f, 5.0f, 5.0f}, {0.25f, 0.25f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, TimerRemovingItselfIsNotFiredAgainAndIsFreed) {
  int fired = 0;
  scheduler->schedule(
      [&](float) {
        ++fired;
        // Removal happens in the middle of the catch-up, so the remaining periods of the 1.0 frame
        // must be dropped.
        scheduler->unschedule("t", target(0));
      },
      target(0), 0.1f, false, "t");
  scheduler->update(0.0f);
  scheduler->update(1.0f);  // would catch up ten times
  scheduler->update(1.0f);
  EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, RemovingTimersOfTargetFromInsideATimerStopsTheRest) {
  std::vector<std::string> fired;
  scheduler->schedule(
      [&](float) {
        fired.push_back("a");
        // Drops "a", which is running, and "b", which has not had its turn in this update. "c"
        // belongs to another target and fires in both updates.
        scheduler->unscheduleAllForTarget(target(0));
      },
      target(0), 0.0f, false, "a");
  scheduler->schedule([&](float) { fired.push_back("b"); }, target(0), 0.0f, false, "b");
  scheduler->schedule([&](float) { fired.push_back("c"); }, target(1), 0.0f, false, "c");
  scheduler->update(0.0f);
  scheduler->update(0.1f);
  scheduler->update(0.1f);
  EXPECT_EQ(fired, (std::vector<std::string>{"a", "c", "c"}));
}

TEST_F(SchedulerTest, RemovingAnEarlierTimerKeepsTheWalkOnTheNextTimer) {
  std::vector<std::string> fired;
  scheduler->schedule([&](float) { fired.push_back("a"); }, target(0), 0.0f, false, "a");
  scheduler->schedule(
      [&](float) {
        fired.push_back("b");
        // Taking out "a" moves the later timers one place forward, so a walk that kept its old
        // index would skip "c" in this update. In the next update "a" is already gone and the call
        // does nothing.
        scheduler->unschedule("a", target(0));
      },
      target(0), 0.0f, false, "b");
  scheduler->schedule([&](float) { fired.push_back("c"); }, target(0), 0.0f, false, "c");
  scheduler->update(0.0f);
  scheduler->update(0.1f);
  scheduler->update(0.1f);
  EXPECT_EQ(fired, (std::vector<std::string>{"a", "b", "c", "b", "c"}));
}

TEST_F(SchedulerTest, SchedulingAnUnfinishedKeyAgainRearmsAndKeepsFirstCallback) {
  std::vector<std::string> fired;
  scheduler->schedule([&](float) { fired.push_back("first"); }, target(0), 1.0f, false, "k");
  scheduler->update(0.0f);
  scheduler->update(0.75f);
  // The new interval is taken but the callback is not. After arming again, 0.5 is enough to fire,
  // which the old interval of 1.0 would not allow, and "first" is what gets recorded.
  scheduler->schedule([&](float) { fired.push_back("second"); }, target(0), 0.5f, false, "k");
  scheduler->update(0.75f);  // arms again: counts nothing
  scheduler->update(0.5f);
  EXPECT_EQ(fired, (std::vector<std::string>{"first"}));
}

TEST_F(SchedulerTest, MemberFunctionTimers) {
  struct Counter : ax::Object {
    void tick(float dt) { total += dt; }
    float total = 0;
  } counter;
  // The cast turns a Counter member pointer into one of the base class, so it may only be called
  // on an object that really is a Counter.
  const auto selector = static_cast<ax::SEL_SCHEDULE>(&Counter::tick);
  scheduler->schedule(selector, &counter, 0.0f, false);
  scheduler->update(0.0f);
  scheduler->update(0.5f);
  // The counter is a local object and is gone before TearDown runs, so its timer has to be removed
  // here. The last 0.5 then adds nothing to total.
  scheduler->unscheduleSelector(selector, &counter);
  scheduler->update(0.5f);
  EXPECT_EQ(counter.total, 0.5f);
}

TEST_F(SchedulerTest, PausingStopsTimersAndUpdatesOfTheTarget) {
  int fired = 0;
  scheduleRecorder(0, 0);
  scheduler->schedule([&](float) { ++fired; }, target(0), 0.0f, false, "t");
  // Arms the timer and runs the per-frame update once, which is why calls holds one entry while
  // fired is still 0. The timer stays armed through the pause and fires on the first update after
  // the resume.
  scheduler->update(0.0f);
  scheduler->pauseTarget(target(0));
  scheduler->update(0.1f);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(calls.size(), 1u);
  scheduler->resumeTarget(target(0));
  scheduler->update(0.1f);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(SchedulerTest, UnscheduleAllWithMinPriorityKeepsLowerUpdatesWithoutTimers) {
  scheduleRecorder(1, -10);
  scheduleRecorder(2, -10);
  scheduleRecorder(3, 0);
  scheduleRecorder(4, 7);
  scheduler->schedule([](float) {}, target(2), 0.0f, false, "has-timer");
  // Removes u3 at 0 and u4 at 7. Target 2 lies below the limit at -10 but loses its update as well
  // because it has a timer; only u1 remains.
  scheduler->unscheduleAllWithMinPriority(0);
  scheduler->update(0.1f);
  EXPECT_EQ(calls, (std::vector<std::string>{"u1"}));

  scheduleRecorder(5, ax::Scheduler::PRIORITY_SYSTEM);
  // Without a limit, even an update at PRIORITY_SYSTEM is removed.
  scheduler->unscheduleAll();
  calls.clear();
  scheduler->update(0.1f);
  EXPECT_TRUE(calls.empty());
}

TEST_F(SchedulerTest, TimeScaleIsOne) { EXPECT_EQ(scheduler->getTimeScale(), 1.0f); }

TEST_F(SchedulerTest, MainThreadQueueRunsAfterUpdatesAndTimersInOrder) {
  scheduler->schedule([this](float) { calls.push_back("timer"); }, target(1), 0.0f, false, "t");
  scheduler->update(0.0f);
  calls.clear();
  scheduleRecorder(0, 0);
  std::thread worker([this] {
    scheduler->runOnMainThread([this] {
      calls.push_back("queued1");
      // Queued while the queue runs: waits for the next update.
      scheduler->runOnMainThread([this] { calls.push_back("queued3"); });
    });
    scheduler->runOnMainThread([this] { calls.push_back("queued2"); });
  });
  // Joining before the update makes sure both closures are queued, so the expected order does not
  // depend on thread timing.
  worker.join();
  scheduler->update(0.1f);
  EXPECT_EQ(calls, (std::vector<std::string>{"u0", "timer", "queued1", "queued2"}));
  scheduler->update(0.1f);
  EXPECT_EQ(calls.back(), "queued3");
}

TEST_F(SchedulerTest, ManyThreadsQueueingLoseNothing) {
  std::atomic<int> ran{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&] {
      for (int i = 0; i < 500; ++i) {
        scheduler->runOnMainThread([&] { ran.fetch_add(1); });
      }
    });
  }
  // These updates empty the queue while the workers may still be adding to it. Whatever is left
  // after the joins is run by the final update, so the total must be 4 * 500 = 2000.
  for (int frame = 0; frame < 50; ++frame) {
    scheduler->update(0.016f);
  }
  for (auto& worker : workers) {
    worker.join();
  }
  scheduler->update(0.016f);
  EXPECT_EQ(ran.load(), 2000);
}

}  // namespace
