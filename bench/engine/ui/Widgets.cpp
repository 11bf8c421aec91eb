// Widget speed: laying out a container of 200 widgets with layout components after its parent
// is resized, hit-testing one touch through 500 touchable widgets, and visiting (and queueing
// the draws of) an unchanged window of 300 widgets.
#include <benchmark/benchmark.h>

#include <string>

#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventTouch.h"
#include "base/Scene.h"
#include "base/Touch.h"
#include "platform/GLViewImpl.h"
#include "renderer/Renderer.h"
#include "renderer/StandardRenderServices.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/LayoutComponent.h"

namespace {

// Builds the stage each benchmark here starts from and returns the scene that is now running. The
// render services go in before the view is created, and one mainLoop step is spent here so that
// starting the scene stays out of the measured loops. The scene is not retained for the caller, so
// it must not be used after Director::destroyInstance(), which ends each benchmark.
ax::Scene* runScene() {
    ax::StandardRenderServices::install();
    ax::Director* director = ax::Director::getInstance();
    director->setOpenGLView(ax::GLViewImpl::createWithRect("bench", ax::Rect(0, 0, 480, 320)));
    director->setProjection(ax::Director::Projection::_2D);
    ax::Scene* scene = ax::Scene::create();
    director->runWithScene(scene);
    director->mainLoop(0.016f);
    return scene;
}

// The widget's own sizing is switched off before the size is set, so that the given width and
// height count. As with other create() calls the result is autoreleased: the caller has to add it
// to a parent to keep it.
ax::ui::Widget* sizedWidget(float width, float height) {
    ax::ui::Widget* widget = ax::ui::Widget::create();
    widget->setIgnoreSize(false);
    widget->setContentSize(ax::Size(width, height));
    return widget;
}

void BM_Layout200WidgetsAfterParentResize(benchmark::State& state) {
    ax::Scene* scene = runScene();
    ax::Node* window = ax::Node::create();
    window->setContentSize(ax::Size(480, 320));
    scene->addChild(window);
    ax::ui::Layout* panel = ax::ui::Layout::create();
    panel->setLayoutComponentEnabled(true);
    window->addChild(panel);
    ax::ui::LayoutComponent* panelLayout = ax::ui::LayoutComponent::getOrCreate(panel);
    // Centre edges with stretching on both axes tie the panel's size to the window's: with margins
    // of 10 on every side, a 480x320 window gives a 460x300 panel and a 1024x768 one gives
    // 1004x748. The widgets below therefore have a new parent size to follow after each resize.
    panelLayout->setHorizontalEdge(ax::ui::LayoutComponent::HorizontalEdge::Center);
    panelLayout->setVerticalEdge(ax::ui::LayoutComponent::VerticalEdge::Center);
    panelLayout->setStretchWidthEnabled(true);
    panelLayout->setStretchHeightEnabled(true);
    panelLayout->setLeftMargin(10);
    panelLayout->setRightMargin(10);
    panelLayout->setBottomMargin(10);
    panelLayout->setTopMargin(10);
    for (int i = 0; i < 200; ++i) {
        ax::ui::Widget* widget = sizedWidget(20, 10);
        widget->setLayoutComponentEnabled(true);
        panel->addChild(widget);
        ax::ui::LayoutComponent* layout = ax::ui::LayoutComponent::getOrCreate(widget);
        // Spreads the widgets evenly over four kinds of layout, 50 of each, so the timing is not
        // that of a single path.
        switch (i % 4) {
        case 0:
            layout->setPositionPercentXEnabled(true);
            layout->setPositionPercentYEnabled(true);
            layout->setPercentContentSizeEnabled(true);
            // Both position and size are fractions of the panel. For i = 24 the position is 4/10
            // across and 3/7 up, and the size 10% by 5%, which is 46x15 in a 460x300 panel.
            layout->setPositionPercentX(static_cast<float>(i % 10) / 10.0f);
            layout->setPositionPercentY(static_cast<float>(i % 7) / 7.0f);
            layout->setPercentContentSize(0.1f, 0.05f);
            break;
        case 1:
            layout->setHorizontalEdge(ax::ui::LayoutComponent::HorizontalEdge::Right);
            layout->setVerticalEdge(ax::ui::LayoutComponent::VerticalEdge::Top);
            // The size stays 20x10 and only the position follows the right and top edges. For i =
            // 37 the margins are 7 and 17.
            layout->setRightMargin(static_cast<float>(i % 30));
            layout->setTopMargin(static_cast<float>(i % 20));
            break;
        case 2:
            layout->setHorizontalEdge(ax::ui::LayoutComponent::HorizontalEdge::Center);
            layout->setStretchWidthEnabled(true);
            // Fixed margins of 5 on both sides make the width follow the panel: 450 in a panel 460
            // wide.
            layout->setLeftMargin(5);
            layout->setRightMargin(5);
            layout->setVerticalEdge(ax::ui::LayoutComponent::VerticalEdge::Bottom);
            layout->setBottomMargin(static_cast<float>(i % 40));
            break;
        default:
            layout->setHorizontalEdge(ax::ui::LayoutComponent::HorizontalEdge::Left);
            layout->setLeftMargin(static_cast<float>(i % 50));
            layout->setPositionPercentYEnabled(true);
            layout->setPositionPercentY(0.5f);
            break;
        }
    }
    // Flipping the flag gives each pass a size different from the last one, 1024x768 first and
    // then 480x320, so there is real layout work every time. The window must be resized before
    // applyLayout(), which works from the parent's size.
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        window->setContentSize(wide ? ax::Size(1024, 768) : ax::Size(480, 320));
        panelLayout->applyLayout();
    }
    benchmark::DoNotOptimize(panel->getChildren().back()->getPosition());
    ax::Director::destroyInstance();
}
BENCHMARK(BM_Layout200WidgetsAfterParentResize)->Unit(benchmark::kMicrosecond);

