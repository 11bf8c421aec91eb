/*
 * Checks the listener classes on their own, without a dispatcher: their initial state, when they
 * count as usable, how they route an event to a callback, and what a clone takes over. Routing is
 * tested by calling the function from getOnEvent() with an event built on the stack, as a
 * dispatcher would. Listeners come from create() and are left to the autorelease pool, which is
 * drained after each test.
 */
#include "ActionProbe.h"

#include "base/EventCustom.h"
#include "base/EventKeyboard.h"
#include "base/EventListenerCustom.h"
#include "base/EventListenerKeyboard.h"
#include "base/EventListenerMouse.h"
#include "base/EventListenerTouchAllAtOnce.h"
#include "base/EventListenerTouchOneByOne.h"
#include "base/EventMouse.h"
#include "base/Touch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class EventListenerTest : public ::testing::Test {
protected:
    void TearDown() override { ax::test::drainPool(); }
};

TEST_F(EventListenerTest, NewListenersAreUnregisteredEnabledAndUnpaused)
{
    // The three arrays are read in parallel, so an entry added to one needs its partner at the
    // same index in the other two.
    ax::EventListener* listeners[] = {
        ax::EventListenerCustom::create("x", [](ax::EventCustom*) {}),
        ax::EventListenerKeyboard::create(),
        ax::EventListenerMouse::create(),
        ax::EventListenerTouchOneByOne::create(),
        ax::EventListenerTouchAllAtOnce::create(),
    };
    // The two touch listeners have separate ids, and a custom listener uses the event name it was
    // created with.
    const char* ids[] = {"x", "__ax_keyboard", "__ax_mouse", "__ax_touch_one_by_one", "__ax_touch_all_at_once"};
    const ax::EventListener::Type types[] = {ax::EventListener::Type::CUSTOM, ax::EventListener::Type::KEYBOARD,
                                             ax::EventListener::Type::MOUSE, ax::EventListener::Type::TOUCH_ONE_BY_ONE,
                                             ax::EventListener::Type::TOUCH_ALL_AT_ONCE};
    for (size_t i = 0; i < std::size(listeners); ++i) {
        // A fatal check, because the lines below dereference the pointer.
        ASSERT_NE(listeners[i], nullptr);
        EXPECT_EQ(listeners[i]->getListenerID(), ids[i]);
        EXPECT_EQ(listeners[i]->getType(), types[i]);
        EXPECT_FALSE(listeners[i]->isRegistered());
        EXPECT_TRUE(listeners[i]->isEnabled());
        EXPECT_FALSE(listeners[i]->isPaused());
        EXPECT_EQ(listeners[i]->getAssociatedNode(), nullptr);
    }
    // Pins the numeric values, so inserting an enumerator ahead of these fails here.
    EXPECT_EQ(static_cast<int>(ax::EventListener::Type::CUSTOM), 8);
    EXPECT_EQ(static_cast<int>(ax::EventListener::Type::MOUSE), 4);
}

// Each kind has its own condition: custom needs its callback, keyboard is content with a release
// callback alone, mouse needs nothing, and one-by-one touch needs onTouchBegan whatever else is
// set.
TEST_F(EventListenerTest, Availability)
{
    auto* custom = ax::EventListenerCustom::create("x", nullptr);
    EXPECT_FALSE(custom->checkAvailable());
    // Availability follows the callback's present value, so a listener created empty becomes
    // usable once this is assigned.
    custom->onCustomEvent = [](ax::EventCustom*) {};
    EXPECT_TRUE(custom->checkAvailable());

    auto* keyboard = ax::EventListenerKeyboard::create();
    EXPECT_FALSE(keyboard->checkAvailable());
    keyboard->onKeyReleased = [](ax::EventKeyboard::KeyCode, ax::Event*) {};
    EXPECT_TRUE(keyboard->checkAvailable());

    EXPECT_TRUE(ax::EventListenerMouse::create()->checkAvailable());

    auto* touch = ax::EventListenerTouchOneByOne::create();
    touch->onTouchMoved = [](ax::Touch*, ax::Event*) {};
    EXPECT_FALSE(touch->checkAvailable());
    touch->onTouchBegan = [](ax::Touch*, ax::Event*) { return true; };
    EXPECT_TRUE(touch->checkAvailable());
}

