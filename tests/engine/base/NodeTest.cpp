// Node tree: ordering, lookup, enumerateChildren, lifecycle, and changes made from callbacks.

#include <cstdint>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "NodeTestSupport.h"
#include "base/Director.h"
#include "base/ProtectedNode.h"
#include "base/Scene.h"
#include "base/Vec2.h"

namespace ax::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using NodeOrderTest = NodeTreeTest;

// Sorting goes by z first and arrival number second. Setting the z order a node already has leaves
// its number alone, while a real change gives it a new one, so a node that leaves its z group and
// comes back ends up behind its equals.
TEST_F(NodeOrderTest, EqualZKeepsArrivalAndAChangedZSortsBehind) {
    Node* parent = Node::create();
    for (const char* name : {"A", "B", "C"}) {
        Node* child = Node::create();
        child->setName(name);
        parent->addChild(child, 0);
    }
    // Nothing visits the tree in this test, so each sort has to be asked for by hand.
    parent->sortAllChildren();
    EXPECT_THAT(childNames(parent), ElementsAre("A", "B", "C"));

    Node* a = parent->getChildByName("A");
    const uint32_t arrival = a->getOrderOfArrival();
    a->setLocalZOrder(0);  // unchanged: nothing happens
    EXPECT_EQ(a->getOrderOfArrival(), arrival);
    parent->sortAllChildren();
    EXPECT_THAT(childNames(parent), ElementsAre("A", "B", "C"));

    // The detour through 1 is needed because setting 0 on a node at 0 is a no-op, as checked
    // above. After two real changes A has z 0 again but a later arrival than B and C, which gives
    // B, C, A after the sort.
    a->setLocalZOrder(1);
    a->setLocalZOrder(0);
    // Unsorted until the next sort.
    EXPECT_THAT(childNames(parent), ElementsAre("A", "B", "C"));
    parent->sortAllChildren();
    EXPECT_THAT(childNames(parent), ElementsAre("B", "C", "A"));
}

// Both child lists of a protected node keep the one order: z, then arrival.
TEST_F(NodeOrderTest, SortsByLocalZWhateverTheArrival) {
    struct Case {
        std::vector<std::pair<const char*, int>> added;
        std::vector<std::string> sorted;
    };
    const Case cases[] = {
        {{{"zero", 0}, {"plus", 1}, {"minus", -1}}, {"minus", "zero", "plus"}},
        {{{"plus", 1}, {"minus", -1}, {"zero", 0}}, {"minus", "zero", "plus"}},
        {{{"a", 0}, {"b", 3}, {"c", -5}}, {"c", "a", "b"}},
        // Equal z orders, interleaved: each group keeps its arrival order.
        {{{"a", 1}, {"b", 0}, {"c", 1}, {"d", 0}, {"e", -2}, {"f", 1}}, {"e", "b", "d", "a", "c", "f"}},
        // The ends of the z range, with arrivals on both sides of them.
        {{{"top", INT32_MAX}, {"zero", 0}, {"bottom", INT32_MIN}, {"top2", INT32_MAX}, {"minus", -1}},
         {"bottom", "minus", "zero", "top", "top2"}},
    };
    // Each case puts equally named nodes with the same z into both lists, so one expected order
    // serves for the two. In the first case zero, plus, minus arrive in that order and must come
    // out as minus (-1), zero (0), plus (1).
    for (const Case& c : cases) {
        ProtectedNode* parent = ProtectedNode::create();
        for (const auto& [name, z] : c.added) {
            Node* child = Node::create();
            child->setName(name);
            parent->addChild(child, z);
            // A node can have only one parent and sit in one list, so the protected list gets a
            // twin of its own instead of the same child.
            Node* guarded = Node::create();
            guarded->setName(name);
            parent->addProtectedChild(guarded, z);
        }
        parent->sortAllChildren();
        parent->sortAllProtectedChildren();
        EXPECT_EQ(childNames(parent), c.sorted);
        // childNames() reads getChildren() only, so the names of the protected list are collected
        // here.
        std::vector<std::string> protectedNames;
        for (const Node* child : parent->getProtectedChildren()) {
            protectedNames.emplace_back(child->getName());
        }
        EXPECT_EQ(protectedNames, c.sorted);
    }
}

