// The layout component's rules: edges and margins, fractions, stretching, the exclusive
// switches, and re-applying a whole subtree after its root is resized.
#include <functional>

#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "base/Node.h"
#include "base/PoolManager.h"
#include "ui/LayoutComponent.h"

namespace ax::ui::testing {
namespace {

// These tests need no scene. The nodes come from create() and belong to the autorelease pool, with
// children also held by their parents; clearing the pool after each test frees them, so pointers
// hold only within one test.
class LayoutComponentTest : public ::testing::Test {
protected:
    void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }
};

TEST_F(LayoutComponentTest, HorizontalRules) {
    using Edge = LayoutComponent::HorizontalEdge;
    struct Case {
        const char* name;
        float parentWidth;
        float anchor;
        // Runs after the component is attached to its node, so the setters already have a node and
        // a parent to work on.
        std::function<void(LayoutComponent*)> setUp;
        // The expected position of the anchor point, not of the left edge, and the expected width.
        float x, width;
    };
    // The node is 50 wide. Right edge: 200 - 15 - 0.5 * 50 = 160; left edge: 15 + 0.5 * 50 = 40.
    // Edge Center pins both sides: the width is 100 - 10 - 20 = 70 and x is 10 plus anchor times
    // 70, so 10 or 45. Margins of 70 and 60 leave -30, held at 0. Fractions of 200 give 0.25 * 200
    // = 50 and 0.5 * 200 = 100. Stretching without an edge gives 0.1 * 200 = 20. The last two rows
    // leave the node untouched.
    const Case cases[] = {
        {"right edge", 200, 0.5f, [](LayoutComponent* c) { c->setHorizontalEdge(Edge::Right); c->setRightMargin(15); }, 160, 50},
        {"left edge", 200, 0.5f, [](LayoutComponent* c) { c->setHorizontalEdge(Edge::Left); c->setLeftMargin(15); }, 40, 50},
        {"both edges stretched", 100, 0.0f,
         [](LayoutComponent* c) { c->setHorizontalEdge(Edge::Center); c->setStretchWidthEnabled(true); c->setLeftMargin(10); c->setRightMargin(20); },
         10, 70},
        {"both edges stretched, centred anchor", 100, 0.5f,
         [](LayoutComponent* c) { c->setHorizontalEdge(Edge::Center); c->setStretchWidthEnabled(true); c->setLeftMargin(10); c->setRightMargin(20); },
         45, 70},
        {"margins wider than the parent", 100, 0.0f,
         [](LayoutComponent* c) { c->setHorizontalEdge(Edge::Center); c->setStretchWidthEnabled(true); c->setLeftMargin(70); c->setRightMargin(60); },
         70, 0},
        {"fractions", 200, 0.0f,
         [](LayoutComponent* c) { c->setPositionPercentXEnabled(true); c->setPercentWidthEnabled(true); c->setPositionPercentX(0.25f); c->setPercentWidth(0.5f); },
         50, 100},
        {"stretch on edge none takes the width fraction", 200, 0.0f,
         [](LayoutComponent* c) { c->setStretchWidthEnabled(true); c->setLeftMargin(5); c->setPercentWidth(0.1f); },
         5, 20},
        {"percent only skips the edge", 200, 0.5f,
         [](LayoutComponent* c) { c->setHorizontalEdge(Edge::Right); c->setRightMargin(15); c->setPercentOnlyEnabled(true); },
         0, 50},
        {"inactive", 200, 0.5f,
         [](LayoutComponent* c) { c->setHorizontalEdge(Edge::Right); c->setActiveEnabled(false); }, 0, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = Node::create();
        parent->setContentSize(Size(c.parentWidth, 100));
        Node* node = Node::create();
        node->setContentSize(Size(50, 10));
        node->setAnchorPoint(Vec2(c.anchor, 0));
        parent->addChild(node);
        LayoutComponent* component = LayoutComponent::getOrCreate(node);
        // Asking again must answer the component already attached and not add a second one.
        ASSERT_EQ(LayoutComponent::getOrCreate(node), component);
        // A known start, so that rows in which no rule applies can expect x to be still 0.
        node->setPosition(Vec2::ZERO);
        c.setUp(component);
        component->applyLayout();
        EXPECT_FLOAT_EQ(node->getPosition().x, c.x);
        EXPECT_FLOAT_EQ(node->getContentSize().width, c.width);
    }
}

TEST_F(LayoutComponentTest, VerticalEdgesMirrorTheHorizontalOnes) {
    using Edge = LayoutComponent::VerticalEdge;
    Node* parent = Node::create();
    parent->setContentSize(Size(100, 200));
    Node* node = Node::create();
    node->setContentSize(Size(10, 50));
    node->setAnchorPoint(Vec2(0, 0.5f));
    parent->addChild(node);
    LayoutComponent* component = LayoutComponent::getOrCreate(node);
    component->setVerticalEdge(Edge::Top);
    component->setTopMargin(15);
    component->applyLayout();
    // Measured from the top: 200 - 15 - 0.5 * 50 = 160, the same sum as for the right edge.
    EXPECT_FLOAT_EQ(node->getPosition().y, 160.0f);
    component->setVerticalEdge(Edge::Center);
    component->setStretchHeightEnabled(true);
    component->setBottomMargin(10);
    component->setTopMargin(20);
    component->applyLayout();
    // Pinned to both edges: 200 - 10 - 20 = 170, and the anchor is then at 10 + 0.5 * 170 = 95.
    EXPECT_FLOAT_EQ(node->getContentSize().height, 170.0f);
    EXPECT_FLOAT_EQ(node->getPosition().y, 95.0f);
}

// Two switches that would decide the same value cannot both be on: an edge rivals a position
// fraction, and stretching rivals a size fraction. The one set last wins. The component has no
// node here, so the switches work without one.
TEST_F(LayoutComponentTest, RivalSwitchesTurnEachOtherOff) {
    LayoutComponent* component = LayoutComponent::create();
    component->setHorizontalEdge(LayoutComponent::HorizontalEdge::Right);
    component->setPositionPercentXEnabled(true);
    EXPECT_EQ(component->getHorizontalEdge(), LayoutComponent::HorizontalEdge::None);
    component->setHorizontalEdge(LayoutComponent::HorizontalEdge::Left);
    EXPECT_FALSE(component->isPositionPercentXEnabled());
    component->setPercentWidthEnabled(true);
    component->setStretchWidthEnabled(true);
    EXPECT_FALSE(component->isPercentWidthEnabled());
    component->setPercentWidthEnabled(true);
    EXPECT_FALSE(component->isStretchWidthEnabled());
    // Switching one rival off must not switch the other back on; both may be off together.
    component->setPercentWidthEnabled(false);
    EXPECT_FALSE(component->isStretchWidthEnabled());
    component->setVerticalEdge(LayoutComponent::VerticalEdge::Top);
    component->setPositionPercentYEnabled(true);
    EXPECT_EQ(component->getVerticalEdge(), LayoutComponent::VerticalEdge::None);
}

TEST_F(LayoutComponentTest, SettingAFractionPlacesAndRederivesTheMargins) {
    Node* parent = Node::create();
    parent->setContentSize(Size(200, 100));
    Node* node = Node::create();
    node->setContentSize(Size(40, 20));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    parent->addChild(node);
    LayoutComponent* component = LayoutComponent::getOrCreate(node);
    component->setPositionPercentXEnabled(true);
    component->setPositionPercentX(0.5f);
    // Setting the fraction places the node at once, without applyLayout(): 0.5 * 200 = 100.
    EXPECT_FLOAT_EQ(node->getPosition().x, 100.0f);
    // The margins are worked out from the new place. The node is 40 wide and centred on x 100, so
    // it covers 80..120 and leaves 80 on the left and 200 - 120 = 80 on the right.
    EXPECT_FLOAT_EQ(component->getLeftMargin(), 80.0f);
    EXPECT_FLOAT_EQ(component->getRightMargin(), 80.0f);
    component->setPercentHeightEnabled(true);
    component->setPercentHeight(0.5f);
    // Half of the parent's height of 100.
    EXPECT_FLOAT_EQ(node->getContentSize().height, 50.0f);
    // Bad fractions are refused and the stored ones stay.
    ::testing::internal::CaptureStdout();
    component->setPercentHeight(-1.0f);
    // A value that is not a number would fail any plain comparison, so it is tested apart from the
    // negative one.
    component->setPositionPercentX(std::numeric_limits<float>::quiet_NaN());
    const std::string logged = ::testing::internal::GetCapturedStdout();
    EXPECT_FLOAT_EQ(component->getPercentHeight(), 0.5f);
    EXPECT_FLOAT_EQ(component->getPositionPercentX(), 0.5f);
    EXPECT_NE(logged.find("LayoutComponent: height fraction -1 is negative or not a number"), std::string::npos) << logged;
}

TEST_F(LayoutComponentTest, ApplyingTheRootReplacesEveryDescendant) {
    Node* window = Node::create();
    window->setContentSize(Size(100, 100));
    Node* root = Node::create();
    window->addChild(root);
    Node* panel = Node::create();
    root->addChild(panel);
    // Has no component and stands before the leaf among the panel's children, so the leaf can only
    // be reached if the walk carries on past such a node.
    Node* plainBetween = Node::create();
    panel->addChild(plainBetween);
    Node* leaf = Node::create();
    panel->addChild(leaf);
    LayoutComponent* rootLayout = LayoutComponent::getOrCreate(root);
    rootLayout->setPercentContentSizeEnabled(true);
    // Fractions of 1 make the root fill the window.
    rootLayout->setPercentContentSize(1.0f, 1.0f);
    LayoutComponent* panelLayout = LayoutComponent::getOrCreate(panel);
    panelLayout->setHorizontalEdge(LayoutComponent::HorizontalEdge::Center);
    panelLayout->setStretchWidthEnabled(true);
    panelLayout->setLeftMargin(10);
    panelLayout->setRightMargin(10);
    LayoutComponent* leafLayout = LayoutComponent::getOrCreate(leaf);
    leafLayout->setPositionPercentXEnabled(true);
    leafLayout->setPositionPercentX(1.0f);

    window->setContentSize(Size(300, 100));
    // Called on the root alone, after the window has its new size. Parents must be laid out before
    // their children, because each level measures the one above: the root becomes 300, the panel
    // 300 - 10 - 10 = 280, and the leaf sits at 1.0 * 280 = 280.
    rootLayout->applyLayout();
    EXPECT_FLOAT_EQ(root->getContentSize().width, 300.0f);
    EXPECT_FLOAT_EQ(panel->getContentSize().width, 280.0f);
    EXPECT_FLOAT_EQ(leaf->getPosition().x, 280.0f);
}

}  // namespace
}  // namespace ax::ui::testing
