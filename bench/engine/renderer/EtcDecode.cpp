// Decoding a large ETC1 texture in software (every ETC1 texture on a device without ETC1).
#include "renderer/EtcDecoder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// Random ETC1 blocks: half individual, half differential with bases that never overflow (so
// none is read as an ETC2-only mode).
std::vector<uint8_t> etc1Blocks(size_t count) {
  std::mt19937 rng(1);
  std::vector<uint8_t> out(count * 8);
  for (size_t b = 0; b < count; ++b) {
    uint8_t* block = &out[b * 8];
    for (int i = 0; i < 8; ++i) block[i] = static_cast<uint8_t>(rng());
    if (b & 1) {
      for (int c = 0; c < 3; ++c) block[c] = static_cast<uint8_t>((8 + rng() % 16) << 3 | (rng() & 7));
      block[3] |= 2;
    } else {
      block[3] &= static_cast<uint8_t>(~2);
    }
  }
  return out;
}

void BM_EtcDecode2048ETC1(benchmark::State& state) {
  constexpr int kSize = 2048;
  const std::vector<uint8_t> source = etc1Blocks(size_t(kSize / 4) * (kSize / 4));
  std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
  for (auto _ : state) {
    ax::etc::decode(ax::etc::kRgb, source.data(), source.size(), pixels.data(), kSize, kSize);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSize * kSize);
}
BENCHMARK(BM_EtcDecode2048ETC1)->Unit(benchmark::kMillisecond);

}  // namespace
