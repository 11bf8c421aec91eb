// Node transforms, conversions, visiting order and the dirty-flag pruning of model-view matrices.
#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "NodeTestSupport.h"
#include "base/AffineTransform.h"
#include "base/Camera.h"

namespace ax::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Absolute tolerance for results that pass through sines, cosines or matrix products. Values that
// must come out exactly are compared with EXPECT_EQ or == instead.
constexpr float kTolerance = 1e-4f;

void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
}

// Maps a point from the node's own space to its parent's. The tests below use it to check a
// transform by where it puts points, not by its matrix elements.
Vec2 toParent(const Node* node, const Vec2& point) {
    return PointApplyTransform(point, node->getNodeToParentTransform());
}

using NodeTransformTest = NodeTreeTest;

TEST_F(NodeTransformTest, AnchorSizeAndPositionPlaceTheNode) {
    Node* node = Node::create();
    node->setContentSize(Size(100, 50));
    // The anchor is a fraction of the content size: half of 100 by 50 is (50, 25). That point
    // lands on the position (200, 100), so the node's origin lies at (150, 75).
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(200, 100);
    EXPECT_EQ(node->getAnchorPointInPoints(), Vec2(50, 25));
    expectNear(toParent(node, Vec2(0, 0)), Vec2(150, 75));
    expectNear(toParent(node, Vec2(50, 25)), Vec2(200, 100));
    // Now the origin itself lands on the position, and the anchor offset no longer counts.
    node->setIgnoreAnchorPointForPosition(true);
    expectNear(toParent(node, Vec2(0, 0)), Vec2(200, 100));

    // The bounding box is the content rectangle in the parent's space.
    node->setIgnoreAnchorPointForPosition(false);
    const Rect box = node->getBoundingBox();
    expectNear(box.origin, Vec2(150, 75));
    EXPECT_NEAR(box.size.width, 100, kTolerance);
    EXPECT_NEAR(box.size.height, 50, kTolerance);
}

TEST_F(NodeTransformTest, RotationAndRotationSkew) {
    Node* node = Node::create();
    node->setRotationSkewX(30);
    node->setRotationSkewY(0);
    // With different X and Y angles there is no single rotation to express, and the quaternion is
    // expected to have no turn about Z.
    EXPECT_EQ(node->getRotationQuat().z, 0.0f);
    // The skew turns the columns apart: the X column stays, the Y column leans by 30 degrees.
    expectNear(toParent(node, Vec2(1, 0)), Vec2(1, 0));
    expectNear(toParent(node, Vec2(0, 1)), Vec2(std::sin(0.5235988f), std::cos(0.5235988f)));

    Node* rotated = Node::create();
    rotated->setRotation(30);
    EXPECT_EQ(rotated->getRotationSkewX(), 30.0f);
    EXPECT_EQ(rotated->getRotationSkewY(), 30.0f);
    // Node angles grow clockwise and quaternions turn counter-clockwise, hence the minus sign. A
    // quaternion holds the half angle, so 30 degrees appear as the sine of 15 degrees (0.2617994
    // radians).
    EXPECT_NEAR(rotated->getRotationQuat().z, -std::sin(0.2617994f), kTolerance);

    // setRotation with the X angle it already has does nothing, even while Y differs.
    node->setRotationSkewY(10);
    node->setRotation(30);
    EXPECT_EQ(node->getRotationSkewY(), 10.0f);

    Node* quat = Node::create();
    const float half = 0.7853982f;  // 45 degrees: a quarter turn about Z
    quat->setRotationQuat(Quaternion(0, 0, std::sin(half), std::cos(half)));
    EXPECT_NEAR(quat->getRotation(), -90.0f, kTolerance);
}

TEST_F(NodeTransformTest, ScaleIsAppliedAlongTheRotatedAxes) {
    Node* node = Node::create();
    node->setRotation(-90);  // counter-clockwise: the node's X axis along the parent's Y axis
    node->setScaleX(2);
    // Scale comes before rotation: (1, 0) is stretched to (2, 0) and then turned to (0, 2). In the
    // opposite order the point would end at (0, 1), and the one on the next line at (-2, 0).
    expectNear(toParent(node, Vec2(1, 0)), Vec2(0, 2));
    expectNear(toParent(node, Vec2(0, 1)), Vec2(-1, 0));
}