// Arrival numbers are unsigned 32-bit values compared as they are, with no allowance for wrapping.
// When the counter passes its maximum, the newer node gets the smaller number and sorts in front
// of the older one at the same z.
TEST_F(NodeOrderTest, ArrivalNumbersWrapAround) {
    // The counter is advanced before its value is handed out: from 0xFFFFFFFE the first child gets
    // 0xFFFFFFFF and the second wraps to 0.
    Node::setGlobalOrderOfArrival(0xFFFFFFFEu);
    Node* parent = Node::create();
    Node* old = Node::create();
    old->setName("old");
    Node* young = Node::create();
    young->setName("young");
    parent->addChild(old, 0);
    parent->addChild(young, 0);
    EXPECT_EQ(old->getOrderOfArrival(), 0xFFFFFFFFu);
    EXPECT_EQ(young->getOrderOfArrival(), 0u);
    parent->sortAllChildren();
    EXPECT_THAT(childNames(parent), ElementsAre("young", "old"));
}

// Covers three forms of addChild. The one with a tag must leave the name alone, the one with a
// name must leave the tag alone, and the one with neither uses the z order the node already has.
// Lookup by the untouched identity must still work afterwards.
TEST_F(NodeOrderTest, AddChildFormsKeepTheOtherIdentity) {
    Node* parent = Node::create();
    Node* tagged = Node::create();
    tagged->setName("keepname");
    parent->addChild(tagged, 2, 7);
    EXPECT_EQ(tagged->getName(), "keepname");
    EXPECT_EQ(tagged->getTag(), 7);
    EXPECT_EQ(tagged->getLocalZOrder(), 2);
    EXPECT_EQ(tagged->getParent(), parent);
    EXPECT_EQ(parent->getChildByName("keepname"), tagged);

    Node* named = Node::create();
    named->setTag(9);
    parent->addChild(named, 3, std::string_view("newname"));
    EXPECT_EQ(named->getTag(), 9);
    EXPECT_EQ(named->getName(), "newname");
    EXPECT_EQ(parent->getChildByTag(9), named);

    Node* plain = Node::create();
    plain->setName("own");
    plain->setLocalZOrder(-4);
    parent->addChild(plain);
    EXPECT_EQ(plain->getLocalZOrder(), -4);
    EXPECT_EQ(parent->getChildByName("own"), plain);
}

// The refused calls only log: the child stays with its first parent and gains no children. Stderr
// is captured around all three calls, but the text is checked only for the second-parent case.
TEST_F(NodeOrderTest, AddingANodeTwiceOrBelowItselfIsRefused) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    ::testing::internal::CaptureStderr();
    Node::create()->addChild(child);
    // This parent has no parent itself, so the refusal cannot come from the "already has a parent"
    // rule. It has to come from the loop the call would close, in which each node would hold the
    // other.
    child->addChild(parent);
    child->addChild(child);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(errors, HasSubstr("Node::addChild: child already has a parent"));
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(child->getChildrenCount(), 0u);
}

