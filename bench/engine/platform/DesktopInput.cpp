// The desktop window's input: 1,000 SDL events queued (moves, a click every ten, wheel turns,
// keys and typed characters) read by the window's translator and posted as the engine's events
// (touches through the view, mouse, keyboard and "iOSKeyboard" events) to a launched view's
// dispatcher with a listener of each kind. Queueing them is left out of the timing.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <SDL.h>

#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerCustom.h"
#include "base/EventListenerKeyboard.h"
#include "base/EventListenerMouse.h"
#include "base/EventListenerTouchOneByOne.h"
#include "platform/DesktopInput.h"
#include "platform/EAGLView.h"
#include "platform/GLViewImpl.h"
#include "platform/linux/view/Window.h"
#include "platform/linux/window/InputTranslator.h"

namespace {

// Fills SDL's queue with the same 1,000 prepared events on every iteration while the clock is
// stopped, then times one drain of that queue by the translator into the shared DesktopInput.
// Listeners of four kinds all add to one local counter, whose average per iteration is reported as
// "heard". The view has to be in the window and known to the director before the first drain. The
// listeners refer to a local of the benchmark, so the director is destroyed before that function
// returns.
std::vector<SDL_Event> thousandEvents() {
  std::vector<SDL_Event> events;
  for (int i = 0; events.size() < 1000; ++i) {
    // Zeroing the event leaves a terminator after the single character written to text.text below,
    // and zero in each field that a case does not set.
    SDL_Event event{};
    switch (i % 10) {
      case 0:
      case 5:
        event.type = i % 10 == 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = SDL_BUTTON_LEFT;
        // Positions follow i and stay inside the 1024 x 768 view: x runs from 100 to 799 and y
        // from 80 to 579. For i = 705, x is 105 and y is 285.
        event.button.x = 100 + i % 700;
        event.button.y = 80 + i % 500;
        break;
      case 6:
        event.type = SDL_MOUSEWHEEL;
        event.wheel.preciseY = 1.0f;
        break;
      case 7:
      case 8:
        event.type = i % 10 == 7 ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.sym = SDLK_a + i % 26;
        break;
      case 9:
        event.type = SDL_TEXTINPUT;
        event.text.text[0] = static_cast<char>('a' + i % 26);
        break;
      default:
        event.type = SDL_MOUSEMOTION;
        event.motion.x = 100 + i % 700;
        event.motion.y = 80 + i % 500;
        break;
    }
    events.push_back(event);
  }
  return events;
}

void BM_Translate1000QueuedEvents(benchmark::State& state) {
  SDL_InitSubSystem(SDL_INIT_EVENTS);
  auto owned = std::make_unique<ax::EAGLView>(ax::ViewRect{0.0, 0.0, 1024.0, 768.0});
  // The plain pointer is taken before the move, since the window owns the view afterwards and the
  // GL view still has to be made from it.
  ax::EAGLView* native = owned.get();
  ax::Window::getMain().setRootView(std::move(owned));
  ax::Window::getMain().makeKeyAndVisible();
  ax::GLViewImpl* view = ax::GLViewImpl::createWithEAGLView(native);
  ax::Director* director = ax::Director::getInstance();
  director->setOpenGLView(view);
  view->setDesignResolutionSize(1024, 768, ax::ResolutionPolicy::CONTAIN);
  ax::EventDispatcher* dispatcher = director->getEventDispatcher();
  int heard = 0;
  auto* touches = ax::EventListenerTouchOneByOne::create();
  // After the increment the count is at least 1, so this returns true and claims the touch;
  // onTouchEnded is not called for a touch that was refused.
  touches->onTouchBegan = [&heard](ax::Touch*, ax::Event*) { return ++heard > 0; };
  touches->onTouchEnded = [&heard](ax::Touch*, ax::Event*) { ++heard; };
  dispatcher->addEventListenerWithFixedPriority(touches, 1);
  auto* mouse = ax::EventListenerMouse::create();
  mouse->onMouseMove = [&heard](ax::EventMouse*) { ++heard; };
  mouse->onMouseScroll = [&heard](ax::EventMouse*) { ++heard; };
  dispatcher->addEventListenerWithFixedPriority(mouse, 1);
  auto* keys = ax::EventListenerKeyboard::create();
  keys->onKeyPressed = [&heard](ax::EventKeyboard::KeyCode, ax::Event*) { ++heard; };
  dispatcher->addEventListenerWithFixedPriority(keys, 1);
  dispatcher->addEventListenerWithFixedPriority(
      ax::EventListenerCustom::create(ax::DesktopInput::kTextKeyEvent, [&heard](ax::EventCustom*) { ++heard; }), 1);

  const std::vector<SDL_Event> events = thousandEvents();
  ax::InputTranslator translator;
  for (auto _ : state) {
    state.PauseTiming();
    // Each event is copied because SDL_PushEvent takes a non-const pointer and the list must stay
    // unchanged for the next iteration.
    for (SDL_Event event : events) {
      SDL_PushEvent(&event);
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(translator.drain(&ax::DesktopInput::getInstance()));
  }
  state.counters["heard"] = static_cast<double>(heard) / static_cast<double>(state.iterations());
  ax::Director::destroyInstance();
  ax::Window::getMain().setRootView(nullptr);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
  SDL_Quit();
}
BENCHMARK(BM_Translate1000QueuedEvents)->Unit(benchmark::kMicrosecond);

}  // namespace
