// The desktop window's input, from SDL events pushed onto SDL's queue (events only: no video
// driver is needed) to the key window's view (touch 0), the sink and the application state.
#include "platform/linux/window/InputTranslator.h"

#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/linux/appstate/AppState.h"
#include "platform/linux/view/NativeView.h"
#include "platform/linux/view/Window.h"
#include "platform/linux/window/WindowInputSink.h"

namespace input_translator_test {

// One touch with the phase of its call, so a call carrying two touches becomes two entries.
struct SeenTouch {
  ax::TouchPhase phase;
  intptr_t id;
  double x;
  double y;
};

class TouchRecordingView : public ax::NativeView {
public:
  using NativeView::NativeView;
  std::vector<SeenTouch> touches;

protected:
  void touchesChanged(ax::TouchPhase phase, const std::vector<ax::NativeTouch>& list) override {
    for (const ax::NativeTouch& touch : list) {
      touches.push_back({phase, touch.id, touch.x, touch.y});
    }
  }
};

// What reached the sink, one line per call.
class RecordingSink : public ax::WindowInputSink {
public:
  std::vector<std::string> calls;
  void mouseButton(int32_t button, bool pressed, double x, double y) override {
    calls.push_back("button " + std::to_string(button) + (pressed ? " down " : " up ") + point(x, y));
  }
  void mouseMoved(double x, double y) override { calls.push_back("move " + point(x, y)); }
  void mouseWheel(double x, double y, float scrollX, float scrollY) override {
    calls.push_back("wheel " + point(x, y) + " " + number(scrollX) + " " + number(scrollY));
  }
  void key(int32_t code, bool pressed) override {
    calls.push_back("key " + std::to_string(code) + (pressed ? " down" : " up"));
  }
  void text(std::string_view utf8) override { calls.push_back("text " + std::string(utf8)); }
  void resized(int width, int height) override {
    calls.push_back("resized " + std::to_string(width) + "x" + std::to_string(height));
  }
  void closeRequested() override { calls.push_back("close"); }

private:
  // Cuts off the fraction, and turns a negative zero, as a sign flip can produce, into a plain
  // "0".
  static std::string number(double value) { return std::to_string(static_cast<int>(value)); }
  static std::string point(double x, double y) { return "(" + number(x) + ", " + number(y) + ")"; }
};

// The default which of 0 stands for an ordinary mouse; SDL_TOUCH_MOUSEID marks a mouse event that
// SDL made from a touch.
SDL_Event buttonEvent(bool down, uint8_t button, int x, int y, uint32_t which = 0) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = button;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.x = x;
  event.button.y = y;
  event.button.which = which;
  return event;
}

// The button mask in motion.state stays 0 even where a test holds the left button, so a Moved
// touch has to come from the press the translator remembers.
SDL_Event motionEvent(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  return event;
}

// Fills the precise and the whole-number fields alike; the latter lose their fraction, which makes
// no difference for the whole steps used here.
SDL_Event wheelEvent(float x, float y, bool flipped) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.preciseX = x;
  event.wheel.preciseY = y;
  event.wheel.x = static_cast<int32_t>(x);
  event.wheel.y = static_cast<int32_t>(y);
  event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  return event;
}

// Sets only the key symbol; scancode and modifiers stay zero, so the expected codes must follow
// from the symbol alone.
SDL_Event keyEvent(bool down, SDL_Keycode key) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = key;
  return event;
}

SDL_Event textEvent(const char* text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // The event holds its text in a fixed array; SDL_strlcpy cuts longer text to fit and ends it
  // with a null.
  SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
  return event;
}

// For a size change data1 and data2 are the new width and height; the other events sent here leave
// them at 0.
SDL_Event windowEvent(SDL_WindowEventID id, int data1 = 0, int data2 = 0) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = id;
  event.window.data1 = data1;
  event.window.data2 = data2;
  return event;
}

