// Decoding a large ASTC 4 x 4 texture through the worker pool (every ASTC texture on a device
// without ASTC). The texture is a smooth, noisy synthetic image compressed once by libastcenc.
#include "renderer/AstcDecoder.h"

#include <benchmark/benchmark.h>

#include <astcenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr int kSize = 2048;

const std::vector<uint8_t>& compressedImage() {
  static const std::vector<uint8_t> blocks = [] {
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    std::mt19937 rng(1);
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        uint8_t* p = &pixels[(size_t(y) * kSize + x) * 4];
        p[0] = static_cast<uint8_t>(128 + 100 * std::sin(x * 0.01) + rng() % 16);
        p[1] = static_cast<uint8_t>(128 + 100 * std::cos(y * 0.013) + rng() % 16);
        p[2] = static_cast<uint8_t>((x ^ y) & 0xFF);
        p[3] = static_cast<uint8_t>(255 - (rng() % 32));
      }
    }
    // Compress on every core: one context shared by as many threads as it was made for.
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    astcenc_config config;
    astcenc_config_init(ASTCENC_PRF_LDR, 4, 4, 1, ASTCENC_PRE_FASTEST, 0, &config);
    astcenc_context* context = nullptr;
    astcenc_context_alloc(&config, threads, &context);
    void* slice = pixels.data();
    astcenc_image image{kSize, kSize, 1, ASTCENC_TYPE_U8, &slice};
    const astcenc_swizzle swizzle{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    std::vector<uint8_t> out(size_t(kSize / 4) * (kSize / 4) * 16);
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < threads; ++i)
      workers.emplace_back([&, i] { astcenc_compress_image(context, &image, &swizzle, out.data(), out.size(), i); });
    for (std::thread& worker : workers) worker.join();
    astcenc_context_free(context);
    return out;
  }();
  return blocks;
}

void decode(benchmark::State& state, ax::astc_decompress_job_manager& pool) {
  const std::vector<uint8_t>& source = compressedImage();
  std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
  // Each worker makes its decoder for a block size once; the first image pays for that.
  pool.decompress(source.data(), source.size(), pixels.data(), kSize, kSize, 4, 4);
  for (auto _ : state) {
    if (pool.decompress(source.data(), source.size(), pixels.data(), kSize, kSize, 4, 4) != 0)
      state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSize * kSize);
  state.counters["workers"] = pool.workerCount();
}

void BM_AstcDecode2048x4x4Pool(benchmark::State& state) { decode(state, ax::astc_decompress_job_manager::getInstance()); }
BENCHMARK(BM_AstcDecode2048x4x4Pool)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AstcDecode2048x4x4OneWorker(benchmark::State& state) {
  static ax::astc_decompress_job_manager pool(1);
  decode(state, pool);
}
BENCHMARK(BM_AstcDecode2048x4x4OneWorker)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

namespace {

// The library alone on one thread, one call for the whole image: the floor the pool's per-chunk
// calls are measured against.
void BM_AstcencWholeImageOneThread(benchmark::State& state) {
  const std::vector<uint8_t>& source = compressedImage();
  std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
  astcenc_config config;
  astcenc_config_init(ASTCENC_PRF_LDR, 4, 4, 1, ASTCENC_PRE_FASTEST, ASTCENC_FLG_DECOMPRESS_ONLY, &config);
  astcenc_context* context = nullptr;
  astcenc_context_alloc(&config, 1, &context);
  void* slice = pixels.data();
  astcenc_image image{kSize, kSize, 1, ASTCENC_TYPE_U8, &slice};
  const astcenc_swizzle swizzle{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
  for (auto _ : state) {
    astcenc_decompress_image(context, source.data(), source.size(), &image, &swizzle, 0);
    benchmark::DoNotOptimize(pixels.data());
  }
  astcenc_context_free(context);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSize * kSize);
}
BENCHMARK(BM_AstcencWholeImageOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
