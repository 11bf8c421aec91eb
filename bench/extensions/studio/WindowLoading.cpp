// Opening the sample mod's windows: a window's compiled layout built into its node tree, with the
// sprite sheets it lists already in the frame cache (a first load, not timed, put them there) and
// the bitmap fonts found beside the build as the program finds them.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "LayoutCompiler.h"
#include "base/Data.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "platform/FileUtils.h"
#include "platform/GLViewImpl.h"
#include "renderer/StandardRenderServices.h"
#include "studio/SceneLoader.h"
#include "support/SourceTree.h"

namespace bench_window_loading {

void BM_LoadWindow(benchmark::State& state, const std::string& window) {
    const std::filesystem::path source = benchsupport::sourceRoot() + "data/ui/" + window + ".lyd";
    if (!std::filesystem::exists(source)) {
        state.SkipWithError(("no layout " + source.string()).c_str());
        return;
    }
    std::ifstream in(source, std::ios::binary);
    const std::string xml{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const layoutc::CompileResult compiled =
        layoutc::compileLayout(xml, layoutc::includesFrom(source.parent_path().string()));
    if (!compiled.ok) {
        state.SkipWithError(compiled.error.c_str());
        return;
    }
    ax::StandardRenderServices::install();
    ax::Director* director = ax::Director::getInstance();
    director->setOpenGLView(ax::GLViewImpl::createWithRect("bench", ax::Rect(0, 0, 1024, 768)));
    ax::Scene* scene = ax::Scene::create();
    director->runWithScene(scene);
    director->mainLoop(0.016f);
    // "fonts/..." resolves beside the build, as beside the program.
    ax::FileUtils::getInstance()->addSearchPath(std::filesystem::path(VANDREL_FONTS_DIR).parent_path().parent_path().string() + "/");
    // Layouts name their images from the program's folder ("data/ui/images/...") or from data/.
    ax::FileUtils::getInstance()->addSearchPath(benchsupport::sourceRoot());
    ax::FileUtils::getInstance()->addSearchPath(benchsupport::sourceRoot() + "data/");

    ax::Data data;
    std::memcpy(data.resize(compiled.bytes.size()), compiled.bytes.data(), compiled.bytes.size());
    ax::SceneLoader* loader = ax::SceneLoader::getInstance();
    std::string refused;
    try {
        if (loader->createNodeFromBinaryData(data) == nullptr) {
            refused = "the layout does not load";
        }
    } catch (const std::logic_error& error) {
        refused = error.what();  // a reader not built yet
    }
    if (!refused.empty()) {
        state.SkipWithError(refused.c_str());
        ax::Director::destroyInstance();
        return;
    }
    director->mainLoop(0.016f);
    for (auto _ : state) {
        ax::Node* root = loader->createNodeFromBinaryData(data);
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        director->mainLoop(0.016f);  // drains the autorelease pool: the tree goes
        state.ResumeTiming();
    }
    ax::Director::destroyInstance();
}
BENCHMARK_CAPTURE(BM_LoadWindow, start_menu, std::string("start-menu"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LoadWindow, settings, std::string("settings"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LoadWindow, main_menu, std::string("main-menu"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LoadWindow, map_overlay, std::string("map-overlay"))->Unit(benchmark::kMicrosecond);

}  // namespace bench_window_loading
