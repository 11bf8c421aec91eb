// Decoding base64 text: tile layers, embedded particle textures, stored side data.
#include "base/Base64.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

void BM_Base64Decode(benchmark::State& state)
{
    // One mebibyte of seeded noise, the same in every run.
    std::vector<std::uint8_t> bytes(1 << 20);
    std::mt19937 rng(3);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(rng());
    // Four characters for every three bytes begun: 1,048,576 bytes need 1,398,104 characters.
    std::string text((bytes.size() + 2) / 3 * 4, '\0');
    // Cut to the length the encoder returns, so the decoder is given only what was written.
    text.resize(ax::utils::base64Encode(bytes.data(), bytes.size(), text.data()));
    // Three bytes more than the decoded data needs.
    std::vector<std::uint8_t> out(bytes.size() + 3);
    for (auto _ : state) {
        const std::size_t n = ax::utils::base64Decode(out.data(), text.data(), text.size());
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(out.data());
    }
    // The rate counts the base64 text read, not the bytes it decodes to.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_Base64Decode);

void BM_Base64Encode(benchmark::State& state)
{
    std::vector<std::uint8_t> bytes(1 << 20, 0x5A);
    std::string text((bytes.size() + 2) / 3 * 4, '\0');
    for (auto _ : state) {
        const std::size_t n = ax::utils::base64Encode(bytes.data(), bytes.size(), text.data());
        benchmark::DoNotOptimize(n);
    }
    // Counts the raw input, so this rate and the decoder's are measured on different sides of the
    // 4 to 3 ratio.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_Base64Encode);

} // namespace
