// An empty mesh node as a container of 2D nodes: its visit marks their commands 3D, so they join
// the 3D transparent queue and draw far to near by their depth instead of in child order, and
// mirrored 2D nodes are not culled by that queue's back-face culling.
#include "2d/DrawNode.h"
#include "3d/MeshRenderer.h"
#include "Scene3DFixture.h"

namespace ax::testing {
namespace {

class ContainerTest : public Scene3DFixture {
protected:
  // A square of 2 units round the origin at height z, mirrored when asked.
  static Node* square(float z, const Color4F& color, bool mirrored = false) {
    DrawNode* node = DrawNode::create();
    node->drawSolidRect(Vec2(-1, -1), Vec2(1, 1), color);
    node->setPositionZ(z);
    if (mirrored) {
      node->setScaleX(-1.0f);
    }
    return node;
  }
  // Near red first, far green second, overlapping in the middle of the view.
  Node* holding(Node* holder) {
    holder->addChild(square(0.5f, Color4F(1, 0, 0, 1)));
    holder->addChild(square(0.0f, Color4F(0, 1, 0, 1)));
    return holder;
  }
};

TEST_F(ContainerTest, CommandsUnderTheContainerDrawFarToNear) {
  show(holding(Node::create()));
  frames();
  EXPECT_EQ(pixel(kWidth / 2, kHeight / 2), (Rgba{0, 255, 0, 255})) << "a plain node draws in child order";

  content->removeAllChildren();
  show(holding(MeshRenderer::create()));
  frames();
  EXPECT_EQ(pixel(kWidth / 2, kHeight / 2), (Rgba{255, 0, 0, 255})) << "the nearer square draws last";
}

TEST_F(ContainerTest, MirroredNodesUnderTheContainerStayDrawn) {
  MeshRenderer* container = show(MeshRenderer::create());
  container->addChild(square(0.0f, Color4F(0, 0, 1, 1), true));
  container->setCameraMask(static_cast<uint16_t>(CameraFlag::USER1), true);
  frames();
  EXPECT_EQ(pixel(kWidth / 2, kHeight / 2), (Rgba{0, 0, 255, 255}));
}

}  // namespace
}  // namespace ax::testing
