// TrueType labels: setting a 40-character text whose glyphs the atlas already holds (layout and
// letter placement), and a font size never used before: its FreeType face, a new atlas and the
// 95 printable ASCII characters rendered and uploaded into it.
#include <benchmark/benchmark.h>

#include <string>

#include "2d/FontAtlas.h"
#include "2d/FontAtlasCache.h"
#include "2d/Label.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/PoolManager.h"
#include "platform/linux/metal/Metal.h"
#include "platform/linux/view/Drawable.h"
#include "renderer/StandardRenderServices.h"
#include "renderer/backend/metal/DriverMTL.h"

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A headless device for the atlas textures, for the life of one benchmark.
struct Device {
  Device() {
    surface.resize(64, 64);
    layer.setTarget(&surface);
    ax::backend::DriverMTL::setCAMetalLayer(&layer);
    ax::StandardRenderServices::install();
  }
  ~Device() {
    ax::PoolManager::getInstance()->getCurrentPool()->clear();
    ax::FontAtlasCache::purgeCachedData();
    ax::backend::DriverMTL::setCAMetalLayer(nullptr);
  }
  ax::Drawable surface;
  ax::mtl::MetalLayer layer;
};

void BM_SetStringFortyCachedCharacters(benchmark::State& state) {
  Device device;
  const std::string texts[2] = {"Napoleonic infantry, 3 hexes away: 62 %.", "Cavalry charge at dawn; 41 losses (12 %)."};
  ax::Label* label = ax::Label::createWithTTF(texts[0], kFont, 24.0f);
  if (label == nullptr) {
    state.SkipWithError("no font: install fonts-dejavu-core");
    return;
  }
  label->retain();
  label->setString(texts[1]);
  size_t i = 0;
  for (auto _ : state) {
    label->setString(texts[i++ & 1]);
    benchmark::DoNotOptimize(label->getContentSize());
  }
  label->release();
}
BENCHMARK(BM_SetStringFortyCachedCharacters)->Unit(benchmark::kMicrosecond);

void BM_NewFontSizeFillsItsAtlas(benchmark::State& state) {
  Device device;
  std::u32string printable;
  for (char32_t c = 32; c < 127; ++c) {
    printable += c;
  }
  float size = 10.0f;
  for (auto _ : state) {
    ax::FontAtlas* atlas = ax::FontAtlasCache::getFontAtlasTTF(ax::TTFConfig(kFont, size));
    if (atlas == nullptr) {
      state.SkipWithError("no font: install fonts-dejavu-core");
      return;
    }
    atlas->prepareLetterDefinitions(printable);
    benchmark::DoNotOptimize(atlas->getDefinitionCount());
    state.PauseTiming();
    ax::FontAtlasCache::purgeCachedData();
    size = size >= 40.0f ? 10.0f : size + 1.0f;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_NewFontSizeFillsItsAtlas)->Unit(benchmark::kMillisecond);

}  // namespace
