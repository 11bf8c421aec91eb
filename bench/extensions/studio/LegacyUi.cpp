// Older UI file speed: building a file of 300 widgets from its JSON and from its binary form,
// its sprite sheet already cached; and applying an action of 100 nodes at a time, each node with
// three lists of eased frames.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "DocumentPacker.h"
#include "2d/SpriteFrameCache.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/PoolManager.h"
#include "base/Scene.h"
#include "platform/GLViewImpl.h"
#include "renderer/StandardRenderServices.h"
#include "studiolegacy/ActionNode.h"
#include "studio/DocumentContainer.h"
#include "studiolegacy/WidgetPropertiesReader.h"
#include "ui/Layout.h"
#include "ui/Widget.h"

namespace {

// File names are appended to this directly, so the build has to define it with its trailing
// separator.
const std::string kSheets = VANDREL_GENERATED_SHEETS;

// Returns a run of JSON members without braces or an outer comma: callers place it straight after
// an opening brace and begin whatever follows with a comma. The name goes in unescaped, so it must
// not hold quotes or backslashes.
std::string common(const std::string& name, int tag, int x, int y) {
    return R"("name": ")" + name + R"(", "tag": )" + std::to_string(tag) + R"(, "actiontag": )" + std::to_string(tag) +
           R"(, "x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "width": 40, "height": 10)";
}

// A root panel and thirty rows, each a panel holding a list-row image, a button and seven
// panels: 301 widgets.
std::string fileOf300Widgets() {
    std::string rows;
    for (int row = 0; row < 30; ++row) {
        // Rows take tags 1 to 30, images 1000 to 1029 and buttons 2000 to 2029, so these ranges do
        // not meet. The small panels all share tag 0.
        std::string cells = R"({"classname": "ImageView", "options": {)" + common("image", 1000 + row, 4, 4) +
                            R"(, "fileNameData": {"path": "legacy-row.png", "plistFile": "legacy.plist", "resourceType": 1}}})";
        cells += R"(, {"classname": "TextButton", "options": {)" + common("button", 2000 + row, 300, 4) +
                 R"(, "normalData": {"path": "legacy-button.png", "plistFile": "legacy.plist", "resourceType": 1}}})";
        for (int cell = 0; cell < 7; ++cell) {
            cells += R"(, {"classname": "Panel", "options": {)" + common("cell" + std::to_string(cell), 0, 40 + cell * 50, 0) +
                     R"(, "bgColorR": 90, "colorType": 1}})";
        }
        // Each row adds 1 panel, 1 image, 1 button and 7 cells, so 30 rows make 300 widgets and
        // the root makes 301. The checks in both build benchmarks compare with that number, so it
        // has to change with the loops here.
        rows += std::string(row == 0 ? "" : ", ") + R"({"classname": "Panel", "options": {)" +
                common("row" + std::to_string(row), row + 1, 10, row * 10) + R"(}, "children": [)" + cells + "]}";
    }
    return R"({"textures": ["legacy.plist"], "designWidth": 480, "designHeight": 320, "widgetTree": {"classname": "Panel",
               "options": {"name": "window", "width": 480, "height": 320}, "children": [)" +
           rows + "]}}";
}

// Counts the node itself and everything below it. A child that is not a widget adds nothing but is
// still searched for widgets beneath it. The node must not be null, which is why callers test the
// built root first.
size_t countWidgets(ax::Node* node) {
    size_t count = dynamic_cast<ax::ui::Widget*>(node) ? 1 : 0;
    for (ax::Node* child : node->getChildren()) {
        count += countWidgets(child);
    }
    return count;
}

// A director with the legacy sheet cached, as a window that reads an older file finds it.
ax::Director* startDirector() {
    // Services, view and scene are set up in that order and one frame is run before the sheet is
    // loaded. The benchmarks destroy the director when they finish, so each one calls this again,
    // outside its measured loop.
    ax::StandardRenderServices::install();
    ax::Director* director = ax::Director::getInstance();
    director->setOpenGLView(ax::GLViewImpl::createWithRect("bench", ax::Rect(0, 0, 480, 320)));
    director->runWithScene(ax::Scene::create());
    director->mainLoop(0.016f);
    ax::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheets + "legacy.plist");
    return director;
}

