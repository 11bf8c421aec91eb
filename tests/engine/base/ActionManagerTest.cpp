/*
 * Exercises a manager that keeps actions per node and steps them on update: the order of start,
 * update, stop and release, pausing, lookup by tag and flags, and changes made to the actions
 * while a pass is running. The fixture's probes write to one shared log, so a test can tell an
 * action that was stopped from one that was merely released. Pool drains matter here, because an
 * autoreleased probe is destroyed only when both the pool and the manager have let go of it. The
 * last test goes through the director's own manager and frame loop.
 */
#include "ActionProbe.h"

#include "base/ActionManager.h"
#include "base/ExtraAction.h"
#include "base/Node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using ax::test::ActionProbe;

class ActionManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = new ax::ActionManager();
        node = ax::Node::create();
        // The node is autoreleased, so without this reference it would not outlive a drain in the
        // middle of a test. TearDown gives the reference back.
        node->retain();
    }
    void TearDown() override
    {
        // The pool is drained last, while log still exists, because a probe's destructor writes to
        // it.
        manager->release();
        node->release();
        ax::test::drainPool();
    }

    ActionProbe* probe(float duration, const std::string& name)
    {
        return ActionProbe::create(duration, &log, name);
    }
    bool logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }

    ax::ActionManager* manager = nullptr;
    ax::Node* node = nullptr;
    std::vector<std::string> log;
};

TEST_F(ActionManagerTest, RunsAnActionToItsEndThenStopsAndDropsIt)
{
    ActionProbe* a = probe(1.0f, "a");
    manager->addAction(a, node, false);
    EXPECT_EQ(manager->countActionsOfNode(node), 1u);
    EXPECT_EQ(a->getTarget(), node);
    // Three steps of 0.5 for a 1 second action: the first is taken as 0, the second reaches 0.5
    // and the third reaches 1, after which the manager stops the action and drops it.
    for (int i = 0; i < 3; ++i) {
        manager->update(0.5f);
    }
    EXPECT_EQ(manager->countActionsOfNode(node), 0u);
    EXPECT_EQ(manager->countAllActions(), 0u);
    // The pool still holds its reference from create, so "a destroyed" appears in the log only
    // after this drain.
    ax::test::drainPool();
    const std::vector<std::string> expected = {"a start", "a update 0.000000", "a update 0.500000",
                                               "a update 1.000000", "a stop", "a destroyed"};
    EXPECT_EQ(log, expected);
}

TEST_F(ActionManagerTest, NullArgumentsAreIgnored)
{
    manager->addAction(nullptr, node, false);
    manager->addAction(probe(1.0f, "a"), nullptr, false);
    EXPECT_EQ(manager->countAllActions(), 0u);
    manager->removeAction(nullptr);
    manager->removeAllActionsOfNode(nullptr);
    manager->removeActionByTag(1, nullptr);
    EXPECT_EQ(manager->getActionByTag(1, nullptr), nullptr);
    EXPECT_EQ(manager->countActionsOfNode(nullptr), 0u);
}

TEST_F(ActionManagerTest, PausedFlagAppliesOnlyToANewElement)
{
    ActionProbe* a = probe(1.0f, "a");
    manager->addAction(a, node, false);
    manager->addAction(probe(1.0f, "b"), node, true);  // element exists: stays unpaused
    manager->update(0.1f);
    EXPECT_EQ(a->updates.size(), 1u);

    ax::Node* other = ax::Node::create();
    ActionProbe* c = probe(1.0f, "c");
    // This node has no element yet, so here the paused flag takes effect and c gets no update
    // until resumeTarget.
    manager->addAction(c, other, true);
    manager->update(0.1f);
    EXPECT_TRUE(c->updates.empty());
    manager->resumeTarget(other);
    manager->update(0.1f);
    EXPECT_EQ(c->updates.size(), 1u);
}

TEST_F(ActionManagerTest, ActionRemovingItselfDuringItsStepFinishesTheStep)
{
    ActionProbe* a = probe(0.0f, "a");  // would be done after its first step
    ActionProbe* b = probe(1.0f, "b");
    // The callback runs inside a's own step, when the manager holds the last reference. The
    // manager has to keep a alive until that step returns, or the probe would be destroyed while
    // its code is still running.
    a->onUpdate = [&](float) {
        manager->removeAction(a);
        log.push_back("a removed itself");
    };
    manager->addAction(a, node, false);
    manager->addAction(b, node, false);
    ax::test::drainPool();  // the manager's references are the only ones left
    manager->update(0.1f);
    // Neither stopped nor asked isDone, released after the step; the next action still runs.
    EXPECT_FALSE(logged("a stop"));
    EXPECT_TRUE(logged("a destroyed"));
    EXPECT_EQ(b->updates.size(), 1u);
    EXPECT_EQ(manager->countActionsOfNode(node), 1u);
}

