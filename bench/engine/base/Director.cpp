// One director frame (mainLoop) with an empty running scene on the headless view.
#include <benchmark/benchmark.h>

#include "base/Director.h"
#include "base/Scene.h"
#include "platform/GLViewImpl.h"
#include "renderer/StandardRenderServices.h"

namespace {

void BM_MainLoopEmptyScene(benchmark::State& state) {
  ax::StandardRenderServices::install();
  ax::Director* director = ax::Director::getInstance();
  director->setOpenGLView(ax::GLViewImpl::createWithRect("bench", ax::Rect(0, 0, 1024, 768)));
  director->runWithScene(ax::Scene::create());
  director->mainLoop(1.0f / 60.0f);  // switches to the scene
  for (auto _ : state) {
    director->mainLoop(1.0f / 60.0f);
  }
  ax::Director::destroyInstance();
}
BENCHMARK(BM_MainLoopEmptyScene);

}  // namespace