void BM_HitTestThrough500Widgets(benchmark::State& state) {
    ax::Scene* scene = runScene();
    // 499 widgets in front that the touch misses, and the one it hits at the back.
    long claimed = 0;
    for (int i = 0; i < 500; ++i) {
        ax::ui::Widget* widget = sizedWidget(16, 16);
        // With the anchor at the lower left corner, the target covers x 300 to 316 and y 200 to
        // 216, which holds the touch at (305, 205).
        widget->setAnchorPoint(ax::Vec2::ZERO);
        widget->setTouchEnabled(true);
        if (i == 0) {
            widget->setPosition(ax::Vec2(300, 200));
            widget->setClickCallback([&claimed](ax::Object*) { ++claimed; });
        } else {
            // These stay clear of the touch: x is at most 260 and y at most 179, so with a size of
            // 16 they end by 276 and 195, short of 305 and 205.
            widget->setPosition(ax::Vec2(static_cast<float>((i * 20) % 280), static_cast<float>((i * 7) % 180)));
        }
        scene->addChild(widget, i);
    }
    ax::EventDispatcher* dispatcher = ax::Director::getInstance()->getEventDispatcher();
    auto* touch = new ax::Touch();
    // Touch positions count y downwards from the top of the 320 high view, hence the subtraction:
    // 115 from the top is 205 from the bottom.
    touch->setTouchInfo(0, 305.0f, 320.0f - 205.0f);
    ax::EventTouch began;
    began.setEventCode(ax::EventTouch::EventCode::BEGAN);
    began.setTouches({touch});
    ax::EventTouch ended;
    ended.setEventCode(ax::EventTouch::EventCode::ENDED);
    ended.setTouches({touch});
    dispatcher->dispatchEvent(&began);  // sorts once
    dispatcher->dispatchEvent(&ended);
    // The click of the warm-up pair is not to be counted, since the counter is divided by the
    // measured iterations alone. A value of 1 means every began and ended pair reached the back
    // widget.
    claimed = 0;
    for (auto _ : state) {
        dispatcher->dispatchEvent(&began);
        dispatcher->dispatchEvent(&ended);
    }
    state.counters["claimed"] = static_cast<double>(claimed) / static_cast<double>(state.iterations());
    touch->release();
    ax::Director::destroyInstance();
}
BENCHMARK(BM_HitTestThrough500Widgets)->Unit(benchmark::kMicrosecond);

void BM_VisitAndQueue300Widgets(benchmark::State& state) {
    ax::Scene* scene = runScene();
    const std::string image = std::string(VANDREL_SOURCE_DIR) + "tests/data/ui/image-64x32.png";
    // A window of 100 panels with a solid background, each holding an image view and a plain
    // widget: 300 widgets.
    ax::ui::Layout* window = ax::ui::Layout::create();
    window->setContentSize(ax::Size(480, 320));
    scene->addChild(window);
    for (int i = 0; i < 100; ++i) {
        ax::ui::Layout* panel = ax::ui::Layout::create();
        panel->setContentSize(ax::Size(44, 28));
        // Ten panels to a row in steps of 48x32: i = 37 lands at (336, 96). The last panel ends at
        // (476, 316), so the whole grid lies inside the 480x320 window.
        panel->setPosition(ax::Vec2(static_cast<float>((i % 10) * 48), static_cast<float>((i / 10) * 32)));
        panel->setBackGroundColorType(ax::ui::Layout::BackGroundColorType::SOLID);
        window->addChild(panel);
        ax::ui::ImageView* view = ax::ui::ImageView::create(image);
        view->setScale(0.5f);
        view->setPosition(ax::Vec2(22, 14));
        panel->addChild(view);
        panel->addChild(sizedWidget(10, 10));
    }
    ax::Director* director = ax::Director::getInstance();
    // One full frame before measuring lets the new tree settle, so the visits below find nothing
    // changed.
    director->mainLoop(0.016f);
    ax::Renderer* renderer = director->getRenderer();
    const ax::Mat4 projection = director->getMatrix(ax::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    for (auto _ : state) {
        renderer->beginFrame();
        window->visit(renderer, projection, 0);
        // Only beginFrame() and the visit are timed. Rendering still has to happen in each pass,
        // to use up the queued draws before the next frame begins.
        state.PauseTiming();
        renderer->render();
        renderer->endFrame();
        state.ResumeTiming();
    }
    ax::Director::destroyInstance();
}
BENCHMARK(BM_VisitAndQueue300Widgets)->Unit(benchmark::kMicrosecond);

}  // namespace
