// ActionManager::update with 5,000 nodes running two actions each (a repeating move and a
// repeating turn), and the number of heap allocations per frame once they run.

#include "base/ActionManager.h"
#include "base/AutoreleasePool.h"
#include "base/MoveBy.h"
#include "base/Node.h"
#include "base/PoolManager.h"
#include "base/RepeatForever.h"
#include "base/RotateBy.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
std::atomic<long> g_allocations{0};
}

// Counts every heap allocation of the program, to show that a running frame makes none.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
// These stay out of line: inlined into a caller, GCC would see malloc and free meet the other
// half of the pair and warn of a mismatch.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kNodes = 5000;

void BM_ActionManagerUpdate(benchmark::State& state)
{
    auto* manager = new ax::ActionManager();
    std::vector<ax::Node*> nodes;
    nodes.reserve(kNodes);
    for (int i = 0; i < kNodes; ++i) {
        ax::Node* node = ax::Node::create();
        node->retain();
        nodes.push_back(node);
        const float period = 0.5f + static_cast<float>(i % 7) * 0.25f;
        manager->addAction(ax::RepeatForever::create(ax::MoveBy::create(period, ax::Vec3(10.0f, 5.0f, 0.0f))), node,
                           false);
        manager->addAction(ax::RepeatForever::create(ax::RotateBy::create(period * 2.0f, 90.0f)), node, false);
    }
    ax::PoolManager::getInstance()->getCurrentPool()->clear();
    // Warm up: first ticks and a few restarts.
    for (int i = 0; i < 120; ++i) {
        manager->update(1.0f / 60.0f);
    }

    const long before = g_allocations.load();
    long frames = 0;
    for (auto _ : state) {
        manager->update(1.0f / 60.0f);
        ++frames;
    }
    const long allocations = g_allocations.load() - before;
    state.counters["actions"] = static_cast<double>(manager->countAllActions());
    state.counters["allocs_per_frame"] = frames == 0 ? 0.0 : static_cast<double>(allocations) / frames;

    manager->release();
    for (ax::Node* node : nodes) {
        node->release();
    }
}
BENCHMARK(BM_ActionManagerUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
