/*
 * Starts a real director with a running scene, ties custom, mouse and touch listeners to nodes,
 * and checks the sequence in which they are called. Callbacks append labels to the fixture's
 * shared list, which the tests compare with an expected sequence. Setup runs one main loop step
 * before any listener exists; tests that add a camera run another step before they dispatch. The
 * last test ends the director itself and keeps dispatching on the dispatcher it has retained.
 */
#include "base/Camera.h"
#include "base/Director.h"
#include "base/DirectorInstance.h"
#include "base/EventCustom.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerCustom.h"
#include "base/EventListenerMouse.h"
#include "base/EventListenerTouchOneByOne.h"
#include "base/EventMouse.h"
#include "base/EventTouch.h"
#include "base/Node.h"
#include "base/ProtectedNode.h"
#include "base/Scene.h"
#include "base/Touch.h"
#include "platform/GLViewImpl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Listeners tied to nodes: the order in which the running scene draws them, and the walk over
// the scene's cameras for touches and mouse events.

namespace {

using Calls = std::vector<std::string>;

class EventDispatcherSceneTest : public ::testing::Test {
protected:
    // The view is set first, then the scene is started, and one loop step is run before the
    // dispatcher is fetched. The last test also calls this directly, to get a second director
    // within one test.
    void SetUp() override
    {
        director = ax::Director::getInstance();
        director->setOpenGLView(ax::GLViewImpl::createWithRect("test", ax::Rect(0, 0, 480, 320)));
        scene = ax::Scene::create();
        director->runWithScene(scene);
        director->mainLoop(0.016f);
        ASSERT_EQ(director->getRunningScene(), scene);
        dispatcher = director->getEventDispatcher();
        // A disabled dispatcher calls nobody, so the tests would see empty lists; a fatal failure
        // here keeps the test body from running.
        ASSERT_TRUE(dispatcher->isEnabled());
    }
    void TearDown() override { ax::Director::destroyInstance(); }

    // The node is autoreleased and kept alive by its parent, so callers may use the returned
    // pointer only while it stays attached.
    ax::Node* addNode(ax::Node* parent, int localZ, const std::string& label)
    {
        ax::Node* node = ax::Node::create();
        parent->addChild(node, localZ);
        listen(node, label);
        return node;
    }
    // Node listeners made here share the event name "e", so one dispatch reaches them all and the
    // labels spell out their order. The label is captured by value because the callback outlives
    // the argument.
    void listen(ax::Node* node, const std::string& label)
    {
        auto* listener = ax::EventListenerCustom::create("e", [this, label](ax::EventCustom*) { calls.push_back(label); });
        dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
    }
    // Clears the record first and returns a copy, so a test can dispatch twice and compare two
    // separate results.
    Calls dispatch()
    {
        calls.clear();
        dispatcher->dispatchCustomEvent("e");
        return calls;
    }
    // Records the label with the flag of the camera being visited, for example "node cam 2" for
    // USER1, or 0 when no camera is being visited. With `stop` set, the event is stopped after the
    // call is recorded.
    ax::EventListenerMouse* mouseListener(ax::Node* node, const std::string& label, bool stop)
    {
        auto* listener = ax::EventListenerMouse::create();
        listener->onMouseDown = [this, label, stop](ax::EventMouse* event) {
            const ax::Camera* camera = ax::Camera::getVisitingCamera();
            calls.push_back(label + " cam " + std::to_string(camera != nullptr ? camera->getCameraFlag() : 0));
            if (stop) {
                event->stopPropagation();
            }
        };
        dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }
    Calls mouseDown()
    {
        calls.clear();
        ax::EventMouse event(ax::EventMouse::MouseEventType::MOUSE_DOWN);
        dispatcher->dispatchEvent(&event);
        // The visiting camera is global state that the dispatch sets while it walks the cameras.
        // It must be null again afterwards, even when a listener stopped the event halfway.
        EXPECT_EQ(ax::Camera::getVisitingCamera(), nullptr);
        return calls;
    }
    ax::Camera* addCamera(ax::CameraFlag flag, int8_t depth)
    {
        ax::Camera* camera = ax::Camera::create();
        camera->setCameraFlag(flag);
        camera->setDepth(depth);
        scene->addChild(camera);
        return camera;
    }

