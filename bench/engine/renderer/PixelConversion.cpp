// Converting a large RGBA8 image to RGBA4 (what a texture does when the default alpha pixel
// format is RGBA4).
#include "renderer/backend/PixelFormatUtils.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

void BM_ConvertRGBA8ToRGBA4_2048(benchmark::State& state) {
  constexpr size_t kSize = 2048;
  std::vector<uint8_t> pixels(kSize * kSize * 4);
  std::mt19937 rng(1);
  for (auto& byte : pixels) byte = static_cast<uint8_t>(rng());
  for (auto _ : state) {
    uint8_t* out = nullptr;
    size_t outLength = 0;
    ax::backend::PixelFormatUtils::convertDataToFormat(pixels.data(), pixels.size(), ax::backend::PixelFormat::RGBA8,
                                                       ax::backend::PixelFormat::RGBA4, &out, &outLength);
    benchmark::DoNotOptimize(out);
    std::free(out);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSize * kSize);
}
BENCHMARK(BM_ConvertRGBA8ToRGBA4_2048)->Unit(benchmark::kMillisecond);

}  // namespace
