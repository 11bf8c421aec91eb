// ProtectedNode: the second child list, its order, lifecycle and drawing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/ProtectedNode.h"
#include "engine/base/NodeTestSupport.h"

namespace ax::testing {
namespace {

using ::testing::ElementsAre;

using ProtectedNodeTest = NodeTreeTest;

// Protected and ordinary children live in separate lists, yet are drawn in one pass. Two protected
// children share z 1, which shows that equal z keeps the order of adding.
TEST_F(ProtectedNodeTest, ProtectedChildrenSortDrawAndLiveWithTheNode) {
    std::vector<std::string> journal;
    ProtectedNode* node = ProtectedNode::create();
    node->addProtectedChild(JournalNode::create(&journal, "p+1"), 1, 11);
    node->addProtectedChild(JournalNode::create(&journal, "p-1"), -1, 12);
    node->addProtectedChild(JournalNode::create(&journal, "p+1b"), 1, 13);
    node->addChild(JournalNode::create(&journal, "c-1", -1));
    node->addChild(JournalNode::create(&journal, "c0", 0));
    // The ordinary count leaves the three protected children out.
    EXPECT_EQ(node->getChildrenCount(), 2u);
    EXPECT_EQ(node->getProtectedChildren().size(), 3u);
    EXPECT_EQ(node->getProtectedChildByTag(12)->getName(), "p-1");

    node->visit(nullptr, Mat4::IDENTITY, 0);
    // Protected children below zero come first, then the ordinary children, then the remaining
    // protected ones. That is why p-1 precedes c-1 although both have z -1.
    EXPECT_THAT(namesOf(journal, "draw"), ElementsAre("p-1", "c-1", "c0", "p+1", "p+1b"));

    // Re-ordering sorts behind equal z; removeAllChildren leaves the protected ones alone.
    node->reorderProtectedChild(node->getProtectedChildByTag(11), 1);
    // No visit comes between the reordering and the check, so the test sorts by hand.
    node->sortAllProtectedChildren();
    EXPECT_EQ(node->getProtectedChildren().back()->getName(), "p+1");
    node->removeAllChildren();
    EXPECT_EQ(node->getProtectedChildren().size(), 3u);

    // Drops the draw entries, so what follows records only the lifecycle.
    journal.clear();
    node->onEnter();
    EXPECT_THAT(namesOf(journal, "onEnter"), ElementsAre("p-1", "p+1b", "p+1"));
    node->removeProtectedChildByTag(12);
    // The node is still running here, so removing a protected child sends onExit to that child
    // alone.
    EXPECT_THAT(namesOf(journal, "onExit"), ElementsAre("p-1"));
    EXPECT_EQ(node->getProtectedChildByTag(12), nullptr);
    node->onExit();
    node->removeAllProtectedChildren();
    EXPECT_TRUE(node->getProtectedChildren().empty());
}

// One node goes into each list, and both loops hold them to the same values. The children keep
// their own opacity of 255 and white colour, so full cascading shows exactly the parent's values:
// 255 * 102 / 255 = 102.
TEST_F(ProtectedNodeTest, CascadedOpacityAndColourReachTheProtectedChildren) {
    ProtectedNode* node = ProtectedNode::create();
    Node* decoration = Node::create();
    Node* child = Node::create();
    node->addProtectedChild(decoration);
    node->addChild(child);
    node->setCascadeOpacityEnabled(true);
    node->setCascadeColorEnabled(true);
    node->setOpacity(102);
    node->setColor(Color3B(255, 0, 51));
    for (Node* n : {decoration, child}) {
        EXPECT_EQ(n->getDisplayedOpacity(), 102);
        EXPECT_EQ(n->getDisplayedColor(), Color3B(255, 0, 51));
    }
    // Turning cascading off gives both lists their own values back.
    node->setCascadeOpacityEnabled(false);
    node->setCascadeColorEnabled(false);
    for (Node* n : {decoration, child}) {
        EXPECT_EQ(n->getDisplayedOpacity(), 255);
        EXPECT_EQ(n->getDisplayedColor(), Color3B::WHITE);
    }
}

}  // namespace
}  // namespace ax::testing