// A lookup returns the first match in list order, which here is named, unnamed, unnamed2. Several
// children share a name or a tag on purpose, to show which one wins.
TEST_F(NodeTreeTest, NameLookupGoesByNameAndItsHash) {
    Node* parent = Node::create();
    Node* unnamed = Node::create();
    JournalNode* named = JournalNode::create(nullptr, "unit");
    Node* unnamed2 = Node::create();
    parent->addChild(named);
    parent->addChild(unnamed);
    parent->addChild(unnamed2);
    EXPECT_EQ(parent->getChildByName(""), unnamed);
    EXPECT_EQ(parent->getChildByName("unit"), named);
    // A prefix is no match: the whole name has to agree.
    EXPECT_EQ(parent->getChildByName("uni"), nullptr);
    // No child was given a tag, so all three carry the default of -1 and the first in the list is
    // returned.
    EXPECT_EQ(parent->getChildByTag(-1), named);
    EXPECT_EQ(parent->getChildByTag(5), nullptr);
    // This node never joins the tree; only its hash is read. nameHash() exists on JournalNode
    // because the field is not public on Node.
    JournalNode* neighbour = JournalNode::create(nullptr, "unix");
    // The 64-bit XXH3 of the name with seed 0 (values from the reference library).
    EXPECT_EQ(named->nameHash(), 0xb85f310809c4dc9eULL);
    EXPECT_EQ(neighbour->nameHash(), 0xb958e4f31fc32e77ULL);
    EXPECT_NE(named->nameHash(), 0u);
    // The name and its hash change together, so the old name stops matching at once.
    named->setName("");
    EXPECT_EQ(named->nameHash(), 0u);
    EXPECT_EQ(parent->getChildByName("unit"), nullptr);
    EXPECT_EQ(parent->getChildByName(""), named);
}

TEST_F(NodeTreeTest, DescriptionsAndSimpleAccessors) {
    Node* node = Node::create();
    node->setTag(12);
    EXPECT_EQ(node->description(), "<Node | Tag = 12");
    EXPECT_FALSE(node->isRunning());
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getCameraMask(), 1);
    int data = 0;
    node->setUserData(&data);
    EXPECT_EQ(node->getUserData(), &data);

    Node* user = Node::create();
    // The single reference belongs to the autorelease pool, since create() returns an autoreleased
    // node. Setting the node as user object adds a second one, and replacing it with null gives
    // that one back.
    EXPECT_EQ(user->getReferenceCount(), 1u);
    node->setUserObject(user);
    EXPECT_EQ(user->getReferenceCount(), 2u);
    node->setUserObject(nullptr);
    EXPECT_EQ(user->getReferenceCount(), 1u);
}

TEST_F(NodeTreeTest, GetSceneOnlyBelowAScene) {
    Scene* scene = Scene::create();
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    a->addChild(b);
    // The search concerns nodes under a scene, so the scene itself reports none. A tree whose root
    // is a plain node reports none either, as the leaf below shows.
    EXPECT_EQ(scene->getScene(), nullptr);
    EXPECT_EQ(a->getScene(), scene);
    EXPECT_EQ(b->getScene(), scene);
    Node* root = Node::create();
    Node* leaf = Node::create();
    root->addChild(leaf);
    EXPECT_EQ(leaf->getScene(), nullptr);
}

// --- enumerateChildren ----------------------------------------------------------------------------

class EnumerateChildrenTest : public NodeTreeTest {
protected:
    // root ─ a ─ b(1)
    //      │   └ c
    //      ├ b(2)
    //      └ a2 ─ b(3)
    void SetUp() override {
        NodeTreeTest::SetUp();
        root = Node::create();
        a = named("a");
        root->addChild(a);
        a->addChild(named("b", 1));
        a->addChild(named("c"));
        root->addChild(named("b", 2));
        Node* a2 = named("a2");
        root->addChild(a2);
        a2->addChild(named("b", 3));
    }
    // The default tag of -1 means untagged to found(), which adds only tags of 0 or more to the
    // name. The node tagged 2 is listed as "b2" and the untagged one as "c".
    static Node* named(const char* name, int tag = -1) {
        Node* node = Node::create();
        node->setName(name);
        node->setTag(tag);
        return node;
    }
    // Lists what enumerateChildren() hands to its callback, in call order. Returning true from the
    // callback ends the search, so a stopAfter of 1 returns true at the first hit, while the
    // default of 0 never stops it.
    std::vector<std::string> found(const Node* start, std::string_view pattern, int stopAfter = 0) {
        std::vector<std::string> out;
        start->enumerateChildren(pattern, [&](Node* node) {
            out.push_back(std::string(node->getName()) + (node->getTag() >= 0 ? std::to_string(node->getTag()) : ""));
            return stopAfter > 0 && static_cast<int>(out.size()) == stopAfter;
        });
        return out;
    }

    Node* root = nullptr;
    Node* a = nullptr;
};

