// Sprites of one sheet: visiting 10,000 unchanged sprites and queueing their quad commands, and
// reading a sheet of 500 frames into the frame cache (its texture already made, so the image
// decode is left out). The sheets are packed at build time (tools/sheetpack).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/PoolManager.h"
#include "platform/linux/metal/Metal.h"
#include "platform/linux/view/Drawable.h"
#include "renderer/Renderer.h"
#include "renderer/StandardRenderServices.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "renderer/backend/ProgramManager.h"
#include "renderer/backend/metal/DriverMTL.h"
#include "support/HeadlessTarget.h"

namespace {

const std::string kSheets = VANDREL_GENERATED_SHEETS;

// A 2048 x 1536 headless target for the director's renderer, for the life of one benchmark.
struct Target : benchsupport::HeadlessTarget {
  Target() : HeadlessTarget(2048, 1536) {}
};

void BM_VisitTenThousandSheetSprites(benchmark::State& state) {
  Target target;
  ax::SpriteFrameCache* cache = ax::SpriteFrameCache::getInstance();
  const std::vector<ax::SpriteFrame*> frames = cache->addSpriteFramesWithFile(kSheets + "many.plist");
  if (frames.empty()) {
    state.SkipWithError("the packed sheet many.plist is missing");
    return;
  }
  ax::Node* root = ax::Node::create();
  root->retain();
  for (int i = 0; i < 10000; ++i) {
    ax::Sprite* sprite = ax::Sprite::createWithSpriteFrame(frames[static_cast<size_t>(i) % frames.size()]);
    sprite->setPosition(static_cast<float>((i * 37) % 2040), static_cast<float>((i * 53) % 1530));
    root->addChild(sprite);
  }
  ax::PoolManager::getInstance()->getCurrentPool()->clear();
  const ax::Mat4 view;
  // One visit first, so the sprites' draw state is made before the timing.
  target.renderer->beginFrame();
  root->visit(target.renderer, view, 0);
  target.renderer->render();
  target.renderer->endFrame();
  for (auto _ : state) {
    root->visit(target.renderer, view, 0);
    state.PauseTiming();
    target.renderer->beginFrame();
    target.renderer->render();
    target.renderer->endFrame();
    state.ResumeTiming();
  }
  root->release();
}
BENCHMARK(BM_VisitTenThousandSheetSprites)->Unit(benchmark::kMillisecond);

void BM_LoadSheetOf500Frames(benchmark::State& state) {
  Target target;
  ax::Texture2D* texture = ax::Director::getInstance()->getTextureCache()->addImage(kSheets + "many.png");
  if (texture == nullptr) {
    state.SkipWithError("the packed sheet many.png is missing");
    return;
  }
  ax::SpriteFrameCache* cache = ax::SpriteFrameCache::getInstance();
  const std::string sheet = kSheets + "many.plist";
  size_t frames = 0;
  for (auto _ : state) {
    frames = cache->addSpriteFramesWithFile(sheet, texture).size();
    state.PauseTiming();
    cache->removeSpriteFrames();
    state.ResumeTiming();
  }
  state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_LoadSheetOf500Frames)->Unit(benchmark::kMillisecond);

}  // namespace
