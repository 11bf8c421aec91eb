// Reading a 200 x 200 world file: woods, heights, rivers and roads spread over the map, as a big
// scenario has them.
#include "support/SampleMod.h"

#include "base/Base64.h"
#include "staticmodel/StaticItemSpecManager.h"
#include "staticmodel/World.h"
#include "staticmodel/WorldBuilder.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Generates the text of a large world from a fixed seed and times building a World from it. The
// text is made once; each pass builds from its own copy, made while the clock is stopped.
std::string bigWorld(int cols, int rows)
{
    std::mt19937 random(1815);
    std::string text = "{\"humanfirst\":true,\"map\":{\"cols\":" + std::to_string(cols) + ",\"rows\":" +
        std::to_string(rows) + ",\"hsttc\":14,\"baseterrain\":\"green\",\"hexes\":[";
    for (int i = 0; i < cols * rows; ++i) {
        text += i ? ",{" : "{";
        text += "\"e\":" + std::to_string(random() % 4);
        if (random() % 4 == 0)
            text += ",\"t2\":" + std::to_string(1 + random() % 8) + ",\"t2v\":" + std::to_string(random() % 3);
        if (random() % 6 == 0) {
            // At most one of the 11 bytes is set. Base64 turns 11 bytes into 16 characters, and
            // the 17th place keeps the terminating zero that the string constructor needs.
            std::uint8_t bits[11] = {};
            bits[random() % 11] = static_cast<std::uint8_t>(random());
            char side[17] = {};
            ax::utils::base64Encode(bits, sizeof bits, side);
            text += ",\"s\":\"" + std::string(side) + "\"";
        }
        text += "}";
    }
    // The southern area names indices 39996 and 39997, which exist on 200 x 200 hexes (0 to 39999)
    // but not on a much smaller map.
    text += "]},\"areas\":{\"north\":[0,1,2,3],\"south\":[39996,39997]}}";
    return text;
}

void BM_LoadWorld200x200(benchmark::State& state)
{
    benchsupport::SampleMod sample;
    staticmodel::StaticItemSpecManager staticItems;
    staticmodel::WorldBuilder builder(sample.mod, staticItems);
    const std::string text = bigWorld(200, 200);
    for (auto _ : state) {
        state.PauseTiming();
        std::string copy = text; // parsed in place
        state.ResumeTiming();
        // The world is destroyed at the end of each pass with the clock running, so that is timed
        // as well.
        auto world = builder.build(copy, "big.json");
        if (!world)
            state.SkipWithError("the world did not build");
        benchmark::DoNotOptimize(world.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LoadWorld200x200)->Unit(benchmark::kMillisecond);

} // namespace
