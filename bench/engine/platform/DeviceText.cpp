// A system-font label's bitmap: a 40-character line at 24 px through Device::getTextureDataForText,
// font lookup, measuring, drawing and the bitmap's allocation included.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/Device.h"
#include "platform/FontDefinition.h"

namespace {

void BM_RenderFortyCharacterLine(benchmark::State& state) {
  const std::string text = "Napoleonic infantry, 3 hexes away: 62 %.";  // 40 characters
  ax::FontDefinition definition;
  definition._fontName = "DejaVuSans";
  definition._fontSize = 24;
  int width = 0;
  int height = 0;
  bool premultiplied = false;
  for (auto _ : state) {
    ax::Data data = ax::Device::getTextureDataForText(text, definition, ax::Device::TextAlign::CENTER, width, height,
                                                      premultiplied);
    benchmark::DoNotOptimize(data.getBytes());
  }
  if (width == 0) {
    state.SkipWithError("no font: install fonts-dejavu-core");
  }
  state.counters["width"] = width;
  state.counters["height"] = height;
}
BENCHMARK(BM_RenderFortyCharacterLine)->Unit(benchmark::kMicrosecond);

}  // namespace
