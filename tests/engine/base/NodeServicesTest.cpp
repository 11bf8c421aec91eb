// Node colour and opacity cascades, per-frame update, actions, components and program state.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "NodeTestSupport.h"
#include "base/Action.h"
#include "base/ActionManager.h"
#include "base/Component.h"
#include "base/Scheduler.h"
#include "renderer/backend/ProgramState.h"

namespace ax::testing {
namespace {

using ::testing::ElementsAre;

using NodeColorTest = NodeTreeTest;

TEST_F(NodeColorTest, OpacityCascadesWithTruncation) {
    struct Case {
        uint8_t parent;
        uint8_t child;
        uint8_t displayed;
    };
    // The displayed value is parent * child / 255 with the fraction dropped: 128 * 200 / 255 is
    // 100.39 and gives 100, while 1 * 254 / 255 is 0.996 and gives 0, where rounding would give 1.
    const Case cases[] = {{128, 255, 128}, {128, 200, 100}, {255, 255, 255}, {0, 200, 0}, {1, 254, 0}};
    for (const Case& c : cases) {
        Node* parent = Node::create();
        Node* child = Node::create();
        // Added while the cascade is still off, so the later setters on the parent have to reach
        // an existing child.
        parent->addChild(child);
        parent->setCascadeOpacityEnabled(true);
        parent->setOpacity(c.parent);
        child->setOpacity(c.child);
        EXPECT_EQ(child->getDisplayedOpacity(), c.displayed) << int(c.parent) << " " << int(c.child);
        EXPECT_EQ(child->getOpacity(), c.child);
    }
}

TEST_F(NodeColorTest, TurningOpacityCascadeOffRestoresOwnValues) {
    Node* grandparent = Node::create();
    Node* parent = Node::create();
    Node* child = Node::create();
    grandparent->addChild(parent);
    parent->addChild(child);
    grandparent->setCascadeOpacityEnabled(true);
    grandparent->setOpacity(128);
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(255);
    EXPECT_EQ(parent->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    parent->setCascadeOpacityEnabled(false);
    // The parent itself also goes back to its own 255, although its grandparent still has its
    // cascade on at 128.
    EXPECT_EQ(parent->getDisplayedOpacity(), 255);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
}

TEST_F(NodeColorTest, ColourCascadesPerChannel) {
    Node* parent = Node::create();
    Node* white = Node::create();
    Node* grey = Node::create();
    parent->addChild(white);
    parent->addChild(grey);
    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(255, 0, 128));
    // Each channel is scaled on its own: 128 * 255 / 255 = 128, 128 * 0 / 255 = 0, and 128 * 128 /
    // 255 = 64.25, cut to 64.
    grey->setColor(Color3B(128, 128, 128));
    EXPECT_EQ(white->getDisplayedColor(), Color3B(255, 0, 128));
    EXPECT_EQ(grey->getDisplayedColor(), Color3B(128, 0, 64));

    // Off: white goes down, the parent's own displayed colour stays as it was.
    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(grey->getDisplayedColor(), Color3B(128, 128, 128));
    EXPECT_EQ(parent->getDisplayedColor(), Color3B(255, 0, 128));
}

TEST_F(NodeColorTest, ChildAddedToACascadingParentTakesItsValues) {
    Node* parent = Node::create();
    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    parent->setColor(Color3B(0, 255, 0));
    parent->setOpacity(51);
    // Created after the parent's values were set, so no setter will push them down any more and
    // addChild has to do it. A child at full white and opacity shows the parent's values
    // unchanged.
    Node* child = Node::create();
    parent->addChild(child);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(0, 255, 0));
    EXPECT_EQ(child->getDisplayedOpacity(), 51);
    EXPECT_FALSE(child->isOpacityModifyRGB());
}

// --- Per-frame update, actions, pause and resume --------------------------------------------------

// An action that counts its steps and never finishes.
class CountingAction : public Action {
public:
    // Hands the only reference to the autorelease pool, so the action outlives the next drain only
    // if something has retained it.
    static CountingAction* create() {
        auto* action = new CountingAction();
        action->autorelease();
        return action;
    }
    // Keeps the action in its manager until it is removed from outside, so the step count depends
    // on the updates alone.
    bool isDone() const override { return false; }
    void step(float dt) override { ++steps; }
    int steps = 0;
};

class UpdatingNode : public Node {
public:
    static UpdatingNode* create() {
        auto* node = new UpdatingNode();
        node->init();
        node->autorelease();
        return node;
    }
    // Passes the call on after counting, so that whatever the base class does each frame still
    // happens.
    void update(float dt) override {
        ++updates;
        Node::update(dt);
    }
    int updates = 0;
};

using NodeServicesTest = NodeTreeTest;

TEST_F(NodeServicesTest, UpdatesAndActionsRunOnlyWhileTheNodeRuns) {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    UpdatingNode* node = UpdatingNode::create();
    // The node hasn't entered yet. The update and the action are both accepted and can be looked
    // up, but must wait for onEnter before they advance.
    node->scheduleUpdate();
    CountingAction* action = CountingAction::create();
    action->setTag(3);
    EXPECT_EQ(node->runAction(action), action);
    EXPECT_EQ(node->getActionByTag(3), action);

    scheduler->update(0.1f);
    EXPECT_EQ(node->updates, 0);
    EXPECT_EQ(action->steps, 0);

    node->onEnter();
    scheduler->update(0.1f);
    EXPECT_EQ(node->updates, 1);
    EXPECT_EQ(action->steps, 1);

    // Leaving only pauses: the counts stand still, but the action stays registered until cleanup.
    node->onExit();
    scheduler->update(0.1f);
    EXPECT_EQ(node->updates, 1);
    EXPECT_EQ(action->steps, 1);

    // Cleanup drops the scheduled update and the action for good, so entering again brings back
    // neither.
    node->cleanup();
    node->onEnter();
    scheduler->update(0.1f);
    EXPECT_EQ(node->updates, 1);
    EXPECT_EQ(node->getActionByTag(3), nullptr);
    node->onExit();
}

TEST_F(NodeServicesTest, ServicesCanBeReplaced) {
    Node* node = Node::create();
    Scheduler* mine = new Scheduler();
    ActionManager* actions = new ActionManager();
    node->setScheduler(mine);
    node->setActionManager(actions);
    EXPECT_EQ(node->getScheduler(), mine);
    // One reference is the test's own from new, the other is held by the node.
    EXPECT_EQ(mine->getReferenceCount(), 2u);
    node->runAction(CountingAction::create());
    EXPECT_EQ(actions->countActionsOfNode(node), 1u);
    // Changing managers must leave none of the node's actions behind in the old one.
    node->setActionManager(Director::getInstance()->getActionManager());
    EXPECT_EQ(actions->countActionsOfNode(node), 0u);
    // Going back to the shared scheduler makes the node give up its reference. The 1 that remains
    // is the test's, and the release below ends it.
    node->setScheduler(Director::getInstance()->getScheduler());
    EXPECT_EQ(mine->getReferenceCount(), 1u);
    mine->release();
    actions->release();
}

// --- Components -------------------------------------------------------------------------------

class JournalComponent : public Component {
public:
    static JournalComponent* create(std::vector<std::string>* journal, std::string_view name) {
        auto* component = new JournalComponent(journal);
        component->init();
        component->setName(name);
        component->autorelease();
        return component;
    }
    void onAdd() override { note("onAdd"); }
    // Notes whether the owner is still set at this moment; the tests expect it to be cleared only
    // after this call.
    void onRemove() override { note(getOwner() ? "onRemove(owned)" : "onRemove(orphan)"); }
    void onEnter() override { note("onEnter"); }
    void onExit() override { note("onExit"); }
    void update(float dt) override {
        note("update");
        // Most components have no hook, and calling an empty std::function throws.
        if (onUpdate) {
            onUpdate();
        }
    }
    std::function<void()> onUpdate;

private:
    explicit JournalComponent(std::vector<std::string>* journal) : _journal(journal) {}
    // An empty name leaves just the colon in front, as in ":onAdd".
    void note(const char* event) { _journal->push_back(getName() + ":" + event); }
    // Borrowed from the test: the vector must outlive the last event noted here.
    std::vector<std::string>* _journal;
};

TEST_F(NodeServicesTest, ComponentsAreFiledByName) {
    std::vector<std::string> journal;
    UpdatingNode* node = UpdatingNode::create();
    JournalComponent* first = JournalComponent::create(&journal, "");
    JournalComponent* second = JournalComponent::create(&journal, "");
    EXPECT_TRUE(node->addComponent(first));
    // Taken beforehand to show that a refused component isn't retained.
    const uint32_t references = second->getReferenceCount();
    // The empty name counts as a name like any other, so the second component clashes with the
    // first. It must get no owner and no onAdd, and the journal below has no entry for it.
    EXPECT_FALSE(node->addComponent(second));
    EXPECT_EQ(second->getReferenceCount(), references);
    EXPECT_EQ(second->getOwner(), nullptr);
    EXPECT_EQ(node->getComponent(""), first);
    EXPECT_EQ(first->getOwner(), node);

    EXPECT_TRUE(node->removeComponent(""));
    EXPECT_FALSE(node->removeComponent(""));
    EXPECT_EQ(first->getOwner(), nullptr);
    EXPECT_THAT(journal, ElementsAre(":onAdd", ":onRemove(owned)"));
}

TEST_F(NodeServicesTest, ComponentsFollowTheirNode) {
    std::vector<std::string> journal;
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    UpdatingNode* node = UpdatingNode::create();
    node->onEnter();
    // The node is already running, so onEnter must follow straight after onAdd. Nothing here calls
    // scheduleUpdate: adding a component is expected to start the node's update by itself.
    node->addComponent(JournalComponent::create(&journal, "c"));
    scheduler->update(0.1f);
    node->onExit();
    scheduler->update(0.1f);
    EXPECT_THAT(journal, ElementsAre("c:onAdd", "c:onEnter", "c:update", "c:onExit"));

    // Removing all components stops the node's update; with none it leaves it alone.
    node->onEnter();
    node->removeAllComponents();
    scheduler->update(0.1f);
    // The one update dates from the first scheduler step; the steps after onExit and after the
    // removal must add none.
    EXPECT_EQ(node->updates, 1);
    node->scheduleUpdate();
    // There is nothing to remove this time, so the update scheduled just above must survive and
    // bring the count to 2.
    node->removeAllComponents();
    scheduler->update(0.1f);
    EXPECT_EQ(node->updates, 2);
    node->onExit();
}

TEST_F(NodeServicesTest, ComponentReleasingItsNodeDuringUpdateIsSafe) {
    std::vector<std::string> journal;
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    Node* node = Node::create();
    node->retain();
    // Takes away the pool's reference, so that the retain above is all that keeps the node alive.
    drainPool();
    // Created after the drain, so the pool still holds both components when the node is gone, and
    // a can be read at the end.
    JournalComponent* a = JournalComponent::create(&journal, "a");
    JournalComponent* b = JournalComponent::create(&journal, "b");
    node->addComponent(a);
    node->addComponent(b);
    node->onEnter();
    bool released = false;
    // Both components carry this hook, so the test doesn't depend on which is updated first. The
    // flag keeps the second from releasing the node again, which would be one release too many.
    auto releaseNode = [&] {
        if (!released) {
            released = true;
            node->onExit();
            node->removeComponent("b");  // against the rules, and survived
            node->release();             // the last outside reference
        }
    };
    a->onUpdate = releaseNode;
    b->onUpdate = releaseNode;
    // The last outside reference goes inside this call, so the node must be kept alive until the
    // walk over its components has ended.
    scheduler->update(0.1f);
    EXPECT_TRUE(released);
    EXPECT_EQ(a->getOwner(), nullptr);  // the node went when the update ended
}

TEST_F(NodeServicesTest, ProgramStateOwnership) {
    Node* node = Node::create();
    auto* state = new backend::ProgramState(nullptr);
    // With false the node adds a reference of its own, which makes two with the one from new.
    // Setting the same state again returns false and retains nothing, and null gives the node's
    // reference back.
    EXPECT_TRUE(node->setProgramState(state, false));
    EXPECT_EQ(state->getReferenceCount(), 2u);
    EXPECT_FALSE(node->setProgramState(state, false));
    EXPECT_EQ(state->getReferenceCount(), 2u);
    EXPECT_FALSE(node->setProgramState(nullptr, false));
    EXPECT_EQ(state->getReferenceCount(), 1u);
    // The count was 1, the test's own reference. Since the node now owns it, the test must not
    // release the state afterwards.
    EXPECT_TRUE(node->setProgramState(state, true));  // the node takes the caller's reference
    EXPECT_EQ(node->getProgramState(), state);
}

}  // namespace
}  // namespace ax::testing
