// The desktop window's input as the engine sees it: SDL events pushed onto SDL's queue, read by
// the window's translator and posted by ax::DesktopInput to a launched view's event dispatcher
// and input method (events only: no video driver needed).
#include "platform/DesktopInput.h"

#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "base/EventCustom.h"
#include "base/EventDispatcher.h"
#include "base/EventKeyboard.h"
#include "base/EventListenerCustom.h"
#include "base/EventListenerKeyboard.h"
#include "base/EventListenerMouse.h"
#include "base/EventListenerTouchOneByOne.h"
#include "base/EventMouse.h"
#include "base/Touch.h"
#include "platform/IMEDelegate.h"
#include "platform/IMEDispatcher.h"
#include "platform/linux/appstate/AppState.h"
#include "platform/linux/window/InputTranslator.h"
#include "platform/linux/window/KeyTable.h"

namespace desktop_input_test {

using KeyCode = ax::EventKeyboard::KeyCode;

// A text field as the input method sees it.
class TypingProbe : public ax::IMEDelegate {
public:
  // Insertions and deletions in one list, so their order can be checked too.
  std::vector<std::string> calls;
  bool canAttachWithIME() override { return true; }
  bool canDetachWithIME() override { return true; }
  // Builds the string from the length given, so the text needn't end in a null character.
  void insertText(const char* text, size_t length) override { calls.push_back("insert " + std::string(text, length)); }
  void deleteBackward() override { calls.push_back("delete"); }
};

// Coordinates are window points, as SDL reports them, not pixels or design units.
SDL_Event sdlButton(bool down, uint8_t button, int x, int y) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = button;
  event.button.x = x;
  event.button.y = y;
  return event;
}

// Only the key symbol is filled in and the modifier field stays 0, so a test expresses a held Ctrl
// by pushing its key press first.
SDL_Event sdlKey(bool down, SDL_Keycode key) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.keysym.sym = key;
  return event;
}

SDL_Event sdlText(const char* text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // The text is an array of fixed size inside the event; the copy is cut to fit and ends in a null
  // character.
  SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
  return event;
}

// The touch, mouse, key and character listeners write to the one list, so a test checks the order
// between the kinds of event as well as their content.
class DesktopInputTest : public ViewFixture {
protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // The window's view: 1024 x 768 points at scale 2, a 512 x 384 design area (4 pixels a unit).
    launch(ax::ResolutionPolicy::CONTAIN, 512, 384);
    // DesktopInput is a singleton that outlives the test, so TearDown has to take the view away
    // again.
    ax::DesktopInput::getInstance().attachView(view);
    ax::EventDispatcher* dispatcher = ax::Director::getInstance()->getEventDispatcher();

