// The presentation systems' step over 500 drawn units of which none moved, turned or was hit:
// the drawing system places every unit's sprite again from its position and facing, as each
// simulation step does while a battle is drawn; and with it the symbols, strength bars, emitters
// and the plan view's selection, each of which finds nothing changed.
#include "SystemsFixture.h"

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "art/ArtInfo.h"
#include "art/FrameAnimationManager.h"
#include "art/Frames.h"
#include "art/HexOutlineOverlay.h"
#include "art/SpriteEmitterParticles.h"
#include "base/Node.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/PositionComponent.h"
#include "components/SymbolDrawComponent.h"
#include "renderer/Texture2D.h"
#include "staticmodel/ModelSpec.h"
#include "systems/PresentationSystems.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// 500 units on a 40 x 40 map, each with a model, a symbol and hit points, drawn into one layer.
struct DrawnUnits {
    // The order of the steps matters: the texture comes before the frames cut from it, and the
    // frame names go into info before the model is looked up, so that the lookup finds them there.
    DrawnUnits()
    {
        // Sixteen zero bytes are exactly the 4 x 1 pixels given below at four bytes each in RGBA8.
        // Another size or format needs another array length.
        const uint8_t pixels[16] = {};
        // A new texture starts with one reference, which this struct owns until its destructor
        // gives it up.
        texture = new ax::Texture2D();
        texture->initWithData(pixels, sizeof(pixels), ax::backend::PixelFormat::RGBA8, ax::backend::PixelFormat::RGBA8, 4,
            1);
        // Two folders with six frames each make twelve names. The digit is put straight after the
        // folder string, so the first is "inf/stand/00.png" and the last "infantry/stand/05.png".
        for (const char* folder : {"inf/stand/0", "infantry/stand/0"}) {
            for (int i = 0; i < 6; ++i) {
                const std::string name = folder + std::to_string(i) + ".png";
                info.addFrameNames({name});
                // Each name gets its own frame object, but all of them show the same 1 x 1 corner
                // of the one texture. The cache keeps its own reference to a frame, which is
                // autoreleased here.
                ax::SpriteFrameCache::getInstance()->addSpriteFrame(
                    ax::SpriteFrame::createWithTexture(texture, ax::Rect(0.0f, 0.0f, 1.0f, 1.0f)), name);
            }
        }
        spec.name = "inf";
        // Looked up once, before the loop, so the 500 units share one model pointer.
        const art::ModelResources* model = models.getResources(spec);
        for (uint32_t id = 1; id <= 500; ++id) {
            auto draw = std::make_unique<components::ModelDrawComponent>();
            draw->model = model;
            bench.entities.addComponent(std::move(draw), id);
            auto position = std::make_unique<components::PositionComponent>();
            // The id is split into a column and a row, so no two units stand on the same spot: id
            // 1 gives column 1, row 0, and id 500 gives column 20, row 12, well inside the 40 x 40
            // map.
            position->position = ax::Vec3(static_cast<float>(id % 40) * 1.1547f, static_cast<float>(id / 40), 0.0f);
            bench.entities.addComponent(std::move(position), id);
            auto facing = std::make_unique<components::FacingComponent>();
            // The id is taken as an angle in radians, which gives a direction of length one that
            // differs from unit to unit.
            facing->direction = ax::Vec2(std::cos(static_cast<float>(id)), std::sin(static_cast<float>(id)));
            bench.entities.addComponent(std::move(facing), id);
            auto symbol = std::make_unique<components::SymbolDrawComponent>();
            symbol->symbol = "infantry";
            bench.entities.addComponent(std::move(symbol), id);
            auto points = std::make_unique<components::HitPointsComponent>();
            // Cycles through 2, 3, 4, 1 as the id grows, so a unit never has 0 and never more than
            // the 4 set in f. Id 3 has 4 of 4, id 4 has 1 of 4.
            points->c = 1 + id % 4;
            points->f = 4;
            bench.entities.addComponent(std::move(points), id);
        }
        layer = ax::Node::create();
        // create() returns an autoreleased node. Without this reference it could go away when the
        // pool is next drained.
        layer->retain();
    }
    // Balances the retain and the new of the constructor. The cache is one for the whole process,
    // so this empties it of every frame, not just the twelve added here, and the next fixture
    // fills it again.
    ~DrawnUnits()
    {
        layer->release();
        ax::SpriteFrameCache::getInstance()->removeSpriteFrames();
        texture->release();
    }

