// One frame of the renderer's check scene shown in a desktop window (1024 x 768): the director's
// frame, drawing through the window's context, the copy into the window and the swap. Needs a
// display: run it under Xvfb (`xvfb-run -a`, or DISPLAY set); without one it reports an error
// and measures nothing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "base/Director.h"
#include "base/Scene.h"
#include "platform/EAGLView.h"
#include "platform/GLViewImpl.h"
#include "platform/StandardPlatformServices.h"
#include "platform/linux/view/Window.h"
#include "platform/linux/window/DesktopWindow.h"
#include "renderer/RenderCheckScene.h"
#include "renderer/StandardRenderServices.h"

namespace {

void BM_WindowedFrame1024x768(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    state.SkipWithError("no DISPLAY: run under Xvfb");
    return;
  }
  std::string why;
  std::unique_ptr<ax::DesktopWindow> window = ax::DesktopWindow::open({1024, 768, "Vandrel"}, why);
  if (window == nullptr) {
    state.SkipWithError(("no window: " + why).c_str());
    return;
  }
  ax::StandardRenderServices::install();
  ax::StandardPlatformServices::install();
  auto owned = std::make_unique<ax::EAGLView>(ax::ViewRect{0.0, 0.0, 1024.0, 768.0});
  owned->setContentScaleFactor(1.0);
  ax::EAGLView* native = owned.get();
  ax::Window::getMain().setRootView(std::move(owned));
  ax::Window::getMain().makeKeyAndVisible();
  ax::Director* director = ax::Director::getInstance();
  director->setOpenGLView(ax::GLViewImpl::createWithEAGLView(native));
  director->getOpenGLView()->setDesignResolutionSize(1024, 768, ax::ResolutionPolicy::CONTAIN);
  director->setProjection(ax::Director::Projection::_2D);
  director->runWithScene(ax::createRenderCheckScene());
  director->mainLoop(1.0f / 60.0f);
  for (auto _ : state) {
    window->pollEvents();
    director->mainLoop(1.0f / 60.0f);
  }
  state.SetLabel(window->getRenderer());
  ax::Director::destroyInstance();
  ax::Window::getMain().setRootView(nullptr);
}
BENCHMARK(BM_WindowedFrame1024x768)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
