// A running 480 × 320 scene (2D projection, design = frame) for widget tests, with touches fed
// through the view in world points and every finger lifted again at the end.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "2d/FontAtlasCache.h"
#include "2d/FontFNT.h"
#include "base/Director.h"
#include "base/GLView.h"
#include "base/Scene.h"
#include "platform/GLViewImpl.h"
#include "ui/Widget.h"

namespace ax::ui::testing {

class UiScene : public ::testing::Test {
protected:
    static constexpr float kWidth = 480.0f;
    static constexpr float kHeight = 320.0f;

    void SetUp() override {
        director = Director::getInstance();
        view = GLViewImpl::createWithRect("ui", Rect(0, 0, kWidth, kHeight));
        director->setOpenGLView(view);
        director->setProjection(Director::Projection::_2D);
        scene = Scene::create();
        director->runWithScene(scene);
        director->mainLoop(0.016f);
    }

    void TearDown() override {
        // The view's touch table belongs to the process.
        for (intptr_t id = 1; id <= 4; ++id) {
            const float zero = 0.0f;
            view->handleTouchesCancel(1, &id, &zero, &zero);
        }
        // A last frame drains what the test made, as the program's frames do.
        frame();
        Director::destroyInstance();
        // The font caches are the process's; a test leaves none of its fonts behind.
        FontAtlasCache::purgeCachedData();
        FontFNT::purgeCachedData();
    }

    // One touch phase at world point (x, y), finger `id`.
    void press(float x, float y, intptr_t id = 1) { phase(&GLView::handleTouchesBegin, x, y, id); }
    void move(float x, float y, intptr_t id = 1) { phase(&GLView::handleTouchesMove, x, y, id); }
    void lift(float x, float y, intptr_t id = 1) { phase(&GLView::handleTouchesEnd, x, y, id); }
    void cancel(float x, float y, intptr_t id = 1) { phase(&GLView::handleTouchesCancel, x, y, id); }

    void frame() { director->mainLoop(0.016f); }

    // Records a widget's touch, click and event callbacks into `calls` as "<label> <what>".
    void record(Widget* widget, const std::string& label) {
        static const char* const kNames[] = {"began", "moved", "ended", "canceled"};
        widget->setTouchCallback([this, label](Object*, Widget::TouchEventType type) {
            calls.push_back(label + " " + kNames[static_cast<int>(type)]);
        });
        widget->setClickCallback([this, label](Object*) { calls.push_back(label + " click"); });
        widget->setEventCallback(
            [this, label](Object*, int code) { calls.push_back(label + " event " + std::to_string(code)); });
    }

    Director* director = nullptr;
    GLView* view = nullptr;
    Scene* scene = nullptr;
    std::vector<std::string> calls;

private:
    void phase(void (GLView::*handler)(int, const intptr_t[], const float[], const float[]), float x, float y,
               intptr_t id) {
        const float px = x;
        const float py = kHeight - y;
        (view->*handler)(1, &id, &px, &py);
    }
};

// A plain widget of the given size that does not follow a renderer.
inline Widget* sizedWidget(const Size& size) {
    Widget* widget = Widget::create();
    widget->setIgnoreSize(false);
    widget->setContentSize(size);
    return widget;
}

}  // namespace ax::ui::testing
