// One director frame (mainLoop) with an empty running scene on the headless view: with the render
// services installed, so the frame clears and presents the view through the software rasteriser;
// and with none, the director's own work of a frame (scheduler, events, scene visit) alone.
#include <benchmark/benchmark.h>

#include "base/Director.h"
#include "base/Scene.h"
#include "platform/GLViewImpl.h"
#include "renderer/StandardRenderServices.h"

namespace {

void runFramesOfAnEmptyScene(benchmark::State& state) {
  ax::Director* director = ax::Director::getInstance();
  director->setOpenGLView(ax::GLViewImpl::createWithRect("bench", ax::Rect(0, 0, 1024, 768)));
  director->runWithScene(ax::Scene::create());
  director->mainLoop(1.0f / 60.0f);  // switches to the scene
  for (auto _ : state) {
    director->mainLoop(1.0f / 60.0f);
  }
  ax::Director::destroyInstance();
}

// Registered first: installing the render services lasts for the process.
void BM_MainLoopEmptySceneWithoutRenderer(benchmark::State& state) {
  runFramesOfAnEmptyScene(state);
}
BENCHMARK(BM_MainLoopEmptySceneWithoutRenderer);

void BM_MainLoopEmptyScene(benchmark::State& state) {
  ax::StandardRenderServices::install();
  runFramesOfAnEmptyScene(state);
}
BENCHMARK(BM_MainLoopEmptyScene);

}  // namespace
