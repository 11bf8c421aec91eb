// Inflating 50 MB: ZipUtils::inflateWithHint (size unknown, growing buffer) beside zlib's own
// uncompress into a buffer of the known size, both on memory the process already holds (see
// support/WarmMemory.h).
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/ZipUtils.h"
#include "support/SideBySide.h"
#include "support/WarmMemory.h"

namespace {

const bool warmMemory = benchsupport::keepFreedMemory();

constexpr size_t kSize = 50u * 1024 * 1024;

// Saved-game-like JSON lines (about 5:1 under zlib), the kind of data the game inflates.
const std::vector<uint8_t>& plain() {
  static const std::vector<uint8_t> data = [] {
    static const char* const sides[] = {"french", "prussian", "british", "austrian"};
    std::vector<uint8_t> bytes;
    bytes.reserve(kSize + 256);
    uint32_t x = 12345;
    char line[256];
    while (bytes.size() < kSize) {
      x = x * 1103515245u + 12345u;
      const int n = std::snprintf(line, sizeof line,
                                  "{\"entity\": %u, \"hex\": [%u, %u], \"side\": \"%s\", \"strength\": %u},\n",
                                  (x >> 8) % 100000, (x >> 4) % 64, (x >> 12) % 48, sides[(x >> 20) % 4], (x >> 16) % 900);
      bytes.insert(bytes.end(), line, line + n);
    }
    bytes.resize(kSize);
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
    // Not zeroed: uncompress writes every byte, and our side does not clear its buffer either.
    std::unique_ptr<uint8_t[]> out(new uint8_t[kSize]);
    uLongf length = kSize;
    benchmark::DoNotOptimize(uncompress(out.get(), &length, in.data(), uLong(in.size())));
  }
  state.SetBytesProcessed(int64_t(state.iterations() * kSize));
}
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond);

void BM_InflateWithHint(benchmark::State& state) {
  const auto& in = packed();
  for (auto _ : state) {
    ax::PodByteBuffer out = ax::ZipUtils::inflateWithHint(in.data(), in.size(), int32_t(state.range(0)));
    benchmark::DoNotOptimize(out.size());
  }
  state.SetBytesProcessed(int64_t(state.iterations() * kSize));
}
// -1: the size is unknown (first guess four times the input); kSize: the caller knows it.
BENCHMARK(BM_InflateWithHint)->Arg(-1)->Arg(int64_t(kSize))->Unit(benchmark::kMillisecond);

// The target's two sides in turn, so the ratio holds on a busy machine.
void BM_InflateBesideUncompress(benchmark::State& state) {
  const auto& in = packed();
  benchsupport::sideBySide(state, {{"inflate",
                                    [&] {
                                      ax::PodByteBuffer out = ax::ZipUtils::inflateWithHint(in.data(), in.size(), -1);
                                      benchmark::DoNotOptimize(out.size());
                                    }},
                                   {"uncompress", [&] {
                                      std::unique_ptr<uint8_t[]> out(new uint8_t[kSize]);
                                      uLongf length = kSize;
                                      benchmark::DoNotOptimize(uncompress(out.get(), &length, in.data(), uLong(in.size())));
                                    }}});
}
BENCHMARK(BM_InflateBesideUncompress)->Unit(benchmark::kMillisecond)->MinTime(benchsupport::steadyMinTime(3.0));

}  // namespace