TEST_F(EnumerateChildrenTest, PatternsFindTheSpecifiedNodesInOrder) {
    // A plain pattern looks at direct children only, and each slash goes one level down. A leading
    // "//" searches the whole subtree, finishing the children of one node before going below them:
    // "//b" therefore gives b2 from the root's own level first, then b1 under a and b3 under a2.
    struct Case {
        const char* pattern;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"b", {"b2"}},
        {"a/b", {"b1"}},
        {"a.*/b", {"b1", "b3"}},
        {"//b", {"b2", "b1", "b3"}},
        {"//[bc]", {"b2", "b1", "c", "b3"}},
        {"a", {"a"}},
        {"x", {}},
        {"//", {}},  // too short to be recursive: a search for the empty name
    };
    for (const Case& c : cases) {
        EXPECT_EQ(found(root, c.pattern), c.expected) << c.pattern;
    }
    // Without the early stop this pattern gives three nodes, so a single entry shows that the
    // callback's true also ends a recursive search.
    EXPECT_THAT(found(root, "//b", 1), ElementsAre("b2"));
}

TEST_F(EnumerateChildrenTest, ParentRelativeSearch) {
    // x/.. searches the siblings, the node itself included; without a parent nothing happens.
    EXPECT_THAT(found(a, "a/.."), ElementsAre("a"));
    // The search moves up to the root and looks among its children, so it finds b2 there and not
    // b1, which lies below the starting node.
    EXPECT_THAT(found(a, "b/.."), ElementsAre("b2"));
    EXPECT_THAT(found(root, "a/.."), IsEmpty());
}

TEST_F(EnumerateChildrenTest, AnInvalidPatternIsLoggedAndFindsNothing) {
    ::testing::internal::CaptureStderr();
    // The message names the part of the path that failed to compile, here "[b" without the "a/" in
    // front of it. In the recursive case below, the leading "//" is left out in the same way.
    EXPECT_THAT(found(root, "a/[b"), IsEmpty());
    EXPECT_THAT(found(root, "//(unclosed"), IsEmpty());
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(errors, HasSubstr("Node::enumerateChildren: '[b' is not a valid regular expression"));
    EXPECT_THAT(errors, HasSubstr("'(unclosed'"));
}

// Detaching a hit changes the very list being searched. The order 2, 1, 3 is the same as in an
// undisturbed search, so no node is skipped or reported twice.
TEST_F(EnumerateChildrenTest, CallbackMayRemoveWhatItFinds) {
    std::vector<std::string> seen;
    root->enumerateChildren("//b", [&](Node* node) {
        seen.emplace_back(std::to_string(node->getTag()));
        node->removeFromParent();
        return false;
    });
    EXPECT_THAT(seen, ElementsAre("2", "1", "3"));
    EXPECT_THAT(found(root, "//b"), IsEmpty());
    // Removing the parent of the level being searched is survived too.
    root->enumerateChildren("//c", [&](Node* node) {
        node->getParent()->removeFromParent();
        return false;
    });
    EXPECT_EQ(root->getChildByName("a"), nullptr);
}

// --- Lifecycle --------------------------------------------------------------------------------

