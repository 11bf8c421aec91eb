// Building the static art of a 100 x 100 map: a ground sprite per hex, woods with their trees on a
// quarter of the hexes, from a tile set whose frames are loaded.
#include "support/SampleMod.h"
#include "support/MixedWorld.h"

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "art/ArtInfo.h"
#include "art/FrameAnimationManager.h"
#include "art/Frames.h"
#include "base/AutoreleasePool.h"
#include "base/Node.h"
#include "base/PoolManager.h"
#include "renderer/Texture2D.h"
#include "staticmodel/StaticItemSpecManager.h"
#include "staticmodel/World.h"
#include "staticmodel/WorldBuilder.h"
#include "staticview/WorldRepresentationBuilder.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Times building the sprites of a 100 x 100 map, with placeholder frames in place of real art. The
// frame names are registered both in the art info and in the shared sprite frame cache before the
// builder is set up. Each pass builds one representation and then discards it with the clock
// stopped.
void BM_BuildWorldRepresentation100x100(benchmark::State& state)
{
    benchsupport::SampleMod sample;
    const benchsupport::MixedWorld map(sample.mod, 100, 100, 1815);
    const auto& world = map.world;
    if (!world) {
        state.SkipWithError("the world did not build");
        return;
    }
    const uint8_t pixels[16] = {};
    auto* texture = new ax::Texture2D();
    // Four by one pixels of four bytes each use up the 16 bytes. All fifteen frames share this
    // texture, each showing one pixel of it.
    texture->initWithData(pixels, sizeof(pixels), ax::backend::PixelFormat::RGBA8, ax::backend::PixelFormat::RGBA8, 4, 1);
    art::ArtInfo info;
    for (const char* name : {"open01", "open02", "open03", "water01", "beach01", "lightwoods01", "mediumwoods01",
             "densewoods01", "marsh01", "fields01", "scrub01", "rocks01", "tree01", "tree02", "tree03"}) {
        const std::string full = std::string("core-ingame-5551-green/") + name + ".png";
        info.addFrameNames({full});
        ax::SpriteFrameCache::getInstance()->addSpriteFrame(
            ax::SpriteFrame::createWithTexture(texture, ax::Rect(0.0f, 0.0f, 1.0f, 1.0f)), full);
    }
    art::FrameAnimationManager animations(info);
    const art::Frames frames(*ax::SpriteFrameCache::getInstance(), 1.0f, 1.0f);
    ax::Node* terrain = ax::Node::create();
    ax::Node* units = ax::Node::create();
    // Nodes from create() belong to the autorelease pool, which the loop clears. Without these
    // references the first clearing would destroy both parents while the builder still refers to
    // them.
    terrain->retain();
    units->retain();
    staticview::WorldRepresentationBuilder builder(sample.mod, *terrain, *units, frames, info, animations, false,
        sample.config);
    size_t sprites = 0;
    for (auto _ : state) {
        auto representation = builder.build(*world, "big");
        sprites = representation->sprites().size();
        state.PauseTiming();
        representation.reset();
        // Autoreleased objects would otherwise pile up from pass to pass, as no main loop runs
        // here to clear the pool.
        ax::PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
    state.counters["sprites"] = static_cast<double>(sprites);
    terrain->release();
    units->release();
    // The cache is shared by the whole process, so the placeholder frames are taken out before the
    // texture's own reference is dropped.
    ax::SpriteFrameCache::getInstance()->removeSpriteFrames();
    texture->release();
}
BENCHMARK(BM_BuildWorldRepresentation100x100)->Unit(benchmark::kMillisecond);

} // namespace
