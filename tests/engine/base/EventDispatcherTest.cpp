/*
 * Builds a dispatcher on its own, without a director or scene, and checks registration,
 * priorities, removal and touch claiming. Helpers register listeners that write labels into a
 * shared list, and the tests dispatch events and compare that list with the expected calls.
 * Lifetimes are checked through the use count of a shared pointer captured by a callback. Those
 * tests drain the autorelease pool before they dispatch or remove, since the pool's own reference
 * would otherwise keep the listener alive.
 */
#include "ActionProbe.h"

#include "base/EventCustom.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerCustom.h"
#include "base/EventListenerTouchAllAtOnce.h"
#include "base/EventListenerTouchOneByOne.h"
#include "base/EventTouch.h"
#include "base/Touch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Registry and dispatch with fixed-priority listeners; the scene-graph order and the camera
// walk are covered in EventDispatcherSceneTest.cpp.

namespace {

class EventDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixture owns one reference to the dispatcher. It is enabled by hand here, as a
        // disabled one drops events.
        dispatcher = new ax::EventDispatcher();
        dispatcher->setEnabled(true);
        for (int i = 0; i < 3; ++i) {
            touches[i] = new ax::Touch();
            // Ids equal the array index, so "B moved 1" in a record refers to touches[1].
            touches[i]->setTouchInfo(i, 10.0f * i, 0.0f);
        }
    }
    // The pool is drained at the end so that listeners created by a test do not outlive it; their
    // callbacks hold a pointer to the fixture.
    void TearDown() override
    {
        dispatcher->release();
        for (ax::Touch* touch : touches) {
            touch->release();
        }
        ax::test::drainPool();
    }

    // A custom listener that records its label when called.
    ax::EventListenerCustom* addCustom(const std::string& name, const std::string& label, int priority)
    {
        auto* listener = ax::EventListenerCustom::create(name, [this, label](ax::EventCustom*) { calls.push_back(label); });
        dispatcher->addEventListenerWithFixedPriority(listener, priority);
        return listener;
    }

    // A one-by-one touch listener that claims the touches whose id is in `claims` and records
    // every callback as "<label> <phase> <touch id>".
    ax::EventListenerTouchOneByOne* addOneByOne(const std::string& label, int priority, std::vector<int> claims,
                                                bool swallow)
    {
        auto* listener = ax::EventListenerTouchOneByOne::create();
        // The call is recorded before the claim is decided, so a touch that was offered and
        // refused shows up too. `claims` is captured by value because the callback is used long
        // after the argument is gone.
        listener->onTouchBegan = [this, label, claims](ax::Touch* touch, ax::Event*) {
            calls.push_back(label + " began " + std::to_string(touch->getId()));
            return std::find(claims.begin(), claims.end(), touch->getId()) != claims.end();
        };
        listener->onTouchMoved = [this, label](ax::Touch* touch, ax::Event*) {
            calls.push_back(label + " moved " + std::to_string(touch->getId()));
        };
        listener->onTouchEnded = [this, label](ax::Touch* touch, ax::Event*) {
            calls.push_back(label + " ended " + std::to_string(touch->getId()));
        };
        // Swallowing concerns only touches that this listener claims; refused ones still go on to
        // later listeners.
        listener->setSwallowTouches(swallow);
        dispatcher->addEventListenerWithFixedPriority(listener, priority);
        return listener;
    }

    // Writes one line for each call with the ids of the whole list, such as "all moved 1 2". This
    // shows which touches were left over after the one-by-one listeners had their turn.
    ax::EventListenerTouchAllAtOnce* addAllAtOnce(const std::string& label, int priority)
    {
        auto* listener = ax::EventListenerTouchAllAtOnce::create();
        // A factory: each use returns a callback bound to one phase name. Keeping the bare pointer
        // works because the names passed are string literals, which live as long as the program.
        auto record = [this, label](const char* phase) {
            return [this, label, phase](const std::vector<ax::Touch*>& list, ax::Event*) {
                std::string line = label + " " + phase;
                for (ax::Touch* touch : list) {
                    line += " " + std::to_string(touch->getId());
                }
                calls.push_back(line);
            };
        };
        listener->onTouchesBegan = record("began");
        listener->onTouchesMoved = record("moved");
        listener->onTouchesEnded = record("ended");
        dispatcher->addEventListenerWithFixedPriority(listener, priority);
        return listener;
    }

    // The event lives on the stack, so the dispatch must be done with it by the time this returns.
    // Touches are offered in the order of `list`.
    void touch(ax::EventTouch::EventCode code, std::vector<ax::Touch*> list)
    {
        ax::EventTouch event;
        event.setEventCode(code);
        event.setTouches(list);
        dispatcher->dispatchEvent(&event);
    }

    // Must point to a live dispatcher when TearDown() runs; a test that releases it early has to
    // put a new one in its place.
    ax::EventDispatcher* dispatcher = nullptr;
    ax::Touch* touches[3] = {};
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;
using Code = ax::EventTouch::EventCode;