    ax::Director* director = nullptr;
    ax::Scene* scene = nullptr;
    ax::EventDispatcher* dispatcher = nullptr;
    Calls calls;
};

// Negative fixed priorities run before node listeners and positive ones after them. Between those
// two, nodes are called in reverse draw order: "child -1" is drawn before its parent and "child 1"
// after it, so the calls go child 1, parent, child -1.
TEST_F(EventDispatcherSceneTest, FrontMostNodeFirstBetweenNegativeAndPositivePriorities)
{
    ax::Node* parent = addNode(scene, 0, "parent");
    addNode(parent, -1, "child -1");
    addNode(parent, 1, "child 1");
    dispatcher->addEventListenerWithFixedPriority(
        ax::EventListenerCustom::create("e", [this](ax::EventCustom*) { calls.push_back("fixed 1"); }), 1);
    dispatcher->addEventListenerWithFixedPriority(
        ax::EventListenerCustom::create("e", [this](ax::EventCustom*) { calls.push_back("fixed -1"); }), -1);
    EXPECT_EQ(dispatch(), (Calls{"fixed -1", "child 1", "parent", "child -1", "fixed 1"}));
}

// By local z alone the order would be front, parent, deep, as "deep" lies behind its parent. Its
// global z of 10 against 0 for the others outranks its place in the tree.
TEST_F(EventDispatcherSceneTest, HigherGlobalZComesFirstWhereverItLies)
{
    ax::Node* parent = addNode(scene, 0, "parent");
    ax::Node* deep = addNode(parent, -5, "deep");
    addNode(scene, 3, "front");
    deep->setGlobalZOrder(10.0f);
    EXPECT_EQ(dispatch(), (Calls{"deep", "front", "parent"}));
}

TEST_F(EventDispatcherSceneTest, ReorderingAppliesAtTheNextDispatch)
{
    ax::Node* a = addNode(scene, 1, "a");
    ax::Node* b = addNode(scene, 2, "b");
    addNode(b, 0, "b child");
    EXPECT_EQ(dispatch(), (Calls{"b child", "b", "a"}));
    // No loop step runs between this change and the dispatch, so the dispatch itself must notice
    // the stale order. With a at 3 and b at 2, a moves ahead of b and of b's whole subtree.
    a->setLocalZOrder(3);
    EXPECT_EQ(dispatch(), (Calls{"a", "b child", "b"}));
    (void)b;
}

// Protected and ordinary children are merged by local z: 2 and 1 lie in front of the widget and -1
// behind it.
TEST_F(EventDispatcherSceneTest, ProtectedChildrenAreOrderedLikeChildren)
{
    ax::ProtectedNode* widget = ax::ProtectedNode::create();
    scene->addChild(widget);
    listen(widget, "widget");
    ax::Node* part = ax::Node::create();
    widget->addProtectedChild(part, -1);
    listen(part, "part -1");
    ax::Node* top = ax::Node::create();
    widget->addProtectedChild(top, 2);
    listen(top, "part 2");
    addNode(widget, 1, "child 1");
    EXPECT_EQ(dispatch(), (Calls{"part 2", "child 1", "widget", "part -1"}));
}

TEST_F(EventDispatcherSceneTest, ListenersOfNodesOutsideTheSceneArePausedAndSortLast)
{
    ax::Node* outside = ax::Node::create();
    // The test holds its own reference because the node starts without a parent, loses it again
    // later, and is still used after that.
    outside->retain();
    listen(outside, "outside");
    addNode(scene, 0, "inside");
    EXPECT_EQ(dispatch(), Calls{"inside"});

    scene->addChild(outside, 5);  // entering the running scene resumes its listeners
    EXPECT_EQ(dispatch(), (Calls{"outside", "inside"}));
    outside->removeFromParent();  // leaving pauses them again
    EXPECT_EQ(dispatch(), Calls{"inside"});

    // Resumed by hand while outside the scene, it is called after every node in it.
    dispatcher->resumeEventListenersForTarget(outside);
    EXPECT_EQ(dispatch(), (Calls{"inside", "outside"}));
    outside->release();
}

TEST_F(EventDispatcherSceneTest, RemovingANodesListenersRecursively)
{
    ax::Node* parent = addNode(scene, 0, "parent");
    addNode(parent, 0, "child");
    addNode(scene, 1, "other");
    // The second argument extends the removal to descendants. Without it "child" would still be
    // called; "other" is a sibling and keeps its listener.
    dispatcher->removeEventListenersForTarget(parent, true);
    EXPECT_EQ(dispatch(), Calls{"other"});
}

TEST_F(EventDispatcherSceneTest, MouseEventsVisitEachCameraTopDepthFirst)
{
    addCamera(ax::CameraFlag::USER1, 1);
    ax::Node* node = ax::Node::create();
    scene->addChild(node);
    // The scoped enum has to be cast before its bits can be combined. A mask naming both cameras
    // makes the single listener run once for each of them.
    node->setCameraMask(static_cast<uint16_t>(ax::CameraFlag::DEFAULT) | static_cast<uint16_t>(ax::CameraFlag::USER1));
    mouseListener(node, "node", false);
    director->mainLoop(0.016f);  // let the scene file the camera
    // The user camera has the greater depth and is offered the event first.
    EXPECT_EQ(mouseDown(), (Calls{"node cam 2", "node cam 1"}));
}

// Unstopped, the calls would be "node cam 2", "node cam 1", "fixed 1". Stopping at the first has
// to suppress both the second camera and the listeners of positive priority.
TEST_F(EventDispatcherSceneTest, StoppingDuringTheFirstCameraStopsEverything)
{
    addCamera(ax::CameraFlag::USER1, 1);
    ax::Node* node = ax::Node::create();
    scene->addChild(node);
    node->setCameraMask(static_cast<uint16_t>(ax::CameraFlag::DEFAULT) | static_cast<uint16_t>(ax::CameraFlag::USER1));
    mouseListener(node, "node", true);
    auto* positive = ax::EventListenerMouse::create();
    positive->onMouseDown = [this](ax::EventMouse*) { calls.push_back("fixed 1"); };
    dispatcher->addEventListenerWithFixedPriority(positive, 1);
    director->mainLoop(0.016f);
    EXPECT_EQ(mouseDown(), Calls{"node cam 2"});
}

// Each node matches one camera only: `onlyDefault` keeps the mask a new node has, `onlyUser` is
// moved to USER1. Once the user camera is hidden, its node is no longer offered the event, with no
// loop step needed in between.
TEST_F(EventDispatcherSceneTest, InvisibleCamerasAndUnmatchedMasksAreSkipped)
{
    ax::Camera* user = addCamera(ax::CameraFlag::USER1, 1);
    ax::Node* onlyDefault = ax::Node::create();
    scene->addChild(onlyDefault);
    mouseListener(onlyDefault, "default", false);
    ax::Node* onlyUser = ax::Node::create();
    scene->addChild(onlyUser);
    onlyUser->setCameraMask(static_cast<uint16_t>(ax::CameraFlag::USER1));
    mouseListener(onlyUser, "user", false);
    director->mainLoop(0.016f);
    EXPECT_EQ(mouseDown(), (Calls{"user cam 2", "default cam 1"}));
    user->setVisible(false);
    EXPECT_EQ(mouseDown(), Calls{"default cam 1"});
}

TEST_F(EventDispatcherSceneTest, FrontMostTouchListenerClaimsAndSwallows)
{
    ax::Touch* touch = new ax::Touch();
    // Both events below carry this same touch object, so the ENDED phase can be matched to the
    // listener that claimed it in BEGAN.
    touch->setTouchInfo(0, 10.0f, 10.0f);
    auto addTouchListener = [&](int localZ, const std::string& label) {
        ax::Node* node = ax::Node::create();
        scene->addChild(node, localZ);
        auto* listener = ax::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [this, label](ax::Touch*, ax::Event* event) {
            calls.push_back(label + " began");
            EXPECT_NE(event->getCurrentTarget(), nullptr);
            // Returning true claims the touch, and with swallowing on it goes no further. "front"
            // has z 2 and is asked first, so "back" at z 1 sees neither phase.
            return true;
        };
        listener->onTouchEnded = [this, label](ax::Touch*, ax::Event*) { calls.push_back(label + " ended"); };
        dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
    };
    addTouchListener(1, "back");
    addTouchListener(2, "front");
    calls.clear();
    for (auto code : {ax::EventTouch::EventCode::BEGAN, ax::EventTouch::EventCode::ENDED}) {
        ax::EventTouch event;
        event.setEventCode(code);
        event.setTouches({touch});
        dispatcher->dispatchEvent(&event);
    }
    EXPECT_EQ(calls, (Calls{"front began", "front ended"}));
    touch->release();
}

// Nodes of an ended director keep its dispatcher alive and may still dispatch on it (from their
// own teardown, say). Ordering their listeners must not make a new director, nor use another
// director's scene: they wait, unsorted, as when no scene runs.
TEST_F(EventDispatcherSceneTest, DispatchingAfterTheDirectorsEndMakesNoDirector)
{
    struct Case {
        const char* name;
        bool mouse;  // a mouse event (walks the scene's cameras) rather than a custom one
    };
    const Case cases[] = {{"custom event", false}, {"mouse event", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case uses the director made by the fixture. Later ones must call SetUp()
        // again, since the fixture's pointers still refer to what the previous case ended.
        if (&c != cases) {
            ax::Director::destroyInstance();  // whatever the case before left
            SetUp();
        }
        ax::Node* node = ax::Node::create();
        scene->addChild(node);
        if (c.mouse) {
            mouseListener(node, "m", false);
        } else {
            listen(node, "e");
        }
        // Both references must be taken before the director ends, because the node and the
        // dispatcher are used afterwards. `director` and `scene` are not to be used again until
        // SetUp() renews them.
        node->retain();
        dispatcher->retain();
        ax::Director::destroyInstance();
        // Without this change the dispatch might find the order up to date and skip the sorting
        // step, which is the step that could reach for a director.
        node->setLocalZOrder(1);  // the listener's order is stale again
        if (c.mouse) {
            ax::EventMouse event(ax::EventMouse::MouseEventType::MOUSE_DOWN);
            dispatcher->dispatchEvent(&event);
        } else {
            dispatcher->dispatchCustomEvent("e");
        }
        // Director::getInstance() would create a director by being asked, so the check goes
        // through a lookup that does not.
        EXPECT_EQ(ax::detail::existingDirector(), nullptr);
        node->release();
        dispatcher->release();
    }
}

}  // namespace
