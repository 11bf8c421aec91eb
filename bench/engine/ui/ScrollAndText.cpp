// Widget speed, part two: laying out a rich text of 2,000 characters in 40 elements at width
// 400, one frame of an auto-scroll through a list view of 1,000 items, and placing the cursor by
// touch in a self-drawn text field of 200 characters.
#include <benchmark/benchmark.h>

#include <string>

#include "2d/FontAtlasCache.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "platform/GLViewImpl.h"
#include "renderer/Renderer.h"
#include "renderer/StandardRenderServices.h"
#include "ui/ListView.h"
#include "ui/RichText.h"
#include "ui/TextFieldEx.h"

namespace {

// Runs three widget benchmarks, each in a fresh 480 x 320 scene made by runTextScene and torn down
// by destroying the director. Text layout and cursor placement are timed whole, while the list
// benchmark times only the scroll step and the visit and stops the clock to render. The two that
// use this font also purge the font atlas cache at the end, so no glyphs carry over to the next
// run.
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

ax::Scene* runTextScene() {
    ax::StandardRenderServices::install();
    ax::Director* director = ax::Director::getInstance();
    director->setOpenGLView(ax::GLViewImpl::createWithRect("bench", ax::Rect(0, 0, 480, 320)));
    director->setProjection(ax::Director::Projection::_2D);
    ax::Scene* scene = ax::Scene::create();
    director->runWithScene(scene);
    // runWithScene only hands the scene over; this first frame makes it the running one before
    // widgets are added.
    director->mainLoop(0.016f);
    return scene;
}

void BM_RichText2000CharsIn40ElementsAtWidth400(benchmark::State& state) {
    ax::Scene* scene = runTextScene();
    // 40 elements of 50 characters: words of varied length, some bold, some links.
    std::string markup;
    const char* const words[] = {"march ", "hold ", "the ", "ridge ", "cavalry ", "flank ", "at ", "dawn "};
    for (int element = 0; element < 40; ++element) {
        std::string run;
        // Words are added until the run has at least 50 characters and the excess is then cut off,
        // so 40 runs give exactly 2,000 characters besides the markup. Starting at a different
        // word for each element varies the line breaks.
        for (int word = 0; run.size() < 50; ++word) {
            run += words[(element + word) % 8];
        }
        run.resize(50);
        // Out of every four runs one is bold, one is a link and two are plain, which makes 10, 10
        // and 20 over the whole text.
        switch (element % 4) {
        case 0: markup += "<b>" + run + "</b>"; break;
        case 1: markup += "<a href=\"u\">" + run + "</a>"; break;
        default: markup += run; break;
        }
    }
    ax::ValueMap defaults;
    defaults[ax::ui::RichText::KEY_FONT_FACE] = ax::Value(kFont);
    defaults[ax::ui::RichText::KEY_FONT_SIZE] = ax::Value(16.0f);
    ax::ui::RichText* text = ax::ui::RichText::createWithXML(markup, defaults);
    // With the size no longer ignored, the width of 400 set next holds and the text wraps to it.
    text->setIgnoreSize(false);
    text->setContentSize(ax::Size(400, 10));
    scene->addChild(text);
    text->formatText(true);  // the glyph atlas is filled once
    for (auto _ : state) {
        // The text does not change between iterations, so the layout has to be forced to be done
        // again.
        text->formatText(true);
        benchmark::DoNotOptimize(text->getContentSize());
    }
    state.counters["height"] = text->getContentSize().height;
    ax::Director::destroyInstance();
    ax::FontAtlasCache::purgeCachedData();
}
BENCHMARK(BM_RichText2000CharsIn40ElementsAtWidth400)->Unit(benchmark::kMicrosecond);

void BM_ListView1000ItemsOneScrollFrame(benchmark::State& state) {
    ax::Scene* scene = runTextScene();
    ax::ui::ListView* list = ax::ui::ListView::create();
    list->setContentSize(ax::Size(300, 300));
    for (int i = 0; i < 1000; ++i) {
        ax::ui::Widget* item = ax::ui::Widget::create();
        // Without this the empty widgets would not keep the size given next. At 40 high, 1,000 of
        // them make 40,000 units of content behind a window of 300.
        item->setIgnoreSize(false);
        item->setContentSize(ax::Size(300, 40));
        list->addItem(item);
    }
    scene->addChild(list);
    list->jumpToTop();
    ax::Director* director = ax::Director::getInstance();
    director->mainLoop(0.016f);
    ax::Renderer* renderer = director->getRenderer();
    const ax::Mat4 projection = director->getMatrix(ax::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    // A long scroll towards the bottom: every iteration is one frame of it, the step and the
    // visit that queues the list's draws (rendering left out).
    list->scrollToBottom(1.0e6f, false);
    for (auto _ : state) {
        // At 0.016 s a step, a scroll of 1,000,000 s lasts 62.5 million frames, so the list is
        // still moving on nearly any run.
        list->update(0.016f);
        renderer->beginFrame();
        list->visit(renderer, projection, 0);
        state.PauseTiming();
        // Rendering uses up the commands the visit queued, so they do not pile up from one
        // iteration to the next.
        renderer->render();
        renderer->endFrame();
        // If the scroll does end, it is started again from the top, so the next iteration does not
        // time a list at rest.
        if (!list->isAutoScrolling()) {
            list->jumpToTop();
            list->scrollToBottom(1.0e6f, false);
        }
        state.ResumeTiming();
    }
    ax::Director::destroyInstance();
}
BENCHMARK(BM_ListView1000ItemsOneScrollFrame)->Unit(benchmark::kMicrosecond);

void BM_TextFieldExPlaceCursorByTouchIn200Chars(benchmark::State& state) {
    ax::Scene* scene = runTextScene();
    ax::ui::TextFieldEx* field = ax::ui::TextFieldEx::create("", kFont, 16);
    field->setContentSize(ax::Size(2000, 30));
    scene->addChild(field);
    std::string text;
    for (int i = 0; i < 200; ++i) {
        text += static_cast<char>('a' + i % 26);
    }
    field->setString(text);
    // The measured width bounds the touches below, so they fall on the text and not past its end.
    const float right = field->measureTextWidth(text);
    float x = 0.0f;
    for (auto _ : state) {
        // Steps of 37 units that wrap at the right edge spread the touches over the whole string:
        // if the text were 1,000 wide, x = 999 would be followed by 36.
        x += 37.0f;
        if (x > right) {
            x -= right;
        }
        field->placeCursorAt(x);
        benchmark::DoNotOptimize(field->getCursorPosition());
    }
    ax::Director::destroyInstance();
    ax::FontAtlasCache::purgeCachedData();
}
BENCHMARK(BM_TextFieldExPlaceCursorByTouchIn200Chars)->Unit(benchmark::kMicrosecond);

}  // namespace