// An event of any kind, for asking the dispatcher which listener id it goes to.
class EventOfType : public ax::Event {
public:
    // Makes the base constructor reachable for any type value, including one cast from a plain
    // number.
    explicit EventOfType(Type type) : ax::Event(type) {}
};

TEST(EventDispatcherListenerIds, EachEventKindMapsToItsListenerId)
{
    using Type = ax::Event::Type;
    const struct {
        Type type;
        std::string_view id;
    } cases[] = {
        {Type::KEYBOARD, "__ax_keyboard"},     {Type::ACCELERATION, "__ax_acceleration"},
        {Type::MOUSE, "__ax_mouse"},           {Type::FOCUS, "__ax_focus_event"},
        {Type::GAME_CONTROLLER, "__ax_controller"}, {Type::TOUCH, ""},
        {static_cast<Type>(42), ""},
    };
    for (const auto& c : cases) {
        EventOfType event(c.type);
        EXPECT_EQ(ax::EventDispatcher::getListenerIDForEvent(&event), c.id) << static_cast<int>(c.type);
    }
    // A custom event has no fixed id: it is routed by its own name, which is why listeners
    // register under that name.
    ax::EventCustom custom("game_event");
    EXPECT_EQ(ax::EventDispatcher::getListenerIDForEvent(&custom), "game_event");
}

// Registered as -5, 3, -1, 1, 1 and called in ascending order. The two listeners at priority 1
// keep the order in which they were added, so the sort must be stable.
TEST_F(EventDispatcherTest, FixedPrioritiesLowestFirstThenRegistrationOrder)
{
    addCustom("e", "-5", -5);
    addCustom("e", "3", 3);
    addCustom("e", "-1", -1);
    addCustom("e", "1", 1);
    addCustom("e", "1 again", 1);
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(calls, (Calls{"-5", "-1", "1", "1 again", "3"}));
}

// The stopper at -1 runs before "later" at 1, so stopping there also cuts off listeners on the
// positive side.
TEST_F(EventDispatcherTest, StoppingAtANegativePriorityStopsEveryoneAfter)
{
    auto* first = ax::EventListenerCustom::create("e", [this](ax::EventCustom* event) {
        calls.push_back("stopper");
        event->stopPropagation();
    });
    dispatcher->addEventListenerWithFixedPriority(first, -1);
    addCustom("e", "later", 1);
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(calls, Calls{"stopper"});
}