TEST_F(NodeTransformTest, SkewShearsTheAxes) {
    Node* node = Node::create();
    node->setSkewX(45);
    // The tangent of 45 degrees is 1, so a point at height 1 moves sideways by 1.
    expectNear(toParent(node, Vec2(0, 1)), Vec2(1, 1));
    // Cleared so that the second check sees the Y skew alone.
    node->setSkewX(0);
    node->setSkewY(45);
    expectNear(toParent(node, Vec2(1, 0)), Vec2(1, 1));
}

TEST_F(NodeTransformTest, NormalizedPositionFollowsTheParentSize) {
    Node* parent = Node::create();
    parent->setContentSize(Size(200, 100));
    Node* child = Node::create();
    parent->addChild(child);
    child->setPositionNormalized(Vec2(0.5f, 0.25f));
    // The normalized position is turned into points during a visit: 0.5 of 200 and 0.25 of 100
    // give (100, 25). A change of the parent's size therefore shows only after the next visit.
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(child->getPosition(), Vec2(100, 25));

    // The same position again keeps the normalized position in force; another one ends it.
    child->setPosition(100, 25);
    parent->setContentSize(Size(400, 100));
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(child->getPosition(), Vec2(200, 25));
    child->setPosition(1, 1);
    parent->setContentSize(Size(800, 100));
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(child->getPosition(), Vec2(1, 1));
}

TEST_F(NodeTransformTest, ConversionsBetweenSpaces) {
    Node* root = Node::create();
    root->setPosition(10, 20);
    Node* child = Node::create();
    child->setPosition(5, 5);
    child->setScale(2);
    root->addChild(child);
    // The child scales by 2 and moves by (5, 5), then the root moves by (10, 20): x is 1 * 2 + 5 +
    // 10 = 17 and y is 1 * 2 + 5 + 20 = 27.
    expectNear(child->convertToWorldSpace(Vec2(1, 1)), Vec2(17, 27));
    expectNear(child->convertToNodeSpace(Vec2(17, 27)), Vec2(1, 1));
    EXPECT_TRUE(child->getNodeToParentTransform(root) == child->getNodeToParentTransform());
    child->setContentSize(Size(10, 10));
    EXPECT_TRUE(child->hitTest(Vec2(35, 45)));   // the far corner, edges included
    // Taken back to node space, x is (36 - 15) / 2 = 10.5, just beyond the width of 10.
    EXPECT_FALSE(child->hitTest(Vec2(36, 45)));
    expectNear(child->getAnchorWorldPosition(), Vec2(15, 25));
    const AffineTransform affine = child->getNodeToWorldAffineTransform();
    EXPECT_NEAR(affine.tx, 15, kTolerance);
    EXPECT_NEAR(affine.a, 2, kTolerance);
    const AffineTransform inverse = child->getWorldToNodeAffineTransform();
    EXPECT_NEAR(inverse.a, 0.5f, kTolerance);
    // Element 12 is the x translation. Undoing a move by 5 and a scale of 2 gives -5 / 2 = -2.5.
    EXPECT_NEAR(child->getParentToNodeTransform().m[12], -2.5f, kTolerance);
}

TEST_F(NodeTransformTest, AdditionalTransformClearsBackExactly) {
    Node* node = Node::create();
    node->setPosition(3, 4);
    node->setRotation(17);
    // A copy, not a reference: the getter returns the node's own matrix, which the calls below
    // change.
    const Mat4 plain = node->getNodeToParentTransform();
    Mat4 extra;
    Mat4::createScale(2, 3, 1, &extra);
    node->setAdditionalTransform(extra);
    // The extra transform stands on the right, so it acts on a point before the node's own
    // rotation and position do.
    EXPECT_TRUE(node->getNodeToParentTransform() == plain * extra);
    node->setAdditionalTransform(nullptr);
    // Compared exactly, because taking the extra matrix out again by calculation could leave
    // rounding errors behind.
    EXPECT_TRUE(node->getNodeToParentTransform() == plain);
}

TEST_F(NodeTransformTest, VisitDrawsNegativeZChildrenBeforeTheParent) {
    std::vector<std::string> journal;
    JournalNode* parent = JournalNode::create(&journal, "P");
    // The children are added out of z order and never sorted by hand; the visit has to do that
    // itself.
    parent->addChild(JournalNode::create(&journal, "two", 2));
    parent->addChild(JournalNode::create(&journal, "zero", 0));
    JournalNode* minus = JournalNode::create(&journal, "minus", -1);
    minus->addChild(JournalNode::create(&journal, "minus.child"));
    parent->addChild(minus);
    // JournalNode::draw() does not use the renderer, so null will do here.
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    // The z order counts only among siblings: "minus.child" has z 0 but is drawn with its parent's
    // subtree, before P.
    EXPECT_THAT(namesOf(journal, "draw"), ElementsAre("minus", "minus.child", "P", "zero", "two"));

    journal.clear();
    minus->setVisible(false);
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_THAT(namesOf(journal, "draw"), ElementsAre("P", "zero", "two"));
    parent->setVisible(false);
    journal.clear();
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    // Checks the whole journal, not just the draw entries: visiting a hidden root must cause no
    // event at all.
    EXPECT_THAT(journal, IsEmpty());
}

