// Three observers (time, position and velocity comparisons) testing 10,000 particles a step, as
// the technique drives them; tests a millisecond is the figure.

#include <benchmark/benchmark.h>

#include <vector>

#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "particle3d/FxObservers.h"
#include "particle3d/FxParticleSystem3D.h"

namespace {

// Times three observers that belong to one technique, each testing all the particles in every
// step. The loop calls them directly: pre-update for all three, then every particle through all
// three, then post-update. Nothing in the loop moves or ages the particles, so each step tests the
// same records.
constexpr int kParticles = 10000;

void BM_ThreeObserversOver10000Particles(benchmark::State& state) {
    ax::FxParticleSystem3D* technique = ax::FxParticleSystem3D::createEmpty();
    technique->retain();
    auto* manager = ax::FxObserverManager::getInstance();
    // The casts here are unchecked, so each name must belong to the class it is cast to.
    auto* time = static_cast<ax::FxOnTimeObserver*>(manager->createObserver("OnTime"));
    time->timeThreshold = 5;
    auto* position = static_cast<ax::FxOnPositionObserver*>(manager->createObserver("OnPosition"));
    position->positionYSet = true;
    // Heights run only from 0 to 499, so this comparison is made for each particle but does not
    // hold.
    position->positionYThreshold = 1000;
    position->positionYCompare = ax::FxComparisonOperator::GreaterThan;
    auto* velocity = static_cast<ax::FxOnVelocityObserver*>(manager->createObserver("OnVelocity"));
    velocity->velocityThreshold = 1000;
    velocity->compare = ax::FxComparisonOperator::GreaterThan;
    ax::FxObserver* observers[] = {time, position, velocity};
    // The raw pointers in the array are used until the loop ends, so the technique is released
    // only after it.
    for (ax::FxObserver* observer : observers) technique->addObserver(observer);
    std::vector<ax::FxParticle3D> records(kParticles);
    for (int i = 0; i < kParticles; ++i) {
        records[i].position = ax::Vec3(0, static_cast<float>(i % 500), 0);
        records[i].direction = ax::Vec3(1, 2, 0);
        records[i].initialVelocity = 2;
        // Remaining life runs from 10 down to 9.01, so at most 0.99 of it has passed.
        records[i].timeToLive = 10 - static_cast<float>(i % 100) * 0.01f;
        records[i].totalTimeToLive = 10;
    }
    const float dt = 1.0f / 60;
    long steps = 0;
    for (auto _ : state) {
        for (ax::FxObserver* observer : observers) observer->preUpdateObserver(dt);
        for (int i = 0; i < kParticles; ++i) {
            for (ax::FxObserver* observer : observers) observer->updateObserver(&records[i], dt, i == 0);
        }
        for (ax::FxObserver* observer : observers) observer->postUpdateObserver(dt);
        ++steps;
    }
    state.SetItemsProcessed(steps * kParticles * 3);
    // One step counts as 30,000 tests. The 1000 turns the per-second rate into tests per
    // millisecond.
    state.counters["tests_per_ms"] = benchmark::Counter(static_cast<double>(steps) * kParticles * 3 / 1000.0, benchmark::Counter::kIsRate);
    technique->release();
    ax::PoolManager::getInstance()->getCurrentPool()->clear();
}
BENCHMARK(BM_ThreeObserversOver10000Particles)->Unit(benchmark::kMicrosecond);

}  // namespace