TEST_F(EventDispatcherTest, UserDataNameAndCurrentTargetReachTheListener)
{
    int payload = 42;
    void* seen = nullptr;
    // Starts as a non-null dummy that is never dereferenced, so finding null afterwards proves
    // that the callback ran and stored it. Null is expected because this listener is not tied to a
    // node.
    ax::Node* target = reinterpret_cast<ax::Node*>(0x1);
    dispatcher->addCustomEventListener("director_before_update", [&](ax::EventCustom* event) {
        seen = event->getUserData();
        target = event->getCurrentTarget();
        EXPECT_EQ(event->getEventName(), "director_before_update");
    });
    dispatcher->dispatchCustomEvent("director_before_update", &payload);
    EXPECT_EQ(seen, &payload);
    EXPECT_EQ(target, nullptr);
}

TEST_F(EventDispatcherTest, DisabledDispatcherAndUnavailableListenersCallNobody)
{
    // This listener stays registered while the dispatcher is off. Disabling drops the event but
    // not the registration, so "a" is called once the dispatcher is on again.
    addCustom("e", "a", 1);
    dispatcher->setEnabled(false);
    dispatcher->dispatchCustomEvent("e");
    EXPECT_TRUE(calls.empty());
    dispatcher->setEnabled(true);

    // A listener that lacks its required callback is refused at registration, with no error
    // raised; isRegistered() is how a caller can tell.
    auto* empty = ax::EventListenerCustom::create("e", nullptr);
    dispatcher->addEventListenerWithFixedPriority(empty, 1);
    EXPECT_FALSE(empty->isRegistered());
    // For one-by-one touches the required callback is onTouchBegan, since a touch is claimed
    // there. An onTouchEnded alone is not enough.
    auto* noBegan = ax::EventListenerTouchOneByOne::create();
    noBegan->onTouchEnded = [](ax::Touch*, ax::Event*) {};
    dispatcher->addEventListenerWithFixedPriority(noBegan, 1);
    EXPECT_FALSE(noBegan->isRegistered());

    dispatcher->dispatchCustomEvent("unknown");
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(calls, Calls{"a"});
}

TEST_F(EventDispatcherTest, ListenerRegisteredDuringADispatchWaitsForTheNext)
{
    ax::EventListenerCustom* late = nullptr;
    dispatcher->addCustomEventListener("e", [&](ax::EventCustom*) {
        calls.push_back("first");
        // Guards against a second registration, as this callback runs again in the next dispatch.
        if (late == nullptr) {
            // It counts as registered at once, yet the running dispatch does not call it. Its
            // priority of -10 takes effect in the next dispatch, where it comes first.
            late = addCustom("e", "late", -10);
            EXPECT_TRUE(late->isRegistered());
        }
    });
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(calls, Calls{"first"});
    calls.clear();
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(calls, (Calls{"late", "first"}));
}

TEST_F(EventDispatcherTest, ListenerRemovedDuringADispatchLivesUntilItEnds)
{
    // Serves as a life detector: the count is 2 while the listener's callback holds its copy and
    // falls to 1 when the listener is destroyed.
    auto token = std::make_shared<int>(0);
    ax::EventListenerCustom* victim =
        ax::EventListenerCustom::create("e", [this, token](ax::EventCustom*) { calls.push_back("victim"); });
    // Runs at priority 1, before the victim at 2. The removal therefore takes effect before the
    // victim's turn, though its memory must last until the dispatch is over.
    auto* remover = ax::EventListenerCustom::create("e", [&](ax::EventCustom*) {
        calls.push_back("remover");
        dispatcher->removeEventListener(victim);
        dispatcher->removeEventListener(victim);  // twice: no further effect
        EXPECT_FALSE(victim->isRegistered());
        EXPECT_EQ(token.use_count(), 2);  // still alive inside the dispatch
    });
    dispatcher->addEventListenerWithFixedPriority(remover, 1);
    dispatcher->addEventListenerWithFixedPriority(victim, 2);
    ax::test::drainPool();  // only the registrations hold the listeners now
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(calls, Calls{"remover"});
    EXPECT_EQ(token.use_count(), 1);  // released once the dispatch ended
}

