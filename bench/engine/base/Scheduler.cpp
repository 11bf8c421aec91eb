// Scheduler costs: one update with many per-frame targets and timers, and scheduling then
// unscheduling many targets.
#include <vector>

#include <benchmark/benchmark.h>

#include "base/PoolManager.h"
#include "base/Scheduler.h"

namespace {

// Times a scheduler that belongs to the benchmark and not to the director. One benchmark updates
// 1,000 per-frame callbacks and 1,000 timers; the other schedules and unschedules 1,000 targets in
// each iteration, leaving the scheduler without them for the next.
constexpr int kTargets = 1000;

void BM_UpdateThousandTargetsAndTimers(benchmark::State& state) {
  auto* scheduler = new ax::Scheduler();
  std::vector<char> targets(kTargets);
  std::vector<char> timerTargets(kTargets);
  float sink = 0.0f;
  for (int i = 0; i < kTargets; ++i) {
    // The address of a vector element serves as the target, so the vectors must not be resized
    // while anything is scheduled. Priorities run from -3 to 3.
    scheduler->schedulePerFrame([&sink](float dt) { sink += dt; }, &targets[i], i % 7 - 3, false);
    scheduler->schedule([&sink](float dt) { sink += dt; }, &timerTargets[i], 0.0f, false, "tick");
  }
  scheduler->update(0.0f);  // arms the timers
  for (auto _ : state) {
    scheduler->update(1.0f / 60.0f);
  }
  benchmark::DoNotOptimize(sink);
  scheduler->release();
  ax::PoolManager::destroyInstance();
}
BENCHMARK(BM_UpdateThousandTargetsAndTimers);

void BM_ScheduleAndUnscheduleThousandTargets(benchmark::State& state) {
  auto* scheduler = new ax::Scheduler();
  std::vector<char> targets(kTargets);
  for (auto _ : state) {
    for (int i = 0; i < kTargets; ++i) {
      scheduler->schedulePerFrame([](float) {}, &targets[i], i % 5 - 2, false);
    }
    for (int i = 0; i < kTargets; ++i) {
      // Unscheduling needs the same addresses that were used for scheduling.
      scheduler->unscheduleUpdate(&targets[i]);
    }
  }
  scheduler->release();
  ax::PoolManager::destroyInstance();
}
BENCHMARK(BM_ScheduleAndUnscheduleThousandTargets);

}  // namespace
