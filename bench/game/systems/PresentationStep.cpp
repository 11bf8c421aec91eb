// The drawing system's step over 500 drawn units of which none moved or turned: every unit's
// sprite is placed again from its position and facing, as each simulation step does while a
// battle is drawn.
#include "SystemsFixture.h"

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "art/ArtInfo.h"
#include "art/FrameAnimationManager.h"
#include "art/Frames.h"
#include "base/Node.h"
#include "components/FacingComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/PositionComponent.h"
#include "renderer/Texture2D.h"
#include "staticmodel/ModelSpec.h"
#include "systems/PresentationSystems.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void BM_DrawStep500UnitsNothingChanged(benchmark::State& state)
{
    vdl::bench::SystemsBench bench(40, 40);
    const uint8_t pixels[16] = {};
    auto* texture = new ax::Texture2D();
    texture->initWithData(pixels, sizeof(pixels), ax::backend::PixelFormat::RGBA8, ax::backend::PixelFormat::RGBA8, 4, 1);
    art::ArtInfo info;
    for (int i = 0; i < 6; ++i) {
        const std::string name = "inf/stand/0" + std::to_string(i) + ".png";
        info.addFrameNames({name});
        ax::SpriteFrameCache::getInstance()->addSpriteFrame(
            ax::SpriteFrame::createWithTexture(texture, ax::Rect(0.0f, 0.0f, 1.0f, 1.0f)), name);
    }
    art::FrameAnimationManager animations(info);
    art::ModelResourceManager models(animations);
    staticmodel::ModelSpec spec;
    spec.name = "inf";
    const art::ModelResources* model = models.getResources(spec);
    for (uint32_t id = 1; id <= 500; ++id) {
        auto draw = std::make_unique<components::ModelDrawComponent>();
        draw->model = model;
        bench.entities.addComponent(std::move(draw), id);
        auto position = std::make_unique<components::PositionComponent>();
        position->position = ax::Vec3(static_cast<float>(id % 40) * 1.1547f, static_cast<float>(id / 40), 0.0f);
        bench.entities.addComponent(std::move(position), id);
        auto facing = std::make_unique<components::FacingComponent>();
        facing->direction = ax::Vec2(std::cos(static_cast<float>(id)), std::sin(static_cast<float>(id)));
        bench.entities.addComponent(std::move(facing), id);
    }
    ax::Node* layer = ax::Node::create();
    layer->retain();
    const art::Frames frames(*ax::SpriteFrameCache::getInstance(), 1.0f, 1.0f);
    systems::DrawSystem draw(bench.entities);
    draw.setDrawing(*layer, frames, bench.mod);
    draw.update(false, 1.0f / 6.0f); // the sprites exist from here on
    for (auto _ : state)
        draw.update(false, 1.0f / 6.0f);
    state.counters["sprites"] = static_cast<double>(layer->getChildrenCount());
    draw.scenarioClosed();
    layer->release();
    ax::SpriteFrameCache::getInstance()->removeSpriteFrames();
    texture->release();
}
BENCHMARK(BM_DrawStep500UnitsNothingChanged)->Unit(benchmark::kMicrosecond);

} // namespace
