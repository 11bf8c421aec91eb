// Creating a system of three techniques from a script compiled once before: the compiled-script
// cache answers, and the translators build the system, its techniques and their components.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "particle3d/FxCaches.h"
#include "particle3d/FxParticleSystem3D.h"

namespace {

// Three techniques as the game's effects have them: a quota, a material, a render, an emitter
// with dynamic attributes and a few affectors each.
std::string threeTechniques() {
    std::string text = "system bench\n{\n    scale_velocity 1\n";
    for (int t = 0; t < 3; ++t) {
        text += "    technique part" + std::to_string(t) + "\n    {\n";
        text += "        visual_particle_quota 300\n        material BenchAdd\n        default_particle_width 2\n";
        text += "        renderer Billboard\n        {\n            billboard_type oriented_self\n        }\n";
        text += "        emitter Point spark\n        {\n";
        text += "            emission_rate dyn_random\n            {\n                min 5\n                max 20\n            }\n";
        text += "            velocity dyn_curved_linear\n            {\n                control_point 0 1\n                control_point 1 4\n            }\n";
        text += "        }\n";
        text += "        affector Colour\n        {\n            time_colour 0 1 1 1 1\n            time_colour 1 0 0 0 0\n        }\n";
        text += "        affector Scale\n        {\n            xyz_scale 2\n        }\n";
        text += "        affector LinearForce\n        {\n            force_vector 0 -10 0\n        }\n";
        text += "    }\n";
    }
    return text + "}\n";
}

void BM_CreateSystemOfThreeTechniques(benchmark::State& state) {
    const std::string folder = (std::filesystem::temp_directory_path() / ("vandrel-bench-create-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder);
    const std::string script = folder + "/three.pu";
    const std::string material = folder + "/bench.material";
    std::ofstream(script, std::ios::binary) << threeTechniques();
    std::ofstream(material, std::ios::binary) << "material BenchAdd\n{\n    technique\n    {\n        pass\n        {\n"
                                                 "            scene_blend add\n        }\n    }\n}\n";
    // The first creation compiles both files; the loop measures what every later effect costs.
    ax::FxParticleSystem3D* system = ax::FxParticleSystem3D::create(script, material);
    if (!system || system->getChildrenCount() != 3) state.SkipWithError("the script did not make three techniques");
    ax::PoolManager::getInstance()->getCurrentPool()->clear();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ax::FxParticleSystem3D::create(script, material));
        ax::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    ax::purgeFxCaches();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_CreateSystemOfThreeTechniques)->Unit(benchmark::kMicrosecond);

}  // namespace