// Puts a recording view in the main window and a recording sink beside it, so a test can compare
// what one run of events sends to either. The window and the application state are shared by the
// whole process, which is why TearDown has to put them back.
class InputTranslatorTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    auto owned = std::make_unique<TouchRecordingView>(ax::ViewRect{0.0, 0.0, 1024.0, 768.0});
    // The window takes ownership on the next line, so this plain pointer is good only until
    // TearDown clears the root view.
    view = owned.get();
    ax::Window::getMain().setRootView(std::move(owned));
    ax::Window::getMain().makeKeyAndVisible();
    // Must be read before becomeActive, or TearDown would restore the wrong state.
    startState = ax::AppState::getInstance().getState();
    ax::AppState::getInstance().becomeActive();
  }
  void TearDown() override {
    ax::Window::getMain().setRootView(nullptr);
    // The application state as it was before the test.
    ax::AppState& state = ax::AppState::getInstance();
    // Going through Active first gives the restore one known starting point; if the test began in
    // Active, nothing more is needed.
    state.becomeActive();
    if (startState == ax::AppState::State::Inactive) {
      state.resignActive();
    } else if (startState == ax::AppState::State::Background) {
      state.enterBackground();
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    SDL_Quit();
  }
  // Pushes the events onto SDL's queue and lets the translator read them all.
  void push(std::initializer_list<SDL_Event> events) {
    // Copied because SDL_PushEvent takes a non-const pointer. It returns 1 only when the event was
    // queued: 0 means a filter dropped it, a negative value an error.
    for (SDL_Event event : events) {
      ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    // drain counts the events it reads, including those it ignores, so a stray event already on
    // the queue would fail this check too.
    EXPECT_EQ(translator.drain(&sink), events.size());
  }

  ax::InputTranslator translator;
  RecordingSink sink;
  ax::AppState::State startState = ax::AppState::State::Inactive;
  TouchRecordingView* view = nullptr;
};

TEST_F(InputTranslatorTest, TheLeftButtonIsTouchZeroAndEveryButtonAMouseEvent) {
  // Seven events make three touches: press, motion while held, release. The motion after the
  // release and the other two buttons reach only the sink.
  push({buttonEvent(true, SDL_BUTTON_LEFT, 100, 50), motionEvent(120, 60), buttonEvent(false, SDL_BUTTON_LEFT, 130, 70),
        motionEvent(140, 80), buttonEvent(true, SDL_BUTTON_RIGHT, 10, 20), buttonEvent(false, SDL_BUTTON_RIGHT, 10, 20),
        buttonEvent(true, SDL_BUTTON_MIDDLE, 30, 40)});
  ASSERT_EQ(view->touches.size(), 3u);
  const ax::TouchPhase phases[] = {ax::TouchPhase::Began, ax::TouchPhase::Moved, ax::TouchPhase::Ended};
  const double xs[] = {100, 120, 130};
  const double ys[] = {50, 60, 70};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(view->touches[i].phase, phases[i]) << i;
    EXPECT_EQ(view->touches[i].id, 0) << i;
    EXPECT_EQ(view->touches[i].x, xs[i]) << i;
    EXPECT_EQ(view->touches[i].y, ys[i]) << i;
  }
  // The sink numbers left 0, right 1 and middle 2, whereas SDL has left 1, middle 2 and right 3,
  // so the translator must map the buttons and cannot just subtract one.
  const std::vector<std::string> expected{"button 0 down (100, 50)", "move (120, 60)", "button 0 up (130, 70)",
                                          "move (140, 80)",          "button 1 down (10, 20)", "button 1 up (10, 20)",
                                          "button 2 down (30, 40)"};
  EXPECT_EQ(sink.calls, expected);
  // The middle button is still down here, but only the left one makes a touch.
  EXPECT_FALSE(translator.isTouchDown());
}

TEST_F(InputTranslatorTest, AMouseMadeFromATouchScreenIsSkipped) {
  // drain must still count this event, although neither the view nor the sink hears of it.
  push({buttonEvent(true, SDL_BUTTON_LEFT, 5, 5, SDL_TOUCH_MOUSEID)});
  EXPECT_TRUE(view->touches.empty());
  EXPECT_TRUE(sink.calls.empty());
}

TEST_F(InputTranslatorTest, WheelTurnsAtTheCursor) {
  // y grows away from the user in SDL; the sink's grows towards the user; "natural" scrolling flips.
  push({motionEvent(300, 200), wheelEvent(0.0f, 2.0f, false), wheelEvent(1.0f, -1.0f, false), wheelEvent(0.0f, 3.0f, true)});
  // Vertical steps 2 and -1 come out as -2 and 1. The flipped step 3 stays 3, because the flip and
  // the usual sign change cancel out.
  const std::vector<std::string> expected{"move (300, 200)", "wheel (300, 200) 0 -2", "wheel (300, 200) 1 1",
                                          "wheel (300, 200) 0 3"};
  EXPECT_EQ(sink.calls, expected);
}

TEST_F(InputTranslatorTest, KeysBecomeEngineCodesAndTextStaysText) {
  // The text is one two-byte UTF-8 character and must arrive byte for byte. F13 has no line in the
  // expected list: it is read from the queue but yields no call.
  push({keyEvent(true, SDLK_LCTRL), keyEvent(true, SDLK_y), textEvent("\xC3\xA9"), keyEvent(false, SDLK_y),
        keyEvent(true, SDLK_F13), keyEvent(false, SDLK_LCTRL)});
  const std::vector<std::string> expected{"key 14 down", "key 148 down", "text \xC3\xA9", "key 148 up", "key 14 up"};
  EXPECT_EQ(sink.calls, expected);
  // F13 was pressed and never released, so an empty list also shows that a key without a code is
  // not held.
  EXPECT_TRUE(translator.getHeldKeys().empty());
}