TEST_F(EventDispatcherTest, RemovalOutsideADispatchReleasesAtOnce)
{
    auto token = std::make_shared<int>(0);
    auto* listener = ax::EventListenerCustom::create("e", [token](ax::EventCustom*) {});
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    ax::test::drainPool();
    EXPECT_EQ(token.use_count(), 2);
    // With no dispatch running there is nothing to wait for, so the count falls from 2 to 1 within
    // this call.
    dispatcher->removeEventListener(listener);
    EXPECT_EQ(token.use_count(), 1);
    // Removing null is accepted and does nothing.
    dispatcher->removeEventListener(nullptr);
}

// The inner remover at -1 takes out `inner` at 1 before its turn, so "inner" is never recorded.
// The release waits for the outermost dispatch to end: the count is still 2 after the nested one
// returns and 1 after the outer one.
TEST_F(EventDispatcherTest, NestedDispatchRunsAtOnceAndDefersReleases)
{
    auto token = std::make_shared<int>(0);
    auto* inner = ax::EventListenerCustom::create("inner", [this, token](ax::EventCustom*) { calls.push_back("inner"); });
    dispatcher->addEventListenerWithFixedPriority(inner, 1);
    auto* remover = ax::EventListenerCustom::create("inner", [&](ax::EventCustom*) {
        calls.push_back("inner remover");
        dispatcher->removeEventListener(inner);
    });
    dispatcher->addEventListenerWithFixedPriority(remover, -1);
    dispatcher->addCustomEventListener("outer", [&](ax::EventCustom*) {
        calls.push_back("outer before");
        dispatcher->dispatchCustomEvent("inner");
        EXPECT_EQ(token.use_count(), 2);  // the inner dispatch does not release
        calls.push_back("outer after");
    });
    ax::test::drainPool();
    dispatcher->dispatchCustomEvent("outer");
    EXPECT_EQ(calls, (Calls{"outer before", "inner remover", "outer after"}));
    EXPECT_EQ(token.use_count(), 1);
}

TEST_F(EventDispatcherTest, RemoveAllKeepsReservedIdsUntilDestruction)
{
    auto token = std::make_shared<int>(0);
    // This event name is reserved: its listener survives removeAllEventListeners(), while the
    // custom "e" listener and the touch listener are dropped.
    auto* keep = ax::EventListenerCustom::create("event_come_to_background", [token](ax::EventCustom*) {});
    dispatcher->addEventListenerWithFixedPriority(keep, 1);
    addCustom("e", "a", 1);
    addOneByOne("touch", 1, {0}, false);
    ax::test::drainPool();
    dispatcher->removeAllEventListeners();
    dispatcher->dispatchCustomEvent("e");
    touch(Code::BEGAN, {touches[0]});
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(keep->isRegistered());
    EXPECT_EQ(token.use_count(), 2);
    // Only destroying the dispatcher lets go of the reserved listener, so `keep` must not be used
    // from here on. The replacement gives TearDown() something to release.
    dispatcher->release();
    dispatcher = new ax::EventDispatcher();
    EXPECT_EQ(token.use_count(), 1);
}

TEST_F(EventDispatcherTest, OneByOneListenersClaimAndSwallow)
{
    // A claims and swallows touch 0 and refuses touch 1, so touch 1 moves on to B. B would claim
    // both but is offered only touch 1.
    addOneByOne("A", 1, {0}, true);
    addOneByOne("B", 2, {0, 1}, false);
    addAllAtOnce("all", 3);
    touch(Code::BEGAN, {touches[0], touches[1]});
    // A swallows touch 0: B never sees it and the all-at-once list holds only touch 1.
    EXPECT_EQ(calls, (Calls{"A began 0", "A began 1", "B began 1", "all began 1"}));

    calls.clear();
    touch(Code::MOVED, {touches[0], touches[1], touches[2]});
    // Later phases go only to the claiming listener; unclaimed touches reach no one-by-one.
    EXPECT_EQ(calls, (Calls{"A moved 0", "B moved 1", "all moved 1 2"}));

    calls.clear();
    touch(Code::ENDED, {touches[0]});
    touch(Code::MOVED, {touches[0]});
    // Touch 0 was swallowed, so its end is not reported to "all". The end also dropped A's claim,
    // so the next move of touch 0 belongs to nobody and reaches "all" instead.
    EXPECT_EQ(calls, (Calls{"A ended 0", "all moved 0"}));
}

