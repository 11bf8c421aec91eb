// Each affector type over 10,000 particles: one step (pre-update, every particle, post-update),
// as the technique drives it; particles a millisecond is the figure. The force field with two
// octaves costs six noise evaluations of two octaves a particle.

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "particle3d/FxAffectorManager.h"
#include "particle3d/FxCaches.h"
#include "particle3d/FxColliders.h"
#include "particle3d/FxDynamicAttribute.h"
#include "particle3d/FxForceAffectors.h"
#include "particle3d/FxForceField.h"
#include "particle3d/FxLookAffectors.h"
#include "particle3d/FxParticleSystem3D.h"
#include "particle3d/FxSteeringAffectors.h"

namespace {

// Registers one benchmark for each entry of kSetups while the program's static data is being
// initialized. Each run goes through stepAffector, which creates the affector by its type name,
// attaches it to an empty technique, applies the entry's settings, prepares it and steps it over
// the particles. The particle records are built once and shared by all the runs, so a run must put
// them back as it found them.
constexpr int kParticles = 10000;

// Particles spread over a 200-unit cube, moving, in the middle of 10-second lives.
std::vector<ax::FxParticle3D>& particles() {
    // Built on the first call and returned by reference, so whatever an affector changes stays
    // changed for later callers.
    static std::vector<ax::FxParticle3D> records = [] {
        std::vector<ax::FxParticle3D> made(kParticles);
        for (int i = 0; i < kParticles; ++i) {
            ax::FxParticle3D& p = made[i];
            // x runs from -100 to 99, y from -100 to 96 and z from -90 to 90. Particle 250 lands
            // at (-50, -96, 50).
            p.position = ax::Vec3(static_cast<float>(i % 200) - 100, static_cast<float>(i / 200 % 50) * 4 - 100, static_cast<float>(i % 37) * 5 - 90);
            p.direction = p.initialDirection = ax::Vec3(1 + i % 3, 2 - i % 5, 0.5f);
            p.totalTimeToLive = 10;
            // Remaining life runs from 10 down to 0.1, so timeFraction runs from 0 to 0.99;
            // particle 25 has 7.5 left and a fraction of 0.25.
            p.timeToLive = 10 - static_cast<float>(i % 100) * 0.1f;
            p.timeFraction = (p.totalTimeToLive - p.timeToLive) / p.totalTimeToLive;
        }
        return made;
    }();
    return records;
}

// What each type needs besides its defaults to do its work.
struct Setup {
    // Used both to create the affector and to name its benchmark.
    const char* type;
    // Empty where the defaults are enough. The casts inside these functions are unchecked, so each
    // must name the class that its type string creates.
    std::function<void(ax::FxAffector*)> configure;
};

// Must stay above the registration below: objects in one source file are initialized in order, and
// the registered functions keep references to these entries.
const Setup kSetups[] = {
    {"Align", nullptr},
    {"BoxCollider", nullptr},
    {"CollisionAvoidance", nullptr},
    {"Colour",
     [](ax::FxAffector* a) {
         auto* colour = static_cast<ax::FxColorAffector*>(a);
         colour->addColor(0, ax::Vec4(1, 1, 1, 1));
         colour->addColor(0.5f, ax::Vec4(1, 0.5f, 0, 1));
         colour->addColor(1, ax::Vec4(0, 0, 0, 0));
     }},
    {"FlockCentering", nullptr},
    {"ForceField", nullptr},
    {"GeometryRotator", nullptr},
    {"Gravity", [](ax::FxAffector* a) { a->position = ax::Vec3(0, 50, 0); }},
    {"InterParticleCollider", nullptr},
    {"Jet", nullptr},
    {"Line", [](ax::FxAffector* a) { static_cast<ax::FxLineAffector*>(a)->end = ax::Vec3(0, 10, 0); }},
    {"LinearForce", [](ax::FxAffector* a) { static_cast<ax::FxLinearForceAffector*>(a)->forceVector = ax::Vec3(0, -10, 0); }},
    {"ParticleFollower", nullptr},
    {"PathFollower",
     [](ax::FxAffector* a) {
         auto* path = static_cast<ax::FxPathFollower*>(a);
         for (const ax::Vec3& point : {ax::Vec3(0, 0, 0), ax::Vec3(10, 20, 0), ax::Vec3(30, 10, 5), ax::Vec3(40, 0, 0)}) path->addPoint(point);
     }},
    {"PlaneCollider", [](ax::FxAffector* a) { static_cast<ax::FxPlaneCollider*>(a)->setNormal(ax::Vec3(0, 1, 0)); }},
    {"Randomiser",
     [](ax::FxAffector* a) {
         auto* randomiser = static_cast<ax::FxRandomiser*>(a);
         randomiser->setMaxDeviationX(1);
         randomiser->setMaxDeviationY(1);
     }},
    {"Scale", [](ax::FxAffector* a) { static_cast<ax::FxScaleAffector*>(a)->setDynScaleXYZ(ax::fxFixedAttribute(0.5f)); }},
    {"ScaleVelocity", nullptr},
    {"SineForce", [](ax::FxAffector* a) { static_cast<ax::FxSineForceAffector*>(a)->forceVector = ax::Vec3(0, 5, 0); }},
    {"SphereCollider", nullptr},
    {"TextureAnimator", [](ax::FxAffector* a) { static_cast<ax::FxTextureAnimator*>(a)->setTextureCoordsEnd(7); }},
    {"TextureRotator", nullptr},
    {"VelocityMatching", nullptr},
    {"Vortex", [](ax::FxAffector* a) { static_cast<ax::FxVortexAffector*>(a)->rotationVector = ax::Vec3(0, 1, 0); }},
};

void stepAffector(benchmark::State& state, const Setup& setup) {
    ax::FxParticleSystem3D* technique = ax::FxParticleSystem3D::createEmpty();
    // Keeps the technique alive until the release at the end, whatever happens to the pool.
    technique->retain();
    ax::FxAffector* affector = ax::FxAffectorManager::getInstance()->createAffector(setup.type);
    if (!affector) {
        state.SkipWithError("no such type");
        return;
    }
    technique->addAffector(affector);
    if (setup.configure) setup.configure(affector);
    // Comes after configure, so that it sees the entry's settings and not the defaults.
    affector->prepare();
    std::vector<ax::FxParticle3D>& records = particles();
    // A copy taken before the first step, used for the resets during the run and for the one at
    // its end.
    const std::vector<ax::FxParticle3D> original = records;
    const float dt = 1.0f / 60;
    long steps = 0;
    for (auto _ : state) {
        affector->preUpdateAffector(dt);
        // The last argument is true for the first particle of each step only.
        for (int i = 0; i < kParticles; ++i) affector->process(&records[i], dt, i == 0);
        affector->postUpdateAffector(dt);
        ++steps;
        // Every 60 steps the particles go back, so they stay inside the shapes and fields.
        if (steps % 60 == 0) {
            // Copying 10,000 records back is not the affector's work, so the clock stops for it.
            // Sixty steps are one second of simulated time.
            state.PauseTiming();
            records = original;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(steps * kParticles);
    // A rate counter is divided by the measured seconds, and the 1000 turns that into
    // milliseconds: 100 steps in half a second give 1,000 / 0.5 = 2,000 particles per millisecond.
    state.counters["particles_per_ms"] = benchmark::Counter(static_cast<double>(steps) * kParticles / 1000.0, benchmark::Counter::kIsRate);
    // Leaves the shared records unchanged for the next affector's run.
    records = original;
    technique->release();
    ax::PoolManager::getInstance()->getCurrentPool()->clear();
}

// The variable exists for its initializer, which registers the benchmarks before main starts. Each
// lambda refers to the table entry itself, not to a copy.
[[maybe_unused]] const bool registered = [] {
    for (const Setup& setup : kSetups) {
        benchmark::RegisterBenchmark((std::string("BM_Affector/") + setup.type).c_str(), [&setup](benchmark::State& state) { stepAffector(state, setup); })
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