    vdl::bench::SystemsBench bench{40, 40};
    ax::Texture2D* texture = nullptr;
    // The next two members are each built from the one above, info to animations to models, so
    // their order must stay.
    art::ArtInfo info;
    art::FrameAnimationManager animations{info};
    art::ModelResourceManager models{animations};
    staticmodel::ModelSpec spec;
    const art::Frames frames{*ax::SpriteFrameCache::getInstance(), 1.0f, 1.0f};
    ax::Node* layer = nullptr;
};

void BM_DrawStep500UnitsNothingChanged(benchmark::State& state)
{
    // Declared before the drawing system, so the layer and the entities are destroyed after it.
    DrawnUnits units;
    systems::DrawSystem draw(units.bench.entities);
    draw.setDrawing(*units.layer, units.frames, units.bench.mod);
    draw.playActions(units.bench.events);
    draw.update(false, 1.0f / 6.0f); // the sprites exist from here on
    for (auto _ : state)
        draw.update(false, 1.0f / 6.0f);
    // Counts only the layer's direct children, and is read before the scenario is closed.
    state.counters["sprites"] = static_cast<double>(units.layer->getChildrenCount());
    draw.scenarioClosed();
}
BENCHMARK(BM_DrawStep500UnitsNothingChanged)->Unit(benchmark::kMicrosecond);

void BM_PresentationStep500UnitsNothingChanged(benchmark::State& state)
{
    DrawnUnits units;
    vdl::bench::SystemsBench& bench = units.bench;
    systems::DrawSystem draw(bench.entities);
    systems::SymbolDrawSystem symbols(bench.entities);
    systems::StatsDrawSystem stats(bench.entities);
    systems::EmitterSystem emitters(bench.entities, bench.events, bench.weapons);
    systems::PlanViewSystem plan(bench.entities);
    // The particles, the manager built on them and the highlight borrow the layer, so they must
    // come after units, and running after particles.
    art::SpriteEmitterParticles particles(bench.mod, *units.layer, units.frames, units.animations);
    art::ParticleSystemManager running(*units.layer, particles);
    art::HexOutlineOverlay highlight(*units.layer, bench.mod, units.frames);
    highlight.setWorld(bench.world.get());
    ax::Node* ring = ax::Node::create();
    // The layer's reference now keeps the ring alive, so there is nothing to release for it here.
    units.layer->addChild(ring);
    draw.setDrawing(*units.layer, units.frames, bench.mod);
    draw.playActions(bench.events);
    symbols.setDrawing(*units.layer, units.frames, bench.mod, units.animations);
    stats.setDrawing(*units.layer, units.frames, bench.mod);
    emitters.setDrawing(particles, running);
    plan.setHexHighlight(&highlight, ring);
    // Picks one unit of the 1 to 500 that exist, so the plan view has a selection to keep up in
    // the timed loop.
    plan.select(true, 250);
    // One array serves the first update, the timed loop and the closing, so the three can't drift
    // apart in which systems they cover. An iteration's time is the sum of all five updates.
    systems::System* const order[] = {&draw, &stats, &symbols, &emitters, &plan};
    for (systems::System* system : order)
        system->update(false, 1.0f / 6.0f); // the sprites and bars exist from here on
    for (auto _ : state) {
        for (systems::System* system : order)
            system->update(false, 1.0f / 6.0f);
    }
    state.counters["nodes"] = static_cast<double>(units.layer->getChildrenCount());
    for (systems::System* system : order)
        system->scenarioClosed();
    // The highlight is declared after the plan view and so destroyed before it. Clearing the
    // pointers keeps the plan view from holding one to an object that is gone.
    plan.setHexHighlight(nullptr, nullptr);
}
BENCHMARK(BM_PresentationStep500UnitsNothingChanged)->Unit(benchmark::kMicrosecond);

} // namespace