TEST_F(NodeTransformTest, UnchangedSubtreesKeepTheirMatrices) {
    JournalNode* root = JournalNode::create(nullptr, "root");
    JournalNode* child = JournalNode::create(nullptr, "child");
    JournalNode* grandchild = JournalNode::create(nullptr, "grandchild");
    root->addChild(child);
    child->addChild(grandchild);
    child->setPosition(10, 0);
    grandchild->setPosition(0, 5);

    root->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(grandchild->getModelViewTransform().m[12], 10.0f);
    EXPECT_EQ(grandchild->getModelViewTransform().m[13], 5.0f);
    // The counter goes up each time the local transform is read through the overridden getter. The
    // test takes these reads as the sign that a model-view matrix is being recomputed.
    auto resetCounts = [&] { root->localTransformReads = child->localTransformReads = grandchild->localTransformReads = 0; };

    // Nothing changed: no matrix is recomputed.
    resetCounts();
    root->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(root->localTransformReads + child->localTransformReads + grandchild->localTransformReads, 0);

    // The root moved: every model-view matrix below it is recomputed.
    resetCounts();
    root->setPosition(100, 0);
    root->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(root->localTransformReads, 1);
    EXPECT_EQ(child->localTransformReads, 1);
    EXPECT_EQ(grandchild->localTransformReads, 1);
    // The sum of the offsets on the way down: 100 from the root, 10 from the child and 0 from the
    // grandchild.
    EXPECT_EQ(grandchild->getModelViewTransform().m[12], 110.0f);

    // Only the grandchild moved: its ancestors are left alone.
    resetCounts();
    grandchild->setPosition(0, 6);
    root->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(root->localTransformReads + child->localTransformReads, 0);
    EXPECT_EQ(grandchild->localTransformReads, 1);

    // Setting an unchanged value marks nothing.
    resetCounts();
    grandchild->setPosition(0, 6);
    // Scale 1, rotation 0 and anchor (0, 0) are the values a new node starts with, so none of
    // these calls changes anything.
    grandchild->setScale(1);
    grandchild->setRotation(0);
    grandchild->setAnchorPoint(Vec2(0, 0));
    root->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(grandchild->localTransformReads, 0);
}

TEST_F(NodeTransformTest, NodeHiddenFromTheCameraKeepsItsDirtyMarks) {
    std::vector<std::string> journal;
    JournalNode* node = JournalNode::create(&journal, "N");
    node->setCameraMask(2, false);
    node->setPosition(7, 0);
    Camera* camera = Camera::create();
    Camera::setVisitingCamera(camera);  // flag 1: does not see the node
    node->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_THAT(journal, IsEmpty());
    // The matrix still lacks the new position: a visit that skips the node must not use up its
    // dirty mark.
    EXPECT_EQ(node->getModelViewTransform().m[12], 0.0f);
    camera->setCameraFlag(CameraFlag::USER1);
    // The node has not changed between the two visits. Its x of 7 can only arrive now if the mark
    // from setPosition() survived the first one.
    node->visit(nullptr, Mat4::IDENTITY, 0);
    // The visiting camera is static state. Left set, it would reach into later tests and point to
    // a camera that the pool has released.
    Camera::setVisitingCamera(nullptr);
    EXPECT_THAT(journal, ElementsAre("N:draw"));
    EXPECT_EQ(node->getModelViewTransform().m[12], 7.0f);
}

TEST_F(NodeTransformTest, CameraMaskCanCoverTheSubtree) {
    Node* root = Node::create();
    Node* child = Node::create();
    root->addChild(child);
    root->setCameraMask(6, false);
    EXPECT_EQ(child->getCameraMask(), 1);
    // With the second argument true the mask replaces the child's own; with false, as above, the
    // child keeps its default of 1.
    root->setCameraMask(4, true);
    EXPECT_EQ(child->getCameraMask(), 4);
}

}  // namespace
}  // namespace ax::testing
