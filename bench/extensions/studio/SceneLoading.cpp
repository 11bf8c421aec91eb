// Scene file speed: loading a compiled window of 300 nodes with its sprite sheet already cached,
// and compiling every layout source of the sample mod.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "LayoutCompiler.h"
#include "2d/SpriteFrameCache.h"
#include "base/Data.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "platform/GLViewImpl.h"
#include "renderer/StandardRenderServices.h"
#include "studio/SceneLoader.h"
#include "support/SourceTree.h"

namespace {

// Thirty rows, each a node holding a sprite of a sheet frame, a single node and seven more plain
// nodes: 301 nodes with the root.
std::string windowOf300Nodes(const std::string& sheet) {
    std::string xml = "<GameFile><Content><Content><ObjectData Name=\"window\" ctype=\"NodeObjectData\">"
                      "<Size X=\"480\" Y=\"320\"/><Children>";
    for (int row = 0; row < 30; ++row) {
        // Rows are 10 high and start at row * 10, so they stack without gaps: row 0 at Y 0, row 29
        // at Y 290, all within the window's 320. The UserData quotes are written as &quot; because
        // a bare quote would end the attribute.
        xml += "<AbstractNodeData Name=\"row" + std::to_string(row) + "\" Tag=\"" + std::to_string(row) +
               "\" ctype=\"NodeObjectData\" UserData=\"setText(&quot;row&quot;);\" HorizontalEdge=\"LeftEdge\">"
               "<Size X=\"400\" Y=\"10\"/><Position X=\"10\" Y=\"" + std::to_string(row * 10) +
               "\"/><AnchorPoint/><ColorValue A=\"255\" R=\"255\" G=\"255\" B=\"255\"/><Children>";
        // The path goes into the attribute unescaped, so it must hold no quote, ampersand or angle
        // bracket. It is also the path the benchmark hands to the frame cache.
        xml += "<AbstractNodeData Name=\"icon\" ctype=\"SpriteObjectData\"><Position X=\"4\" Y=\"4\"/>"
               "<FileData Type=\"PlistSubImage\" Path=\"infantry.png\" Plist=\"" + sheet + "\"/></AbstractNodeData>";
        xml += "<AbstractNodeData Name=\"anchor\" ctype=\"SingleNodeObjectData\"/>";
        for (int cell = 0; cell < 7; ++cell) {
            // Cells stand 50 apart from X 40, so cell 0 is at 40 and cell 6 at 340, inside the
            // row's width of 400.
            xml += "<AbstractNodeData Name=\"cell" + std::to_string(cell) +
                   "\" ctype=\"NodeObjectData\"><Size X=\"40\" Y=\"10\"/><Position X=\"" + std::to_string(40 + cell * 50) +
                   "\" Y=\"0\"/><Scale ScaleX=\"1\" ScaleY=\"1\"/><AnchorPoint ScaleX=\"0.5\" ScaleY=\"0.5\"/></AbstractNodeData>";
        }
        xml += "</Children></AbstractNodeData>";
    }
    xml += "</Children></ObjectData></Content></Content></GameFile>";
    return xml;
}

void BM_LoadWindow300NodesSheetsCached(benchmark::State& state) {
    ax::StandardRenderServices::install();
    ax::Director* director = ax::Director::getInstance();
    director->setOpenGLView(ax::GLViewImpl::createWithRect("bench", ax::Rect(0, 0, 480, 320)));
    ax::Scene* scene = ax::Scene::create();
    director->runWithScene(scene);
    // One frame runs here so that the work of bringing up the scene stays out of the timed loop.
    director->mainLoop(0.016f);

    const std::string sheet = std::string(VANDREL_GENERATED_SHEETS) + "units.plist";
    const layoutc::CompileResult compiled = layoutc::compileLayout(windowOf300Nodes(sheet));
    // Stopping here reports the compiler's own message; going on would time the loading of
    // whatever bytes a failed compile left behind.
    if (!compiled.ok) {
        state.SkipWithError(compiled.error.c_str());
        return;
    }
    ax::Data data;
    // The buffer is sized to the compiled bytes and filled once; every pass of the loop reads this
    // same copy.
    std::memcpy(data.resize(compiled.bytes.size()), compiled.bytes.data(), compiled.bytes.size());
    // This has to come before the loop, or the first timed pass would also pay for reading the
    // sheet.
    ax::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    ax::SceneLoader* loader = ax::SceneLoader::getInstance();
    for (auto _ : state) {
        ax::Node* root = loader->createNodeFromBinaryData(data);
        benchmark::DoNotOptimize(root);
        // The clock stops while the tree is freed, so only building it is measured. Without this
        // frame in each pass, another 301 nodes would pile up every time.
        state.PauseTiming();
        director->mainLoop(0.016f);  // drains the autorelease pool: the tree goes
        state.ResumeTiming();
    }
    // The director is shared by the whole process, so it is taken down here and a later benchmark
    // gets a new one from getInstance.
    ax::Director::destroyInstance();
}
BENCHMARK(BM_LoadWindow300NodesSheetsCached)->Unit(benchmark::kMicrosecond);

void BM_CompileSampleLayouts(benchmark::State& state) {
    // Each source with the styles of its own folder.
    std::vector<std::pair<std::string, layoutc::IncludeReader>> sources;
    const std::filesystem::path data = benchsupport::sourceRoot() + "data";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
        if (entry.is_regular_file() && entry.path().extension() == ".lyd") {
            std::ifstream in(entry.path(), std::ios::binary);
            // The text is read before the loop, which keeps these file reads out of the time. Each
            // source carries an include reader bound to its parent folder, so the same include
            // name in two folders can lead to two different files.
            sources.emplace_back(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                                 layoutc::includesFrom(entry.path().parent_path().string()));
        }
    }
    size_t bytes = 0;
    for (auto _ : state) {
        for (const auto& [source, includes] : sources) {
            const layoutc::CompileResult result = layoutc::compileLayout(source, includes);
            bytes += result.bytes.size();
            benchmark::DoNotOptimize(result);
        }
    }
    // One pass compiles every source, so the reported time is for the whole set; divide it by this
    // count for the average per layout. A count of 0 means no .lyd file was found.
    state.counters["layouts"] = static_cast<double>(sources.size());
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_CompileSampleLayouts)->Unit(benchmark::kMicrosecond);

}  // namespace
