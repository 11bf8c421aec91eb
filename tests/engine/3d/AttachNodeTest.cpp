#include "3d/AttachNode.h"

#include "3d/MeshRenderer.h"
#include "3d/Skeleton3D.h"
#include "Scene3DFixture.h"

namespace ax::testing {
namespace {

using AttachNodeTest = Scene3DFixture;

// The sample strip: bone1 at (0, 0.5, 0) under "root", bone2 one unit above bone1.
TEST_F(AttachNodeTest, ChildrenFollowTheBoneThenTheNodesOwnTransform) {
  MeshRenderer* strip = show(MeshRenderer::create(sampleModel("strip-0.9.m3b")));
  ASSERT_NE(strip, nullptr);
  strip->setPosition3D(Vec3(10, 0, 0));
  AttachNode* attach = strip->getAttachNode("bone2");
  ASSERT_NE(attach, nullptr);
  EXPECT_EQ(strip->getAttachNode("bone2"), attach);
  EXPECT_EQ(strip->getAttachNode("nobody"), nullptr);
  Node* child = Node::create();
  attach->addChild(child);
  frames(1);

  // bone2's world matrix: (0, 1.5, 0) in the renderer's space.
  Vec3 at;
  child->getNodeToWorldTransform().transformPoint(Vec3(), &at);
  EXPECT_EQ(at, Vec3(10, 1.5f, 0));

  // Moving the attach node happens in the bone's frame, after the bone.
  attach->setPosition3D(Vec3(0, 0, 1));
  child->getNodeToWorldTransform().transformPoint(Vec3(), &at);
  EXPECT_EQ(at, Vec3(10, 1.5f, 1));

  // The world-to-node transform undoes the whole chain.
  const Vec2 local = attach->convertToNodeSpace(Vec2(10, 1.5f));
  EXPECT_NEAR(local.x, 0.0f, 1e-5f);
  EXPECT_NEAR(local.y, 0.0f, 1e-5f);
}

TEST_F(AttachNodeTest, ABoneMovedUpTakesItsAttachedChildrenAlong) {
  MeshRenderer* strip = show(MeshRenderer::create(sampleModel("strip-0.9.m3b")));
  ASSERT_NE(strip, nullptr);
  Bone3D* bone1 = strip->getSkeleton()->getBoneByName("bone1");
  Node* child = Node::create();
  strip->getAttachNode("bone1")->addChild(child);
  frames(1);
  Vec3 before;
  child->getNodeToWorldTransform().transformPoint(Vec3(), &before);
  Mat4 moved = bone1->getLocalMat();
  moved.m[13] += 2.0f;
  bone1->setLocalMat(moved);
  frames(1);
  Vec3 after;
  child->getNodeToWorldTransform().transformPoint(Vec3(), &after);
  EXPECT_EQ(after - before, Vec3(0, 2, 0));
}

}  // namespace
}  // namespace ax::testing
