// The 3D particle renders' CPU time per frame, drawn to a headless 1024 x 768 target through a
// perspective camera: building and uploading the vertices of 10,000 quads, of 200 spheres, of 100
// beams of 20 elements (their update included), a step and a draw of 500 ribbon-trail particles,
// and 50 of the battle's effects (data/particle3d: volley smoke, gun fire, shell burst with its
// debris models) updated and drawn. The frame's processing and end (where the device rasterises)
// are left out of the timing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/Camera.h"
#include "base/Director.h"
#include "base/RandomEngine.h"
#include "particle3d/FxDynamicAttribute.h"
#include "particle3d/FxEmitters.h"
#include "particle3d/FxMaterial.h"
#include "particle3d/FxParticleSystem3D.h"
#include "particle3d/FxRandom.h"
#include "particle3d/FxRenders.h"
#include "particle3d/FxScriptCompiler.h"
#include "platform/FileUtils.h"
#include "support/HeadlessTarget.h"
#include "support/SourceTree.h"

namespace {

using System = ax::FxParticleSystem3D;

// Holds what a draw needs: a headless target, a camera looking at the particles and the systems
// under test. A benchmark makes one Scene, adds systems through keep or filled, and passes its
// drawing to frame once per iteration. The Scene owns a reference to the camera and to each system
// and gives them back in its destructor.
struct Scene {
    Scene() : target(1024, 768) {
        // Fixed seeds make both engines start from the same state in every benchmark.
        ax::fxRandomEngine().seed(5);
        ax::randomEngine().seed(5);
        // The aspect ratio repeats the target's 1024 by 768, so the two must change together.
        camera = ax::Camera::createPerspective(60, 1024.0f / 768.0f, 1, 2000);
        camera->retain();
        camera->setPosition3D(ax::Vec3(0, 0, 400));
        ax::Camera::setVisitingCamera(camera);
        // The stack gets view and projection in one matrix, which lets the benchmarks draw with an
        // identity transform.
        ax::Director::getInstance()->loadMatrix(ax::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, camera->getViewProjectionMatrix());
    }
    ~Scene() {
        // Systems go first, while the camera and the caches still exist. The target is a member,
        // so it is destroyed only after this body has finished.
        for (System* system : systems) system->release();
        ax::Camera::setVisitingCamera(nullptr);
        camera->release();
        ax::FxParticleSystem3D::purgeLoadedMaterialFolders();
        ax::FxMaterialCache::destroyInstance();
        ax::FxScriptCompiler::destroyInstance();
        ax::FxTranslateManager::destroyInstance();
    }
    System* keep(System* system) {
        // Balanced by the release in the destructor. A kept system must not be released by the
        // benchmark as well.
        system->retain();
        systems.push_back(system);
        return system;
    }
    // A technique holding `count` live particles spread over the view, drawn by `render`.
    System* filled(ax::FxRender* render, uint32_t count, float size) {
        System* technique = keep(System::createEmpty());
        // The quota equals the number of particles taken below. The result of takeFree is used
        // unchecked, so count must not exceed what the pool holds.
        technique->setParticleQuota(count);
        technique->setRender(render);
        technique->prepare();
        technique->startSystem();
        for (uint32_t i = 0; i < count; ++i) {
            auto* particle = static_cast<ax::FxParticle3D*>(technique->getVisualPool().takeFree());
            // A grid of 100 columns, 6 units apart: particle 250 sits at x = 50 * 6 - 300 = 0 and
            // y = 2 * 6 - 300 = -288. With 200 particles only the two lowest rows are filled.
            particle->position = ax::Vec3(float(i % 100) * 6 - 300, float(i / 100 % 100) * 6 - 300, 0);
            particle->width = particle->height = particle->depth = size;
            particle->direction = ax::Vec3(0, 1, 0);
            particle->zRotation = float(i) * 0.01f;
            // The particles are taken from the pool by hand and not emitted, so a render that
            // listens for emissions is told of each one here.
            if (auto* listener = dynamic_cast<ax::FxListener*>(render)) listener->particleEmitted(technique, particle);
        }
        return technique;
    }
    // Times `draw`, then runs the frame untimed.
    template <typename Draw>
    void frame(benchmark::State& state, Draw&& draw) {
        ax::Renderer* renderer = target.renderer;
        // The timer is running when frame is entered and again when it returns, as the benchmark
        // loop expects. Only the call to draw falls between a resume and a pause.
        state.PauseTiming();
        renderer->beginFrame();
        state.ResumeTiming();
        draw(renderer);
        state.PauseTiming();
        renderer->render();
        renderer->endFrame();
        state.ResumeTiming();
    }