    auto* touches = ax::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](ax::Touch* touch, ax::Event*) {
      seen.push_back("touch " + std::to_string(touch->getId()) + " began " + at(touch->getLocationInView()));
      // Returning true claims the touch; otherwise the moved, ended and cancelled callbacks
      // wouldn't be called for it.
      return true;
    };
    touches->onTouchMoved = [this](ax::Touch* touch, ax::Event*) { seen.push_back("touch moved " + at(touch->getLocationInView())); };
    touches->onTouchEnded = [this](ax::Touch* touch, ax::Event*) { seen.push_back("touch ended " + at(touch->getLocationInView())); };
    touches->onTouchCancelled = [this](ax::Touch*, ax::Event*) { seen.push_back("touch cancelled"); };
    dispatcher->addEventListenerWithFixedPriority(touches, 1);

    auto* mouse = ax::EventListenerMouse::create();
    // Makes a listener that writes the event's name, button, design point and both scroll amounts,
    // as in "mouse down 0 (50, 25) 0.000000 0.000000".
    const auto record = [this](const char* what) {
      return [this, what](ax::EventMouse* event) {
        seen.push_back(std::string("mouse ") + what + " " + std::to_string(event->getMouseButton()) + " " +
                       at(event->getLocationInView()) + " " + std::to_string(event->getScrollX()) + " " +
                       std::to_string(event->getScrollY()));
      };
    };
    mouse->onMouseDown = record("down");
    mouse->onMouseUp = record("up");
    mouse->onMouseMove = record("move");
    mouse->onMouseScroll = record("scroll");
    dispatcher->addEventListenerWithFixedPriority(mouse, 1);

    auto* keys = ax::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](KeyCode code, ax::Event*) { seen.push_back("key " + std::to_string(static_cast<int>(code)) + " down"); };
    keys->onKeyReleased = [this](KeyCode code, ax::Event*) { seen.push_back("key " + std::to_string(static_cast<int>(code)) + " up"); };
    dispatcher->addEventListenerWithFixedPriority(keys, 1);

    auto* text = ax::EventListenerCustom::create(ax::DesktopInput::kTextKeyEvent, [this](ax::EventCustom* event) {
      // The user data points to a single UTF-16 unit, which is read at once and not kept.
      seen.push_back("character " + std::to_string(*static_cast<const char16_t*>(event->getUserData())));
    });
    dispatcher->addEventListenerWithFixedPriority(text, 1);
  }
  void TearDown() override {
    // Detached before the base fixture takes down the view, so the singleton isn't left pointing
    // at it.
    ax::DesktopInput::getInstance().attachView(nullptr);
    ViewFixture::TearDown();
    // The application state as it was: inactive until a test activates it.
    ax::AppState& state = ax::AppState::getInstance();
    // A test that changed the state is brought back by way of active, and resigned from there if
    // it began inactive.
    if (state.getState() != startState) {
      state.becomeActive();
      if (startState == ax::AppState::State::Inactive) {
        state.resignActive();
      }
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    SDL_Quit();
  }
  // The cast cuts off fractions, so 49.99 would read as 49; the points used in the tests come out
  // whole.
  static std::string at(const ax::Vec2& point) {
    return "(" + std::to_string(static_cast<int>(point.x)) + ", " + std::to_string(static_cast<int>(point.y)) + ")";
  }
  // Queues the whole batch before draining it once, so the translator meets the events together
  // and in order, as with a key press followed by its text.
  void push(std::initializer_list<SDL_Event> events) {
    // Copied because SDL_PushEvent takes a pointer to a non-const event, and elements of an
    // initializer list are const.
    for (SDL_Event event : events) {
      // SDL returns 1 for a queued event, 0 for a filtered one and a negative number on failure,
      // so only 1 will do.
      ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    translator.drain(&ax::DesktopInput::getInstance());
  }

  // Lives as long as the test, so a key or touch held in one push is still held in the next.
  ax::InputTranslator translator;
  std::vector<std::string> seen;
  // Initialised when the fixture is constructed, which is before SetUp launches the view, so it
  // holds the state from before the test.
  ax::AppState::State startState = ax::AppState::getInstance().getState();
};

TEST_F(DesktopInputTest, AClickIsOneTouchBeganAndEndedAtItsDesignPoint) {
  // (100, 50) points are (200, 100) pixels, which are (50, 25) in the design area.
  push({sdlButton(true, SDL_BUTTON_LEFT, 100, 50), sdlButton(false, SDL_BUTTON_LEFT, 100, 50)});
  // On press and on release the touch is delivered before the mouse event.
  const std::vector<std::string> expected{"touch 0 began (50, 25)", "mouse down 0 (50, 25) 0.000000 0.000000",
                                          "touch ended (50, 25)", "mouse up 0 (50, 25) 0.000000 0.000000"};
  EXPECT_EQ(seen, expected);
}

// The engine's numbers differ from SDL's: right is 1 and middle 2, and -1 stands for no button. No
// touch may appear in the list.
TEST_F(DesktopInputTest, RightAndMiddleButtonsAndTheWheelAreMouseEventsOnly) {
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 400;
  motion.motion.y = 300;
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  // Only the precise value is set and the whole-number field stays 0. The sign turns over on the
  // way, so -1.5 is expected as 1.5.
  wheel.wheel.preciseY = -1.5f;
  // The wheel event carries no position, so it is reported at the last one seen: 400 * 2 / 4 = 200
  // and 300 * 2 / 4 = 150.
  push({motion, sdlButton(true, SDL_BUTTON_RIGHT, 400, 300), sdlButton(true, SDL_BUTTON_MIDDLE, 400, 300), wheel});
  const std::vector<std::string> expected{
      "mouse move -1 (200, 150) 0.000000 0.000000", "mouse down 1 (200, 150) 0.000000 0.000000",
      "mouse down 2 (200, 150) 0.000000 0.000000", "mouse scroll -1 (200, 150) 0.000000 1.500000"};
  EXPECT_EQ(seen, expected);
  // The engine's own coordinates, y upwards, through the director.
  ax::EventMouse probe(ax::EventMouse::MouseEventType::MOUSE_MOVE);
  probe.setCursorPosition(200, 150);
  EXPECT_FLOAT_EQ(probe.getLocation().y, 384 - 150);
}

TEST_F(DesktopInputTest, CtrlThenYReachesTheKeyListenerAsTheShortcutOfCtrlY) {
  push({sdlKey(true, SDLK_LCTRL), sdlKey(true, SDLK_y), sdlKey(false, SDLK_y), sdlKey(false, SDLK_LCTRL)});
  // Ctrl arrives as a key of its own (14) and y keeps its plain code (148); the two are not merged
  // here.
  const std::vector<std::string> expected{"key 14 down", "key 148 down", "key 148 up", "key 14 up"};
  EXPECT_EQ(seen, expected);
  // The key handler adds 0x1000 for a held "ctrl": the shortcut "ctrl + y".
  EXPECT_EQ(0x1000 + 148, 4244);
}

TEST_F(DesktopInputTest, TypedTextGoesOnceToTheAttachedDelegateOrElseAsCharacters) {
  TypingProbe field;
  ASSERT_TRUE(field.attachWithIME());
  // The bytes C3 A9 are one letter, U+00E9, in UTF-8, and must reach the field as a single
  // insertion. SDL sends no text for Return and Tab here, so their characters come from the key
  // presses.
  push({sdlKey(true, SDLK_e), sdlText("\xC3\xA9"), sdlKey(false, SDLK_e), sdlKey(true, SDLK_BACKSPACE),
        sdlKey(true, SDLK_RETURN), sdlKey(true, SDLK_TAB), sdlKey(true, SDLK_ESCAPE)});
  EXPECT_EQ(field.calls, (std::vector<std::string>{"insert \xC3\xA9", "delete", "insert \n", "insert \t"}));
  // What the field typed is no key press; releases and keys that type nothing still are.
  EXPECT_EQ(seen, (std::vector<std::string>{"key 128 up", "key 6 down"}));

  // The same kind of input now goes to the listeners: the press of e, swallowed before, is
  // reported as 128.
  ASSERT_TRUE(field.detachWithIME());
  field.calls.clear();
  seen.clear();
  // The four-byte character is U+1F600, which UTF-16 splits into D83D and DE00, or 55357 and
  // 56832.
  push({sdlKey(true, SDLK_e), sdlText("\xC3\xA9"), sdlText("a\xF0\x9F\x98\x80"), sdlKey(true, SDLK_BACKSPACE)});
  EXPECT_TRUE(field.calls.empty());
  // One 16-bit character each; outside the first plane, two.
  EXPECT_EQ(seen, (std::vector<std::string>{"key 128 down", "character 233", "character 97", "character 55357",
                                            "character 56832", "key 7 down"}));
}

TEST_F(DesktopInputTest, WithCtrlHeldAnAttachedDelegateLeavesTheKeyToTheBindings) {
  TypingProbe field;
  ASSERT_TRUE(field.attachWithIME());
  // Backspace would delete in the field if Ctrl weren't down; here it comes out as key 7 and the
  // field sees nothing.
  push({sdlKey(true, SDLK_LCTRL), sdlKey(true, SDLK_BACKSPACE), sdlKey(true, SDLK_y)});
  EXPECT_TRUE(field.calls.empty());
  EXPECT_EQ(seen, (std::vector<std::string>{"key 14 down", "key 7 down", "key 148 down"}));
  // The field is a local object, so it is detached before it goes out of scope.
  field.detachWithIME();
}

// No releases are pushed, so the translator must make up for them itself. The touch is cancelled
// and not ended, so the listener won't take it for a finished click, and no mouse up is reported.
TEST_F(DesktopInputTest, FocusLostCancelsTheTouchAndReleasesTheKeys) {
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  push({sdlKey(true, SDLK_LSHIFT), sdlButton(true, SDL_BUTTON_LEFT, 100, 50), focus});
  const std::vector<std::string> expected{"key 12 down", "touch 0 began (50, 25)", "mouse down 0 (50, 25) 0.000000 0.000000",
                                          "touch cancelled", "key 12 up"};
  EXPECT_EQ(seen, expected);
}

// A resize leaves no bars: the design's limiting axis keeps its size and the other grows to the
// window's shape, whichever way the window changed, and a later resize starts from the design asked
// for, not from the one widened before.
TEST_F(DesktopInputTest, AResizeFillsTheWindowWithTheDesignWidenedToItsShape) {
  struct Case {
    int width, height;  // points; the frame has twice as many pixels
    float designWidth, designHeight;
    float scale;  // pixels a design unit
  };
  // The scale is the smaller ratio of pixels to design units. 800 x 400 points are 1600 x 800
  // pixels, with ratios 1600 / 512 = 3.125 and 800 / 384 = 2.083, so the height stays 384 and the
  // width becomes 1600 / 2.083 = 768.
  const Case cases[] = {
      {800, 400, 768.0f, 384.0f, 800.0f / 384.0f},   // wider than 4:3: the height is kept
      {400, 600, 512.0f, 768.0f, 800.0f / 512.0f},   // taller: the width is kept
      {1024, 768, 512.0f, 384.0f, 4.0f},             // the design's own shape again
  };
  // The cases share one view, so the order matters. Had the second started from the first one's
  // 768 x 384, it would give 768 x 1152 and not 512 x 768.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resize.window.data1 = c.width;
    resize.window.data2 = c.height;
    push({resize});
    EXPECT_EQ(view->getFrameSize().width, 2.0f * c.width);
    EXPECT_EQ(view->getFrameSize().height, 2.0f * c.height);
    // The native drawable has to follow along with the view's frame, or the two would disagree
    // about the size in pixels.
    EXPECT_EQ(native->getDrawable().getWidth(), 2 * c.width);
    EXPECT_FLOAT_EQ(view->getDesignResolutionSize().width, c.designWidth);
    EXPECT_FLOAT_EQ(view->getDesignResolutionSize().height, c.designHeight);
    EXPECT_FLOAT_EQ(view->getScaleX(), c.scale);
    EXPECT_FLOAT_EQ(view->getScaleY(), c.scale);
    const ax::Rect& viewport = view->getViewPortRect();
    // Rounding to whole pixels may shift the edge a little, hence a tolerance where the scale is
    // compared more closely.
    EXPECT_NEAR(viewport.origin.x, 0.0f, 1.0f) << "no bars at the sides";
    EXPECT_NEAR(viewport.origin.y, 0.0f, 1.0f) << "no bars above and below";
    EXPECT_NEAR(viewport.size.width, 2.0f * c.width, 2.0f);
    EXPECT_NEAR(viewport.size.height, 2.0f * c.height, 2.0f);
  }
  // A click at the window's right edge lands at the design's right edge.
  seen.clear();
  // The last case left the window at 1024 x 768 points and 4 pixels a unit, so the point is 1024 *
  // 2 / 4 = 512 and 384 * 2 / 4 = 192.
  push({sdlButton(true, SDL_BUTTON_LEFT, 1024, 384), sdlButton(false, SDL_BUTTON_LEFT, 1024, 384)});
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0], "touch 0 began (512, 192)");
  // The release must clear the held touch, or a later loss of focus would have one to cancel.
  EXPECT_FALSE(translator.isTouchDown());
}