// The swallowing bookkeeping must work as well when no all-at-once listener is there to receive
// the remaining touches.
TEST_F(EventDispatcherTest, SwallowingWithoutAllAtOnceListenersOnlyHidesTheTouch)
{
    auto* a = addOneByOne("A", 1, {0}, true);
    addOneByOne("B", 2, {0, 1}, false);
    touch(Code::BEGAN, {touches[0], touches[1]});
    EXPECT_EQ(calls, (Calls{"A began 0", "A began 1", "B began 1"}));
    // The claim stays listed from BEGAN until ENDED; touch 1 is missing because A refused it.
    EXPECT_EQ(a->getClaimedTouches(), std::vector<ax::Touch*>{touches[0]});
    touch(Code::ENDED, {touches[0]});
    EXPECT_TRUE(a->getClaimedTouches().empty());
}

TEST_F(EventDispatcherTest, ListenerRemovingItselfInBeganNeitherClaimsNorSwallows)
{
    auto* self = ax::EventListenerTouchOneByOne::create();
    self->setSwallowTouches(true);
    self->onTouchBegan = [&](ax::Touch*, ax::Event*) {
        calls.push_back("self");
        // The callback returns true after this, but the listener is no longer registered, so the
        // result is ignored and touch 0 still goes on to B.
        dispatcher->removeEventListener(self);
        return true;
    };
    dispatcher->addEventListenerWithFixedPriority(self, 1);
    addOneByOne("B", 2, {0}, false);
    touch(Code::BEGAN, {touches[0]});
    EXPECT_EQ(calls, (Calls{"self", "B began 0"}));
    // `self` can still be read here because this test has not drained the pool, which holds a
    // reference.
    EXPECT_TRUE(self->getClaimedTouches().empty());
}

TEST_F(EventDispatcherTest, TouchListenerAddedDuringBeganIsNotOfferedThatTouch)
{
    ax::EventListenerTouchOneByOne* late = nullptr;
    auto* first = ax::EventListenerTouchOneByOne::create();
    first->onTouchBegan = [&](ax::Touch*, ax::Event*) {
        calls.push_back("first");
        if (late == nullptr) {
            // At priority -1 it would come before `first`, but it has to wait for the next BEGAN.
            // There it claims the touch without swallowing it, so `first` is asked as well.
            late = addOneByOne("late", -1, {0}, false);
        }
        return false;
    };
    dispatcher->addEventListenerWithFixedPriority(first, 1);
    touch(Code::BEGAN, {touches[0]});
    EXPECT_EQ(calls, Calls{"first"});
    calls.clear();
    touch(Code::BEGAN, {touches[0]});
    EXPECT_EQ(calls, (Calls{"late began 0", "first"}));
}

// Stopping on touch 0 ends more than that touch: B is not offered it, touch 1 is offered to nobody
// and the all-at-once listener is skipped. Returning false shows that the stop does this, not a
// claim.
TEST_F(EventDispatcherTest, StoppedTouchEventEndsTheDispatch)
{
    auto* stopper = ax::EventListenerTouchOneByOne::create();
    stopper->onTouchBegan = [&](ax::Touch*, ax::Event* event) {
        calls.push_back("stopper");
        event->stopPropagation();
        return false;
    };
    dispatcher->addEventListenerWithFixedPriority(stopper, 1);
    addOneByOne("B", 2, {0}, false);
    addAllAtOnce("all", 3);
    touch(Code::BEGAN, {touches[0], touches[1]});
    EXPECT_EQ(calls, Calls{"stopper"});
}

}  // namespace
