// Dispatching one touch through 500 one-by-one listeners tied to nodes of the running scene
// (none claims it, so every listener is offered the touch), and one custom event through 500
// fixed-priority listeners, as the director's frame events go.

#include "base/Director.h"
#include "base/EventCustom.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerCustom.h"
#include "base/EventListenerTouchOneByOne.h"
#include "base/EventTouch.h"
#include "base/Node.h"
#include "base/Scene.h"
#include "base/Touch.h"
#include "platform/GLViewImpl.h"
#include "renderer/StandardRenderServices.h"

#include <benchmark/benchmark.h>

namespace {

// Times two ways an event reaches 500 listeners through the director's dispatcher. Both benchmarks
// begin with setUpScene, which gives the director a view and a running scene and hands back its
// dispatcher. They then register their listeners, dispatch once untimed and repeat the same
// dispatch in the timed loop. The listeners count into a local variable captured by reference, so
// each benchmark destroys the director while that variable is still in scope.
constexpr int kListeners = 500;

ax::EventDispatcher* setUpScene()
{
    ax::StandardRenderServices::install();
    ax::Director* director = ax::Director::getInstance();
    director->setOpenGLView(ax::GLViewImpl::createWithRect("bench", ax::Rect(0, 0, 480, 320)));
    ax::Scene* scene = ax::Scene::create();
    director->runWithScene(scene);
    // Runs one 16 ms frame, so the benchmarks start from a director that has already been through
    // a frame with this scene.
    director->mainLoop(0.016f);
    return director->getEventDispatcher();
}

void BM_DispatchTouchThrough500Listeners(benchmark::State& state)
{
    ax::EventDispatcher* dispatcher = setUpScene();
    ax::Scene* scene = ax::Director::getInstance()->getRunningScene();
    long offered = 0;
    for (int i = 0; i < kListeners; ++i) {
        ax::Node* node = ax::Node::create();
        // Spreads the nodes over local orders 0 to 16, so scene order differs from the order of
        // adding: node 17 has order 0 and comes before node 1.
        scene->addChild(node, i % 17);
        auto* listener = ax::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [&offered](ax::Touch*, ax::Event*) {
            ++offered;
            return false;
        };
        dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
    }
    auto* touch = new ax::Touch();
    touch->setTouchInfo(0, 100.0f, 100.0f);
    ax::EventTouch event;
    event.setEventCode(ax::EventTouch::EventCode::BEGAN);
    event.setTouches({touch});
    dispatcher->dispatchEvent(&event);  // sorts once

    // Drops the count of the untimed dispatch, so that offered divided by the iterations is the
    // number of listeners reached per dispatch.
    offered = 0;
    for (auto _ : state) {
        dispatcher->dispatchEvent(&event);
    }
    state.counters["listeners_offered"] = static_cast<double>(offered) / static_cast<double>(state.iterations());
    // Gives up the reference that came with new, once the last dispatch using the touch is over.
    touch->release();
    ax::Director::destroyInstance();
}
BENCHMARK(BM_DispatchTouchThrough500Listeners)->Unit(benchmark::kMicrosecond);

void BM_DispatchCustomEventThrough500Listeners(benchmark::State& state)
{
    ax::EventDispatcher* dispatcher = setUpScene();
    long called = 0;
    for (int i = 0; i < kListeners; ++i) {
        dispatcher->addCustomEventListener("director_before_update", [&called](ax::EventCustom*) { ++called; });
    }
    dispatcher->dispatchCustomEvent("director_before_update");
    for (auto _ : state) {
        dispatcher->dispatchCustomEvent("director_before_update");
    }
    benchmark::DoNotOptimize(called);
    ax::Director::destroyInstance();
}
BENCHMARK(BM_DispatchCustomEventThrough500Listeners)->Unit(benchmark::kMicrosecond);

}  // namespace
