// Decoding a large ATC texture in software (the path every ATC texture takes on devices that
// do not decode ATC themselves).
#include "base/ATCDecode.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// Shared body of the three benchmarks, which differ only in the flag. It sets both the size of the
// compressed input and the way it is decoded.
void decode2048(benchmark::State& state, ax::ATCDecodeFlag flag)
{
    constexpr int kSize = 2048;
    std::vector<std::uint8_t> data(ax::atcCompressedSize(kSize, kSize, flag));
    // The fixed seed gives the same bytes in every run, so timings can be compared.
    std::mt19937 rng(1);
    for (auto& byte : data)
        byte = static_cast<std::uint8_t>(rng());
    // One 32-bit value per pixel, made once so that the loop times no allocation.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kSize) * kSize);
    for (auto _ : state) {
        ax::atcDecode(data.data(), pixels.data(), kSize, kSize, flag);
        benchmark::DoNotOptimize(pixels.data());
    }
    // Items are pixels, 4,194,304 a round, so the reported rate is pixels per second.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kSize * kSize);
}

void BM_ATCDecode2048RGB(benchmark::State& state) { decode2048(state, ax::ATCDecodeFlag::ATC_RGB); }
BENCHMARK(BM_ATCDecode2048RGB)->Unit(benchmark::kMillisecond);

void BM_ATCDecode2048ExplicitAlpha(benchmark::State& state) { decode2048(state, ax::ATCDecodeFlag::ATC_EXPLICIT_ALPHA); }
BENCHMARK(BM_ATCDecode2048ExplicitAlpha)->Unit(benchmark::kMillisecond);

void BM_ATCDecode2048InterpolatedAlpha(benchmark::State& state)
{
    decode2048(state, ax::ATCDecodeFlag::ATC_INTERPOLATED_ALPHA);
}
BENCHMARK(BM_ATCDecode2048InterpolatedAlpha)->Unit(benchmark::kMillisecond);

} // namespace
