// Draining an autorelease pool that holds 10,000 objects made this frame.
#include <vector>

#include <benchmark/benchmark.h>

#include "base/AutoreleasePool.h"
#include "base/Object.h"
#include "base/PoolManager.h"

namespace {

// Adds nothing to Object, so the drain measures little beyond release and destruction.
class Plain : public ax::Object {};

constexpr int kObjects = 10000;

void BM_DrainTenThousandObjects(benchmark::State& state) {
  ax::AutoreleasePool* pool = ax::PoolManager::getInstance()->getCurrentPool();
  for (auto _ : state) {
    // clear empties the pool, so each round refills it with the clock stopped.
    state.PauseTiming();
    for (int i = 0; i < kObjects; ++i) {
      (new Plain())->autorelease();
    }
    state.ResumeTiming();
    pool->clear();
  }
  // Comes last because the pool pointer is no longer good after it.
  ax::PoolManager::destroyInstance();
}
BENCHMARK(BM_DrainTenThousandObjects);

}  // namespace