TEST_F(NodeTreeTest, LifecycleOrderWhenAddingAndRemovingUnderARunningParent) {
    std::vector<std::string> journal;
    JournalNode* parent = JournalNode::create(&journal, "P");
    // Calling the enter methods by hand makes the parent run without a scene or a director loop.
    // That state decides whether children added later are entered at once.
    parent->onEnter();
    parent->onEnterTransitionDidFinish();
    EXPECT_TRUE(parent->isRunning());
    JournalNode* child = JournalNode::create(&journal, "C");
    JournalNode* grandchild = JournalNode::create(&journal, "G");
    child->addChild(grandchild);
    // Drops the parent's own entries, so that the next check sees only what addChild causes.
    journal.clear();

    // Each phase covers the whole subtree, parent before child, before the next phase starts: G
    // has entered before C is told that the transition finished.
    parent->addChild(child);
    EXPECT_THAT(journal, ElementsAre("C:onEnter", "G:onEnter", "C:onEnterTransitionDidFinish",
                                     "G:onEnterTransitionDidFinish"));
    EXPECT_TRUE(grandchild->isRunning());

    journal.clear();
    // The child is used again under a second parent further down, so the test holds its own
    // reference until the release at the end.
    child->retain();
    parent->removeChild(child, true);
    EXPECT_THAT(journal, ElementsAre("C:onExitTransitionDidStart", "G:onExitTransitionDidStart", "C:onExit",
                                     "G:onExit", "C:cleanup", "G:cleanup"));
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);

    // A parent that is not running: neither exit callback, only the cleanup asked for.
    Node* idle = Node::create();
    idle->addChild(child);
    journal.clear();
    // With a parent that is not running and cleanup declined, removal only detaches the child, so
    // the journal stays empty.
    idle->removeChild(child, false);
    EXPECT_THAT(journal, IsEmpty());
    idle->addChild(child);
    idle->removeChild(child, true);
    EXPECT_THAT(journal, ElementsAre("C:cleanup", "G:cleanup"));
    child->release();
}

TEST_F(NodeTreeTest, LifecycleCallbacksRunFirst) {
    std::vector<std::string> journal;
    JournalNode* node = JournalNode::create(&journal, "N");
    // These callbacks write to the same journal as the node, which makes their place relative to
    // the overridden methods visible.
    node->setOnEnterCallback([&] { journal.push_back("callback:enter"); });
    node->setOnExitCallback([&] { journal.push_back("callback:exit"); });
    node->setOnEnterTransitionDidFinishCallback([&] { journal.push_back("callback:finish"); });
    node->setOnExitTransitionDidStartCallback([&] { journal.push_back("callback:start"); });
    // JournalNode notes an event before it calls the base method, and the callback is run from
    // that base method. Each "N:" entry therefore comes directly before its callback's entry.
    node->onEnter();
    node->onEnterTransitionDidFinish();
    node->onExitTransitionDidStart();
    node->onExit();
    EXPECT_THAT(journal, ElementsAre("N:onEnter", "callback:enter", "N:onEnterTransitionDidFinish", "callback:finish",
                                     "N:onExitTransitionDidStart", "callback:start", "N:onExit", "callback:exit"));
}

TEST_F(NodeTreeTest, RemoveAllChildrenDetachesEveryChild) {
    std::vector<std::string> journal;
    Node* parent = Node::create();
    // Only a running parent sends exit events to its children; without this call the journal would
    // hold the cleanup entries alone.
    parent->onEnter();
    JournalNode* a = JournalNode::create(&journal, "A");
    JournalNode* b = JournalNode::create(&journal, "B");
    parent->addChild(a);
    parent->addChild(b);
    a->retain();
    // At this point the pool, the parent and the test each hold a reference to A. Removal must
    // give back the parent's and no other, hence one less afterwards.
    const uint32_t references = a->getReferenceCount();
    journal.clear();
    // Children are taken one after the other: A goes through both exit steps and its cleanup
    // before B gets its first event.
    parent->removeAllChildren();
    EXPECT_THAT(journal, ElementsAre("A:onExitTransitionDidStart", "A:onExit", "A:cleanup", "B:onExitTransitionDidStart",
                                     "B:onExit", "B:cleanup"));
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(a->getReferenceCount(), references - 1);
    a->release();
    parent->onExit();
}

// --- Changes made from callbacks ----------------------------------------------------------------

TEST_F(NodeTreeTest, ChildRemovingItselfOnEnterIsSafe) {
    std::vector<std::string> journal;
    Node* parent = Node::create();
    JournalNode* leaver = JournalNode::create(&journal, "L");
    JournalNode* stayer = JournalNode::create(&journal, "S");
    // The node detaches itself while its own onEnter is still executing, and this removal gives up
    // the parent's reference to it.
    leaver->setOnEnterCallback([leaver] { leaver->removeFromParent(); });
    parent->addChild(leaver);
    parent->addChild(stayer);
    // These two must outlast the drain below. The leaver is left out on purpose, so that its
    // parent's reference is the last one when the callback runs.
    parent->retain();
    stayer->retain();
    drainPool();  // the leaver is held by its parent alone
    journal.clear();
    parent->onEnter();
    // The stayer moves from index 1 to 0 when the leaver goes. A plain index loop would continue
    // at 1 and miss it, so its entry here shows that the change is handled.
    EXPECT_THAT(namesOf(journal, "onEnter"), ElementsAre("L", "S"));
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_TRUE(stayer->isRunning());
    parent->onExit();
    stayer->release();
    parent->release();
}