TEST_F(ActionManagerTest, RemovingAnEarlierActionDoesNotSkipTheNext)
{
    ActionProbe* a = probe(5.0f, "a");
    ActionProbe* b = probe(5.0f, "b");
    ActionProbe* c = probe(5.0f, "c");
    // a comes before b, so taking it out in the middle of the pass changes the positions of the
    // actions after it. c must still be stepped exactly once, and two actions remain.
    b->onUpdate = [&](float) { manager->removeAction(a); };
    manager->addAction(a, node, false);
    manager->addAction(b, node, false);
    manager->addAction(c, node, false);
    manager->update(0.1f);
    EXPECT_EQ(a->updates.size(), 1u);
    EXPECT_EQ(b->updates.size(), 1u);
    EXPECT_EQ(c->updates.size(), 1u);
    EXPECT_EQ(manager->countActionsOfNode(node), 2u);
}

TEST_F(ActionManagerTest, EmptyingTheCurrentNodeKeepsItsElementUntilThePassEnds)
{
    ActionProbe* a = probe(5.0f, "a");
    ActionProbe* b = probe(5.0f, "b");
    // a removes itself and b while its own step is running, so b gets no update in this pass and a
    // is let go without a stop.
    a->onUpdate = [&](float) { manager->removeAllActionsOfNode(node); };
    manager->addAction(a, node, false);
    manager->addAction(b, node, false);
    manager->update(0.1f);
    EXPECT_TRUE(b->updates.empty());
    EXPECT_EQ(manager->countActionsOfNode(node), 0u);
    EXPECT_FALSE(logged("a stop"));

    // An action added during the pass keeps the element alive.
    ActionProbe* c = probe(5.0f, "c");
    ActionProbe* d = probe(5.0f, "d");
    c->onUpdate = [&](float) {
        // On c's first update, removing c leaves the node without actions, and adding d fills it
        // again before the pass has moved on.
        if (c->updates.size() == 1) {
            manager->removeAction(c);
            manager->addAction(d, node, false);
        }
    };
    manager->addAction(c, node, false);
    manager->update(0.1f);
    EXPECT_EQ(d->updates.size(), 1u);  // appended during the pass: stepped in the same pass
    EXPECT_EQ(manager->countActionsOfNode(node), 1u);
}

TEST_F(ActionManagerTest, NodeHeldOnlyByTheManagerIsReleasedWithItsActions)
{
    // Both pause states are tried, since a node without another owner has to be let go even when
    // its actions are not being stepped.
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused);
        log.clear();
        ax::Node* orphan = ax::Node::create();
        manager->addAction(probe(5.0f, "a"), orphan, paused);
        // After this drain the manager's reference to the node is the only one, as the count of 1
        // confirms. The next update releases both node and action, so orphan must not be used
        // after it.
        ax::test::drainPool();
        ASSERT_EQ(orphan->getReferenceCount(), 1u);
        manager->update(0.1f);
        EXPECT_EQ(manager->countAllActions(), 0u);
        EXPECT_TRUE(logged("a destroyed"));
        EXPECT_FALSE(logged("a stop"));
    }
}

TEST_F(ActionManagerTest, TagsAndFlags)
{
    ax::Node* other = ax::Node::create();
    ActionProbe* a = probe(5.0f, "a");
    ActionProbe* b = probe(5.0f, "b");
    ActionProbe* c = probe(5.0f, "c");
    a->setTag(3);
    b->setTag(3);
    c->setTag(4);
    a->setFlags(0b01);
    b->setFlags(0b10);
    c->setFlags(0b11);
    manager->addAction(a, node, false);
    manager->addAction(b, node, false);
    manager->addAction(c, node, false);

    EXPECT_EQ(manager->getActionByTag(3, node), a);
    EXPECT_EQ(manager->getActionByTag(9, node), nullptr);
    EXPECT_EQ(manager->countActionsOfNodeByTag(node, 3), 2u);

    manager->removeActionByTag(3, other);  // wrong node: nothing
    EXPECT_EQ(manager->countActionsOfNode(node), 3u);
    manager->removeActionByTag(3, node);  // first match only
    EXPECT_EQ(manager->getActionByTag(3, node), b);

    // A mask of 0 shares no bit with any flags, so b and c both stay.
    manager->removeActionsByFlags(0, node);
    EXPECT_EQ(manager->countActionsOfNode(node), 2u);
    // One shared bit is enough for a match: 0b10 & 0b10 for b and 0b11 & 0b10 for c are both
    // nonzero.
    manager->removeActionsByFlags(0b10, node);  // b and c
    EXPECT_EQ(manager->countActionsOfNode(node), 0u);

    ActionProbe* d = probe(5.0f, "d");
    ActionProbe* e = probe(5.0f, "e");
    d->setTag(5);
    e->setTag(5);
    manager->addAction(d, node, false);
    manager->addAction(e, node, false);
    manager->removeAllActionsByTag(5, node);
    EXPECT_EQ(manager->countActionsOfNode(node), 0u);
}