    benchsupport::HeadlessTarget target;
    ax::Camera* camera = nullptr;
    std::vector<System*> systems;
};

void BM_Quads10000(benchmark::State& state) {
    Scene scene;
    System* technique = scene.filled(ax::FxParticle3DQuadRender::create(""), 10000, 4);
    for (auto _ : state) scene.frame(state, [&](ax::Renderer* renderer) { technique->draw(renderer, ax::Mat4::IDENTITY, 0); });
}
BENCHMARK(BM_Quads10000)->Unit(benchmark::kMicrosecond);

void BM_Spheres200(benchmark::State& state) {
    Scene scene;
    System* technique = scene.filled(ax::FxSphereRender::create(""), 200, 5);
    for (auto _ : state) scene.frame(state, [&](ax::Renderer* renderer) { technique->draw(renderer, ax::Mat4::IDENTITY, 0); });
}
BENCHMARK(BM_Spheres200)->Unit(benchmark::kMicrosecond);

void BM_Beams100Of20Elements(benchmark::State& state) {
    Scene scene;
    auto* beam = ax::FxBeamRender::create("");
    // Set before filled, which prepares the technique and announces the particles to the beam.
    beam->setMaxChainElements(20);
    System* technique = scene.filled(beam, 100, 2);
    for (auto _ : state) {
        scene.frame(state, [&](ax::Renderer* renderer) {
            // Goes to updateRender as true for the first active particle of each frame only. The
            // updates are inside the timed part.
            bool first = true;
            for (ax::Particle3D* particle : technique->getVisualPool().getActiveDataList()) {
                beam->updateRender(static_cast<ax::FxParticle3D*>(particle), 1.0f / 60, first);
                first = false;
            }
            technique->draw(renderer, ax::Mat4::IDENTITY, 0);
        });
    }
}
BENCHMARK(BM_Beams100Of20Elements)->Unit(benchmark::kMicrosecond);

void BM_RibbonTrails500(benchmark::State& state) {
    Scene scene;
    System* system = scene.keep(System::createEmpty());
    System* technique = System::createEmpty();
    // The technique is not kept separately: its parent holds it, and the scene holds the parent.
    system->addChild(technique);
    technique->setParticleQuota(500);
    auto* trail = ax::FxRibbonTrailRender::create("");
    trail->setMaxChainElements(10);
    trail->setTrailLength(40);
    technique->setRender(trail);
    auto* emitter = ax::FxSphereSurfaceEmitter::create();
    emitter->setAutoDirection(true);
    emitter->setForceEmission(true);
    auto* rate = new ax::FxDynamicAttributeFixed;
    rate->setValue(500);
    emitter->setEmissionRate(rate);
    auto* life = new ax::FxDynamicAttributeFixed;
    // At 1/60 a step, a life of 1000 lasts 60,000 steps, so particles are not constantly expiring
    // and being replaced during the run.
    life->setValue(1000);
    emitter->setTimeToLive(life);
    technique->addEmitter(emitter);
    system->startSystem();
    for (auto _ : state) {
        scene.frame(state, [&](ax::Renderer* renderer) {
            technique->update(1.0f / 60);
            technique->draw(renderer, ax::Mat4::IDENTITY, 0);
        });
    }
    // Reports how many particles are really alive at the end, which shows whether the run had the
    // 500 it is named for.
    state.counters["particles"] = technique->getAliveParticleCount();
}
BENCHMARK(BM_RibbonTrails500)->Unit(benchmark::kMicrosecond);

void BM_FiftyBattleEffects(benchmark::State& state) {
    benchsupport::useSourceTree();
    Scene scene;
    ax::FileUtils::getInstance()->addSearchPath(benchsupport::sourceRoot() + "data");
    // The shell burst's shards are the sample art's debris model.
    ax::FileUtils::getInstance()->addSearchPath(std::string(VANDREL_SAMPLE_ART) + "sd");
    // Borrowed pointers: the techniques live as long as their effects, which the scene keeps.
    std::vector<System*> techniques;
    for (int i = 0; i < 50; ++i) {
        static const char* const kEffects[] = {"particle3d/scripts/musket-smoke.pfx", "particle3d/scripts/cannon-flash.pfx",
                                               "particle3d/scripts/shell-burst.pfx"};
        // The three scripts take turns, giving 17, 17 and 16 effects.
        System* effect = System::create(kEffects[i % 3], "particle3d/materials/effects.material");
        if (!effect) {
            state.SkipWithError("the battle's effects do not load");
            // The effects loaded so far are released by the scene's destructor.
            return;
        }
        scene.keep(effect);
        // Ten columns and five rows, 60 units apart: effect 23 goes to (-120, -30).
        effect->setPosition3D(ax::Vec3(float(i % 10) * 60 - 300, float(i / 10) * 60 - 150, 0));
        effect->startSystem();
        for (ax::Node* child : effect->getChildren()) {
            // Children that are not particle systems are passed over. Collecting the techniques
            // here keeps the search out of the timed loop.
            if (auto* technique = dynamic_cast<System*>(child)) techniques.push_back(technique);
        }
    }
    int frames = 0;
    for (auto _ : state) {
        // The effects replay every two seconds, so that each frame has bursts in flight.
        if (++frames % 120 == 0) {
            for (System* system : scene.systems) system->startSystem();
        }
        scene.frame(state, [&](ax::Renderer* renderer) {
            // All the techniques are updated before the first is drawn, and both passes are timed.
            for (System* technique : techniques) technique->update(1.0f / 60);
            for (System* technique : techniques) technique->draw(renderer, ax::Mat4::IDENTITY, 0);
        });
    }
}
BENCHMARK(BM_FiftyBattleEffects)->Unit(benchmark::kMicrosecond);

}  // namespace