TEST_F(NodeTreeTest, SiblingRemovedFromACallbackIsSkippedAndAddedOneIsEntered) {
    std::vector<std::string> journal;
    Node* parent = Node::create();
    JournalNode* first = JournalNode::create(&journal, "1");
    JournalNode* second = JournalNode::create(&journal, "2");
    JournalNode* third = JournalNode::create(&journal, "3");
    parent->addChild(first);
    parent->addChild(second);
    parent->addChild(third);
    // Declared before the lambda, which captures it by reference and reads it only when the
    // callback runs. By then it has been set to the node created after the drain.
    JournalNode* late = nullptr;
    first->setOnEnterCallback([&] {
        // After the drain only the parent holds the second node, so this can free it while the
        // loop over the children is still under way. The loop must not touch it again.
        parent->removeChild(second, true);
        parent->addChild(late);
    });
    parent->retain();
    drainPool();
    // Created after the drain so that the pool still holds it until the callback adds it to the
    // parent.
    late = JournalNode::create(&journal, "late");
    journal.clear();
    parent->onEnter();
    // The late node appears exactly once: it must not be entered both by being added and by the
    // loop that is running.
    EXPECT_THAT(namesOf(journal, "onEnter"), ElementsAre("1", "3", "late"));
    EXPECT_TRUE(late->isRunning());
    parent->onExit();
    parent->release();
}

TEST_F(NodeTreeTest, DrawMayRemoveSiblingsAndItsOwnParent) {
    std::vector<std::string> journal;
    Node* root = Node::create();
    Node* group = Node::create();
    root->addChild(group);
    JournalNode* a = JournalNode::create(&journal, "a");
    JournalNode* b = JournalNode::create(&journal, "b");
    JournalNode* c = JournalNode::create(&journal, "c");
    group->addChild(a);
    group->addChild(b);
    group->addChild(c);
    // Runs in the middle of the group's visit. It first drops the tree's only reference to b and
    // then takes the group off the root, although the group's children are still being gone
    // through.
    a->onDraw = [&] {
        group->removeChild(b, true);
        group->removeFromParent();
    };
    root->retain();
    drainPool();  // now only the tree holds group, a, b and c
    Renderer* renderer = Director::getInstance()->getRenderer();
    root->visit(renderer, Mat4::IDENTITY, 0);
    // The removed b is skipped, but c is still drawn: detaching the group does not cut short the
    // visit already in progress.
    EXPECT_THAT(namesOf(journal, "draw"), ElementsAre("a", "c"));
    EXPECT_EQ(root->getChildrenCount(), 0u);
    root->release();
}

}  // namespace
}  // namespace ax::testing

// A node that outlives the director (tests destroy it between cases) draws with the director
// made after it, never with the one that is gone.
TEST(NodeDirectorTest, ANodeOutlivingTheDirectorUsesTheNextOne) {
    ax::Node* node = ax::Node::create();
    // The test's own reference keeps the node alive whatever happens to the autorelease pool.
    node->retain();
    ax::Director::destroyInstance();
    // The form without arguments has to get its renderer and matrix stack from a director, and the
    // one that existed when the node was created is gone by now.
    node->visit();
    ax::Director* next = ax::Director::getInstance();
    EXPECT_EQ(next->getMatrix(ax::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW), ax::Mat4::IDENTITY)
        << "the visit pushed and popped on the new director's stack";
    node->release();
    // Leaves no director behind, so the next test that asks for one starts with a new instance.
    ax::Director::destroyInstance();
}
