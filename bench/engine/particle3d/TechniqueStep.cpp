// One step of a technique holding 5,000 live particles, and the heap allocations a step makes
// once its pools are filled (the program counts every allocation; a step must make none).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "particle3d/FxCaches.h"
#include "particle3d/FxComponents.h"
#include "particle3d/FxParticleSystem3D.h"

namespace {
std::atomic<long> g_allocations{0};
}

// Counts every heap allocation of the program.
[[gnu::noinline]] void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// Out of line: inlined, GCC would see malloc and free meet the other half of the pair and warn.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kParticles = 5000;

// Asks for the whole quota every step and sends each particle on a slow, long life, so the pool
// stays full: the measured steps move, age and test every particle and emit none.
struct FillingEmitter : ax::FxEmitter {
    FxEmitter* clone() override {
        auto* copy = new FillingEmitter;
        copy->autorelease();
        return copy;
    }
    uint32_t calculateRequestedParticles(float) override { return kParticles; }
    void initParticleForEmission(ax::FxParticle3D* particle) override {
        particle->parentEmitter = this;
        const float spread = static_cast<float>(++emitted % 100);
        particle->position = ax::Vec3(spread, 0, -spread);
        particle->direction = ax::Vec3(1, spread * 0.01f, 0);
        particle->initialDirection = particle->direction;
        particle->timeToLive = particle->totalTimeToLive = 1e9f;
    }
    int emitted = 0;
};

void BM_TechniqueStepOf5000Particles(benchmark::State& state) {
    ax::FxParticleSystem3D* system = ax::FxParticleSystem3D::createEmpty();
    system->retain();
    ax::FxParticleSystem3D* technique = ax::FxParticleSystem3D::createEmpty();
    system->addChild(technique);
    technique->setParticleQuota(kParticles);
    auto* emitter = new FillingEmitter;
    technique->addEmitter(emitter);
    emitter->release();
    system->startSystem();
    technique->advance(1.0f / 60);
    ax::PoolManager::getInstance()->getCurrentPool()->clear();
    if (technique->getAliveParticleCount() != kParticles) state.SkipWithError("the pool did not fill");

    const long before = g_allocations.load();
    long steps = 0;
    for (auto _ : state) {
        technique->advance(1.0f / 60);
        ++steps;
    }
    const long allocations = g_allocations.load() - before;
    state.SetItemsProcessed(steps * kParticles);
    state.counters["particles"] = technique->getAliveParticleCount();
    state.counters["particles_per_ms"] =
        benchmark::Counter(static_cast<double>(steps) * kParticles / 1000.0, benchmark::Counter::kIsRate);
    state.counters["allocs_per_step"] = steps == 0 ? 0.0 : static_cast<double>(allocations) / steps;
    if (allocations != 0) state.SkipWithError("a step allocated");

    system->stopSystem();
    system->release();
    ax::PoolManager::getInstance()->getCurrentPool()->clear();
    ax::purgeFxCaches();
}
BENCHMARK(BM_TechniqueStepOf5000Particles)->Unit(benchmark::kMicrosecond);

}  // namespace