TEST_F(InputTranslatorTest, LosingFocusCancelsTheTouchAndReleasesHeldKeys) {
  push({keyEvent(true, SDLK_LSHIFT), keyEvent(true, SDLK_a), buttonEvent(true, SDL_BUTTON_LEFT, 40, 30),
        windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
  ASSERT_EQ(view->touches.size(), 2u);
  EXPECT_EQ(view->touches[1].phase, ax::TouchPhase::Cancelled);
  // The focus event has no position, so the cancelled touch takes the last known one.
  EXPECT_EQ(view->touches[1].x, 40.0);
  // Held keys are released in reverse order of pressing: 124 went down last and comes up first.
  // The cancelled button brings the sink no "button 0 up".
  const std::vector<std::string> expected{"key 12 down", "key 124 down", "button 0 down (40, 30)", "key 124 up",
                                          "key 12 up"};
  EXPECT_EQ(sink.calls, expected);
  EXPECT_TRUE(translator.getHeldKeys().empty());
  EXPECT_FALSE(translator.isTouchDown());
  EXPECT_FALSE(translator.hasFocus());
  EXPECT_EQ(ax::AppState::getInstance().getState(), ax::AppState::State::Active) << "the frames go on";
  // The button's release after focus came back ends nothing: the touch is gone already.
  push({windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), buttonEvent(false, SDL_BUTTON_LEFT, 40, 30)});
  // Still the Began and Cancelled from before; a second end for the same touch would make it
  // three.
  EXPECT_EQ(view->touches.size(), 2u);
  EXPECT_TRUE(translator.hasFocus());
  EXPECT_EQ(ax::AppState::getInstance().getState(), ax::AppState::State::Active);
}

// Only minimising stops a desktop program: another window taking the focus leaves it active.
TEST_F(InputTranslatorTest, WindowEventsMoveTheApplicationState) {
  struct Case {
    SDL_WindowEventID event;
    ax::AppState::State state;
  };
  // The rows run in order on one translator, and each starts from the state the row before left.
  // Losing focus while minimised therefore stays Background, and RESTORED is what brings Active
  // back.
  const Case cases[] = {
      {SDL_WINDOWEVENT_FOCUS_LOST, ax::AppState::State::Active},
      {SDL_WINDOWEVENT_MINIMIZED, ax::AppState::State::Background},
      {SDL_WINDOWEVENT_FOCUS_LOST, ax::AppState::State::Background},
      {SDL_WINDOWEVENT_RESTORED, ax::AppState::State::Active},
      {SDL_WINDOWEVENT_FOCUS_LOST, ax::AppState::State::Active},
      {SDL_WINDOWEVENT_FOCUS_GAINED, ax::AppState::State::Active},
      {SDL_WINDOWEVENT_EXPOSED, ax::AppState::State::Active},
  };
  for (const Case& c : cases) {
    push({windowEvent(c.event)});
    EXPECT_EQ(ax::AppState::getInstance().getState(), c.state) << static_cast<int>(c.event);
  }
}

TEST_F(InputTranslatorTest, ResizeAndCloseReachTheSinkAndCloseOnce) {
  // The second size has a width of 0 and must not reach the sink.
  push({windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600), windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 0, 600),
        windowEvent(SDL_WINDOWEVENT_CLOSE)});
  EXPECT_TRUE(translator.isCloseRequested());
  // SDL posts SDL_QUIT by itself once the last window closes, so closing one window can bring both
  // events; the sink must hear "close" once.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push({quit});
  const std::vector<std::string> expected{"resized 800x600", "close"};
  EXPECT_EQ(sink.calls, expected);
}

TEST_F(InputTranslatorTest, WithoutASinkTheTouchStillReachesTheView) {
  SDL_Event down = buttonEvent(true, SDL_BUTTON_LEFT, 7, 8);
  // Calls translate directly, past SDL's queue, because push passes a sink along.
  translator.translate(down, nullptr);
  SDL_Event key = keyEvent(true, SDLK_a);
  translator.translate(key, nullptr);
  ASSERT_EQ(view->touches.size(), 1u);
  EXPECT_EQ(view->touches[0].phase, ax::TouchPhase::Began);
  // Held keys are tracked even when there is no sink to tell; 124 is the code SDLK_a also gave in
  // the focus test.
  EXPECT_EQ(translator.getHeldKeys(), std::vector<int32_t>{124});
}

}  // namespace input_translator_test
