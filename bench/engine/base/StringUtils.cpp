// Labels convert their whole text to code points each time it changes.
#include "base/StringUtils.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Times the conversion of about 1 MiB of UTF-8 to UTF-32, once for plain ASCII and once with
// multi-byte characters mixed in. Whole sentences are appended until 1,048,576 bytes are reached,
// so no character is cut and the text may run slightly over.
std::string sampleText(bool asciiOnly)
{
    const std::string ascii = "The 3rd battalion holds the ridge until the evening turn. ";
    const std::string mixed = "Übergang über die Brücke — 第三营 holds the ridge. ";
    std::string text;
    while (text.size() < (1 << 20))
        text += asciiOnly ? ascii : mixed;
    return text;
}

void utf8ToUtf32(benchmark::State& state, bool asciiOnly)
{
    const std::string text = sampleText(asciiOnly);
    std::u32string out;
    for (auto _ : state) {
        const bool ok = ax::StringUtils::UTF8ToUTF32(text, out);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(out.data());
    }
    // Counts input bytes, not code points: the mixed text yields fewer code points for the same
    // bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void BM_UTF8ToUTF32Ascii(benchmark::State& state) { utf8ToUtf32(state, true); }
BENCHMARK(BM_UTF8ToUTF32Ascii);

void BM_UTF8ToUTF32Mixed(benchmark::State& state) { utf8ToUtf32(state, false); }
BENCHMARK(BM_UTF8ToUTF32Mixed);

} // namespace