// The key table's numbers are the engine's key codes.
TEST(DesktopKeyTableTest, SdlKeysGiveTheEngineKeyCodes) {
  struct Case {
    SDL_Keycode sdl;
    KeyCode engine;
  };
  // Several SDL keys may share one engine code: both shifts give KEY_SHIFT and the keypad's Enter
  // gives KEY_ENTER. 0xA7 is the section sign, which SDL identifies by its character and which
  // maps to KEY_GRAVE. F13 and the unknown key give KEY_NONE.
  const Case cases[] = {
      {SDLK_ESCAPE, KeyCode::KEY_ESCAPE},       {SDLK_BACKSPACE, KeyCode::KEY_BACKSPACE},
      {SDLK_RETURN, KeyCode::KEY_ENTER},        {SDLK_KP_ENTER, KeyCode::KEY_ENTER},
      {SDLK_LSHIFT, KeyCode::KEY_SHIFT},        {SDLK_RSHIFT, KeyCode::KEY_SHIFT},
      {SDLK_RCTRL, KeyCode::KEY_CTRL},          {SDLK_LGUI, KeyCode::KEY_HYPER},
      {SDLK_PAGEDOWN, KeyCode::KEY_PG_DOWN},    {SDLK_UP, KeyCode::KEY_UP_ARROW},
      {SDLK_KP_PLUS, KeyCode::KEY_KP_PLUS},     {SDLK_KP_5, KeyCode::KEY_KP_FIVE},
      {SDLK_KP_PERIOD, KeyCode::KEY_KP_DELETE}, {SDLK_F1, KeyCode::KEY_F1},
      {SDLK_F12, KeyCode::KEY_F12},             {SDLK_SPACE, KeyCode::KEY_SPACE},
      {SDLK_0, KeyCode::KEY_0},                 {SDLK_9, KeyCode::KEY_9},
      {SDLK_a, KeyCode::KEY_A},                 {SDLK_z, KeyCode::KEY_Z},
      {SDLK_MINUS, KeyCode::KEY_MINUS},         {SDLK_BACKQUOTE, KeyCode::KEY_GRAVE},
      {SDLK_BACKSLASH, KeyCode::KEY_BACK_SLASH}, {SDLK_AC_SEARCH, KeyCode::KEY_SEARCH},
      {0xA7, KeyCode::KEY_GRAVE},               {SDLK_F13, KeyCode::KEY_NONE},
      {SDLK_UNKNOWN, KeyCode::KEY_NONE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ax::engineKeyCodeForSdlKey(c.sdl), static_cast<int32_t>(c.engine)) << c.sdl;
  }
}

}  // namespace desktop_input_test
