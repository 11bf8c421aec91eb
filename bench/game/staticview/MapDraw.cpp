// Drawing the battle map at the default zoom, the renderer's CPU time: a 100 x 100 map of the
// sample tile set (a quarter of its hexes with second-layer terrain and their trees) and 500 unit
// counters, on a 2048 x 1536 screen whose design resolution is 1024 x 768 points. The map's art
// outside the view is hidden (as the map's view does when it moves); a frame visits the map's node
// tree through the scene's camera (all 17,000 sprites, the hidden ones passed over), queues the
// draws of the rest and renders them: sorting, batching and issuing the draws. The frame's end (commit and
// present, where the device rasterises) is left out of the timing. As in the program, the map's
// root hangs in the empty 3D container, so its commands are sorted in the 3D queue by depth; the
// plain form without the container is measured beside it.
#include "support/SampleMod.h"
#include "support/MixedWorld.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "3d/MeshRenderer.h"
#include "art/ArtInfo.h"
#include "art/FrameAnimationManager.h"
#include "art/Frames.h"
#include "art/MapLayout.h"
#include "base/Director.h"
#include "base/GLView.h"
#include "base/Scene.h"
#include "platform/GLViewImpl.h"
#include "renderer/Renderer.h"
#include "renderer/StandardRenderServices.h"
#include "renderer/backend/ProgramManager.h"
#include "staticmodel/StaticItemSpecManager.h"
#include "staticmodel/World.h"
#include "staticmodel/WorldBuilder.h"
#include "staticview/WorldRepresentationBuilder.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

void drawMap(benchmark::State& state, bool inContainer)
{
    benchsupport::SampleMod sample;
    ax::StandardRenderServices::install();
    ax::Director* director = ax::Director::getInstance();
    ax::GLView* view = ax::GLViewImpl::createWithRect("bench", ax::Rect(0, 0, 2048, 1536));
    director->setOpenGLView(view);
    view->setDesignResolutionSize(1024, 768, ax::ResolutionPolicy::CONTAIN);
    director->setProjection(ax::Director::Projection::_2D);
    ax::Scene* scene = ax::Scene::create();
    director->runWithScene(scene);
    director->mainLoop(1.0f / 60.0f);

    art::ArtInfo info;
    for (const char* sheet : {"core-ingame-5551-green", "infantry"}) {
        const std::string plist = std::string(VANDREL_SAMPLE_ART) + "sd/" + sheet + ".plist";
        if (!info.addSheet(plist)) {
            state.SkipWithError("the sample art is missing");
            return;
        }
        ax::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
    }
    art::FrameAnimationManager animations(info);
    const art::Frames frames(*ax::SpriteFrameCache::getInstance(), 1.0f, 1.0f);

    const benchsupport::MixedWorld map(sample.mod, 100, 100, 1815);
    const auto& world = map.world;
    std::mt19937 random(1815);
    if (!world) {
        state.SkipWithError("the world did not build");
        return;
    }
    ax::Node* root = ax::Node::create();
    ax::Node* terrain = ax::Node::create();
    ax::Node* units = ax::Node::create();
    root->addChild(terrain);
    root->addChild(units);
    if (inContainer) {
        ax::MeshRenderer* container = ax::MeshRenderer::create();
        container->addChild(root);
        scene->addChild(container);
    } else {
        scene->addChild(root);
    }
    staticview::WorldRepresentationBuilder builder(sample.mod, *terrain, *units, frames, info, animations, false,
        sample.config);
    auto representation = builder.build(*world, "big");
    // 500 counters over the whole map, as many on the screen as the map's share of it.
    const art::FrameAnimation* standing = animations.get("infantry/stand/");
    for (int i = 0; i < 500; ++i) {
        ax::Sprite* counter = frames.createSpriteFromFrame(standing->frameAtTime(static_cast<float>(i % 6) / 30.0f));
        const ax::Vec2 at = art::layerPosition(sample.mod, world->hexAt(static_cast<int32_t>(random() % 10000))->centre());
        counter->setPosition(at);
        counter->setLocalZOrder(-static_cast<int32_t>(at.y));
        units->addChild(counter);
    }
    // The default zoom: one map point to a design point, the map's middle in the screen's middle.
    const ax::Vec2 middle = art::layerPosition(sample.mod, world->hexAt(50 * 100 + 50)->centre());
    root->setPosition(ax::Vec2(512, 384) - middle);
    // The view shows its part of the map, two hexes round it to spare.
    const ax::Vec2 spacing = sample.mod.getPointsPerMapUnit();
    const float margin = 2.0f * std::max(spacing.x, spacing.y);
    representation->showOnly(
        ax::Rect(middle.x - 512.0f - margin, middle.y - 384.0f - margin, 1024.0f + 2 * margin, 768.0f + 2 * margin));
    size_t shown = 0;
    for (const ax::Sprite* sprite : representation->sprites())
        shown += sprite->isVisible() ? 1 : 0;

    director->mainLoop(1.0f / 60.0f);
    ax::Renderer* renderer = director->getRenderer();
    for (auto _ : state) {
        renderer->beginFrame();
        // Through the scene's camera, as the director draws it: cleared, visited and rendered.
        scene->render(renderer, ax::Mat4::IDENTITY, nullptr);
        state.PauseTiming();
        renderer->endFrame();
        state.ResumeTiming();
    }
    state.counters["sprites"] = static_cast<double>(representation->sprites().size() + 500);
    state.counters["shown"] = static_cast<double>(shown);
    representation.reset();
    ax::Director::destroyInstance();
    ax::MeshRendererCache::destroyInstance();
    ax::backend::ProgramManager::destroyInstance();
}
void BM_DrawMap100x100With500UnitsAtDefaultZoom(benchmark::State& state)
{
    drawMap(state, true);
}
BENCHMARK(BM_DrawMap100x100With500UnitsAtDefaultZoom)->Unit(benchmark::kMillisecond);

void BM_DrawMap100x100With500UnitsWithoutThe3DContainer(benchmark::State& state)
{
    drawMap(state, false);
}
BENCHMARK(BM_DrawMap100x100With500UnitsWithoutThe3DContainer)->Unit(benchmark::kMillisecond);

} // namespace