TEST_F(ActionManagerTest, PauseAllThenResumeNodesResumesEveryNode)
{
    ax::Node* other = ax::Node::create();
    ActionProbe* a = probe(5.0f, "a");
    ActionProbe* b = probe(5.0f, "b");
    manager->addAction(a, node, false);
    manager->addAction(b, other, true);
    // The result holds both nodes, including the one that was added paused. Passing it to
    // resumeNodes therefore also starts b, which had never been stepped.
    ax::RefVector<ax::Node*> paused = manager->pauseAll();
    EXPECT_EQ(paused.size(), 2u);
    manager->update(0.1f);
    EXPECT_TRUE(a->updates.empty());
    manager->resumeNodes(paused);
    manager->update(0.1f);
    EXPECT_EQ(a->updates.size(), 1u);
    EXPECT_EQ(b->updates.size(), 1u);
}

TEST_F(ActionManagerTest, ExtraActionIsStartedStoppedAndRemovedAfterOneStep)
{
    // This action reports done from the start, yet it is counted until the first update, which
    // removes it.
    manager->addAction(ax::ExtraAction::create(), node, false);
    EXPECT_EQ(manager->countActionsOfNode(node), 1u);
    manager->update(0.1f);
    EXPECT_EQ(manager->countActionsOfNode(node), 0u);
}

TEST_F(ActionManagerTest, RemoveAllActionsAndDestructionReleaseWithoutStop)
{
    manager->addAction(probe(5.0f, "a"), node, false);
    manager->addAction(probe(5.0f, "b"), ax::Node::create(), false);
    // Leaves the manager as the only owner of both probes, so that removeAllActions destroys them
    // right away and the log can be checked without another drain.
    ax::test::drainPool();
    manager->removeAllActions();
    EXPECT_EQ(manager->countAllActions(), 0u);
    EXPECT_TRUE(logged("a destroyed"));
    EXPECT_TRUE(logged("b destroyed"));
    EXPECT_FALSE(logged("a stop"));
}

}  // namespace

// The director's manager, driven by the frame loop through the scheduler.
#include "base/Director.h"
#include "base/MoveBy.h"
#include "base/Scene.h"
#include "platform/GLViewImpl.h"

namespace {

// Compares a node in the running scene, whose move advances with the frames, with one that is in
// no scene, whose move stays registered but paused.
TEST(ActionManagerFrameTest, NodesRunTheirActionsThroughTheFrameLoop)
{
    ax::Director* director = ax::Director::getInstance();
    director->setOpenGLView(ax::GLViewImpl::createWithRect("test", ax::Rect(0, 0, 480, 320)));
    ax::Scene* scene = ax::Scene::create();
    director->runWithScene(scene);
    director->mainLoop(0.016f);

    ax::Node* node = ax::Node::create();
    scene->addChild(node);
    node->runAction(ax::MoveBy::create(0.5f, ax::Vec3(10.0f, 0.0f, 0.0f)));
    ax::Node* offstage = ax::Node::create();
    // Without this reference the manager would be the node's only owner once the pool is drained,
    // and would let it go together with its action on a later update.
    offstage->retain();
    offstage->runAction(ax::MoveBy::create(0.5f, ax::Vec3(10.0f, 0.0f, 0.0f)));  // paused: not running

    // Four frames of 0.25 for a 0.5 second move: the first counts as 0, the second reaches 0.25,
    // the third reaches 0.5 and ends the move, and the fourth finds the action already gone.
    for (int i = 0; i < 4; ++i) {
        director->mainLoop(0.25f);
    }
    EXPECT_FLOAT_EQ(node->getPosition3D().x, 10.0f);
    EXPECT_EQ(director->getActionManager()->countActionsOfNode(node), 0u);
    EXPECT_EQ(offstage->getPosition3D().x, 0.0f);
    EXPECT_EQ(director->getActionManager()->countActionsOfNode(offstage), 1u);
    // The manager holds the node and the node holds the manager: drop the actions first.
    offstage->stopAllActions();
    offstage->release();
    ax::Director::destroyInstance();
}

}  // namespace