void BM_BuildLegacyJson300Widgets(benchmark::State& state) {
    ax::Director* director = startDirector();
    const std::string text = fileOf300Widgets();
    // Parsed once for all passes: the loop measures building widgets from a ready document, not
    // reading JSON text.
    rapidjson::Document document;
    document.Parse(text.c_str());
    if (document.HasParseError()) {
        state.SkipWithError("the generated file is not JSON");
        return;
    }
    studio::WidgetPropertiesReader0300* reader = studio::WidgetPropertiesReader0300::create();
    // Needed because mainLoop() empties the autorelease pool in every pass, which would take the
    // reader away after the first one.
    reader->retain();
    // A trial build before measuring, so that a file that yields too few widgets stops the
    // benchmark instead of giving a flattering time. The trial tree is autoreleased and goes with
    // the first mainLoop().
    if (ax::ui::Widget* built = reader->buildFromJson(document, kSheets, "bench.lyj"); !built || countWidgets(built) != 301) {
        state.SkipWithError("the file does not build 301 widgets");
        return;
    }
    for (auto _ : state) {
        // The tree is held only by the pool, so root must not be touched once mainLoop() has run.
        // Tearing the tree down happens there, with the timer paused.
        ax::ui::Widget* root = reader->buildFromJson(document, kSheets, "bench.lyj");
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        director->mainLoop(0.016f);  // drains the autorelease pool: the tree goes
        state.ResumeTiming();
    }
    reader->release();
    ax::Director::destroyInstance();
}
BENCHMARK(BM_BuildLegacyJson300Widgets)->Unit(benchmark::kMicrosecond);

void BM_BuildLegacyBinary300Widgets(benchmark::State& state) {
    ax::Director* director = startDirector();
    const docpack::PackResult packed = docpack::packDocument(fileOf300Widgets());
    if (!packed.ok) {
        state.SkipWithError(packed.error.c_str());
        return;
    }
    studio::WidgetPropertiesReader0300* reader = studio::WidgetPropertiesReader0300::create();
    reader->retain();
    // Serves the trial build alone. The measured passes each load a container of their own.
    studio::DocumentContainer once;
    once.load(packed.bytes.data(), packed.bytes.size());
    if (ax::ui::Widget* built = reader->buildFromBinary(once.root(), "bench.lyb"); !built || countWidgets(built) != 301) {
        state.SkipWithError("the document does not build 301 widgets");
        return;
    }
    for (auto _ : state) {
        // The document is read as a file would be: inflated and walked, then built.
        studio::DocumentContainer container;
        // Loading is part of the measured time, unlike in the JSON benchmark. The container has to
        // outlive buildFromBinary(), which reads from its tree, and it is destroyed at the end of
        // the pass, after the timer has resumed.
        container.load(packed.bytes.data(), packed.bytes.size());
        ax::ui::Widget* root = reader->buildFromBinary(container.root(), "bench.lyb");
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        director->mainLoop(0.016f);
        state.ResumeTiming();
    }
    reader->release();
    ax::Director::destroyInstance();
}
BENCHMARK(BM_BuildLegacyBinary300Widgets)->Unit(benchmark::kMicrosecond);

void BM_ApplyAtTime100Nodes(benchmark::State& state) {
    startDirector();
    ax::ui::Layout* root = ax::ui::Layout::create();
    // The root and the action nodes are retained by hand because the loop clears the pool. The
    // widgets need no such hold, being children of the root.
    root->retain();
    std::vector<studio::ActionNode*> nodes;
    for (int i = 0; i < 100; ++i) {
        ax::ui::Widget* widget = ax::ui::Widget::create();
        // Widget and action node are paired by this shared tag, so the widget must be under the
        // root with its tag set before bindTarget() is given the root.
        widget->setActionTag(i + 1);
        root->addChild(widget);
        studio::ActionNode* node = studio::ActionNode::create();
        node->retain();
        node->setActionTag(i + 1);
        // Two frames in each list, at indices 0 and 10: x goes from 0 to 50, the horizontal scale
        // from 1 to 2 and the opacity from 255 to 155.
        for (int index : {0, 10}) {
            studio::ActionMoveFrame* move = studio::ActionMoveFrame::create();
            move->setPosition(ax::Vec2(static_cast<float>(index * 5), static_cast<float>(i)));
            studio::ActionScaleFrame* scale = studio::ActionScaleFrame::create();
            scale->setScaleX(1 + index / 10.0f);
            studio::ActionFadeFrame* fade = studio::ActionFadeFrame::create();
            fade->setOpacity(255 - index * 10);
            for (studio::ActionFrame* frame : std::initializer_list<studio::ActionFrame*>{move, scale, fade}) {
                frame->setFrameIndex(index);
                frame->setEasingType(2);
                node->addFrame(frame);
            }
        }
        node->bindTarget(root);
        // At 0.1 seconds a step, frame 10 falls at 1 second, so the 0.5 applied in the loop is
        // halfway between the two frames.
        node->setUnitTime(0.1f);
        nodes.push_back(node);
    }
    for (auto _ : state) {
        // Between the frames: each list starts the frame before and the eased frame after.
        for (studio::ActionNode* node : nodes) {
            benchmark::DoNotOptimize(node->applyAtTime(0.5f));
        }
        state.PauseTiming();
        // Frees what applying the frames left in the pool, so that it does not grow over the
        // passes. Clearing it directly is enough here, with no need to run a whole frame.
        ax::PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
    // Each release matches a retain() made during setup, and all of them come before the director
    // is destroyed.
    for (studio::ActionNode* node : nodes) {
        node->release();
    }
    root->release();
    ax::Director::destroyInstance();
}
BENCHMARK(BM_ApplyAtTime100Nodes)->Unit(benchmark::kMicrosecond);

}  // namespace