TEST_F(EventListenerTest, KeyboardRoutesPressAndRelease)
{
    auto* listener = ax::EventListenerKeyboard::create();
    std::vector<int> released;
    listener->onKeyReleased = [&](ax::EventKeyboard::KeyCode code, ax::Event*) { released.push_back(static_cast<int>(code)); };
    // The second argument tells a press (true) from a release (false), and it alone decides which
    // of the two callbacks is chosen.
    ax::EventKeyboard press(ax::EventKeyboard::KeyCode::KEY_ESCAPE, true);
    listener->getOnEvent()(&press);  // no onKeyPressed: nothing happens
    EXPECT_TRUE(released.empty());
    ax::EventKeyboard release(ax::EventKeyboard::KeyCode::KEY_ESCAPE, false);
    listener->getOnEvent()(&release);
    EXPECT_EQ(released, std::vector<int>{6});
    // These numbers are fixed values of the enum. They do not follow character codes, and the
    // capital letters have codes of their own.
    EXPECT_EQ(static_cast<int>(ax::EventKeyboard::KeyCode::KEY_A), 124);
    EXPECT_EQ(static_cast<int>(ax::EventKeyboard::KeyCode::KEY_CAPITAL_Z), 118);
    EXPECT_EQ(static_cast<int>(ax::EventKeyboard::KeyCode::KEY_F1), 47);
    EXPECT_EQ(static_cast<int>(ax::EventKeyboard::KeyCode::KEY_0), 76);
}

// In the loop only MOUSE_DOWN finds a callback. MOUSE_NONE has none to go to, and up and move are
// not assigned yet, so they must pass without calling an empty function.
TEST_F(EventListenerTest, MouseRoutesByEventTypeAndReadsCurrentCallbacks)
{
    auto* listener = ax::EventListenerMouse::create();
    std::vector<std::string> calls;
    listener->onMouseDown = [&](ax::EventMouse*) { calls.push_back("down"); };
    // std::to_string prints a float with six decimals, which is why 2.0 is expected as "scroll
    // 2.000000".
    listener->onMouseScroll = [&](ax::EventMouse* e) { calls.push_back("scroll " + std::to_string(e->getScrollY())); };
    for (auto type : {ax::EventMouse::MouseEventType::MOUSE_NONE, ax::EventMouse::MouseEventType::MOUSE_DOWN,
                      ax::EventMouse::MouseEventType::MOUSE_UP, ax::EventMouse::MouseEventType::MOUSE_MOVE}) {
        ax::EventMouse event(type);
        listener->getOnEvent()(&event);
    }
    ax::EventMouse scroll(ax::EventMouse::MouseEventType::MOUSE_SCROLL);
    scroll.setScrollData(0.0f, 2.0f);
    listener->getOnEvent()(&scroll);
    // Callbacks assigned after creation are seen by the routing callback.
    listener->onMouseUp = [&](ax::EventMouse*) { calls.push_back("up"); };
    ax::EventMouse up(ax::EventMouse::MouseEventType::MOUSE_UP);
    listener->getOnEvent()(&up);
    const std::vector<std::string> expected = {"down", "scroll 2.000000", "up"};
    EXPECT_EQ(calls, expected);
}

TEST_F(EventListenerTest, ClonesCopyCallbacks)
{
    int customCalls = 0;
    // The counter is captured by reference, so the clone's copy of the callback raises the same
    // variable and the test can see that it ran.
    auto* custom = ax::EventListenerCustom::create("name", [&](ax::EventCustom*) { ++customCalls; });
    ax::EventListenerCustom* customCopy = custom->clone();
    ASSERT_NE(customCopy, nullptr);
    EXPECT_EQ(customCopy->getListenerID(), "name");
    ax::EventCustom event("name");
    customCopy->getOnEvent()(&event);
    EXPECT_EQ(customCalls, 1);

    auto* touch = ax::EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [](ax::Touch*, ax::Event*) { return true; };
    touch->setSwallowTouches(true);
    // Set by hand to show that registration belongs to one object: the clone copies callbacks and
    // the swallow flag but starts unregistered.
    touch->setRegistered(true);
    ax::EventListenerTouchOneByOne* touchCopy = touch->clone();
    ASSERT_NE(touchCopy, nullptr);
    EXPECT_TRUE(touchCopy->isSwallowTouches());
    EXPECT_TRUE(touchCopy->checkAvailable());
    EXPECT_FALSE(touchCopy->isRegistered());
    // Nothing has been claimed, so this compares two empty lists.
    EXPECT_EQ(touchCopy->getClaimedTouches(), touch->getClaimedTouches());

    auto* keyboard = ax::EventListenerKeyboard::create();
    keyboard->onKeyPressed = [](ax::EventKeyboard::KeyCode, ax::Event*) {};
    EXPECT_TRUE(keyboard->clone()->checkAvailable());
    auto* mouse = ax::EventListenerMouse::create();
    mouse->onMouseMove = [](ax::EventMouse*) {};
    // The conversion to bool asks whether the copied std::function holds a target, without calling
    // it.
    EXPECT_TRUE(static_cast<bool>(mouse->clone()->onMouseMove));
}

}  // namespace
