// Compiling a particle script of 500 lines (ten techniques of two emitters, affectors and dynamic
// attributes) from its file: reading, tokenizing, parsing and converting into abstract nodes, with
// a fresh compiler each time so the cache never answers.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "particle3d/FxScriptCompiler.h"

namespace {

std::string fiveHundredLines() {
    std::string text = "// Ten techniques of one effect.\nsystem bench\n{\n";
    for (int t = 0; t < 10; ++t) {
        text += "    technique flames" + std::to_string(t) + "\n    {\n";
        text += "        visual_particle_quota 500\n        material Fire\n        default_particle_width 2\n";
        text += "        renderer Billboard\n        {\n            billboard_type oriented_self\n        }\n";
        for (int e = 0; e < 2; ++e) {
            text += "        emitter Box spark" + std::to_string(e) + "\n        {\n";
            text += "            emission_rate dyn_random\n            {\n                min 5\n                max 20\n            }\n";
            text += "            velocity dyn_curved_linear\n            {\n                control_point 0 1\n                control_point 1 4\n            }\n";
            text += "            colour 1 0.5 0.2 1 // warm\n        }\n";
        }
        text += "        affector Scale\n        {\n            xyz_scale -1\n        }\n    }\n";
    }
    text += "}\n";
    // Comment lines up to 500, as scripts written by hand have.
    size_t lines = 0;
    for (char c : text) lines += c == '\n';
    for (; lines < 500; ++lines) text += "// padding\n";
    return text;
}

void BM_Compile500LineScript(benchmark::State& state) {
    const std::string file = (std::filesystem::temp_directory_path() / ("vandrel-bench-script-" + std::to_string(::getpid()) + ".pu")).string();
    const std::string text = fiveHundredLines();
    std::ofstream(file, std::ios::binary) << text;
    for (auto _ : state) {
        ax::FxScriptCompiler compiler;
        bool first = false;
        benchmark::DoNotOptimize(compiler.compile(file, first));
    }
    std::filesystem::remove(file);
    size_t lines = 0;
    for (char c : text) lines += c == '\n';
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_Compile500LineScript)->Unit(benchmark::kMicrosecond);

}  // namespace
