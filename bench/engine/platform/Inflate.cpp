// Inflating 50 MB: ZipUtils::inflateWithHint (size unknown, growing buffer) beside zlib's own
// uncompress into a buffer of the known size.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <vector>

#include "platform/ZipUtils.h"

namespace {

constexpr size_t kSize = 50u * 1024 * 1024;

// Text-like data that compresses about 4:1, like game saves and tile layers.
const std::vector<uint8_t>& plain() {
  static const std::vector<uint8_t> data = [] {
    std::vector<uint8_t> bytes(kSize);
    uint32_t x = 12345;
    for (size_t i = 0; i < kSize; ++i) {
      x = x * 1103515245u + 12345u;
      bytes[i] = uint8_t("{\"unit\": 12, \"hex\": [3, 4], \"side\": \"french\"}\n"[(x >> 16) % 24 + (i % 24)]);
    }
    return bytes;
  }();
  return data;
}

const std::vector<uint8_t>& packed() {
  static const std::vector<uint8_t> data = [] {
    std::vector<uint8_t> out(compressBound(uLong(kSize)));
    uLongf length = out.size();
    compress2(out.data(), &length, plain().data(), uLong(kSize), Z_DEFAULT_COMPRESSION);
    out.resize(length);
    return out;
  }();
  return data;
}

void BM_ZlibUncompress(benchmark::State& state) {
  const auto& in = packed();
  for (auto _ : state) {
    std::vector<uint8_t> out(kSize);
    uLongf length = kSize;
    benchmark::DoNotOptimize(uncompress(out.data(), &length, in.data(), uLong(in.size())));
  }
  state.SetBytesProcessed(int64_t(state.iterations() * kSize));
}
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond);

void BM_InflateWithHint(benchmark::State& state) {
  const auto& in = packed();
  for (auto _ : state) {
    ax::PodByteBuffer out = ax::ZipUtils::inflateWithHint(in.data(), in.size(), -1);
    benchmark::DoNotOptimize(out.size());
  }
  state.SetBytesProcessed(int64_t(state.iterations() * kSize));
}
BENCHMARK(BM_InflateWithHint)->Unit(benchmark::kMillisecond);

}  // namespace
