// Sliced and flipped sprites, draw-node shapes and clipping nodes, drawn through the renderer:
// what reaches the pixels.
#include <gtest/gtest.h>

#include "2d/ClippingNode.h"
#include "2d/DrawNode.h"
#include "2d/Sprite.h"
#include "2d/SpriteBatchNode.h"
#include "2d/SpriteFrame.h"
#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "engine/renderer/RenderFixture.h"
#include "renderer/StencilStateManager.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/backend/ProgramManager.h"
#include "renderer/backend/ProgramState.h"

namespace ax::testing {
namespace {

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};

class ShapesAndClippingTest : public RenderFixture {
protected:
  void TearDown() override {
    PoolManager::getInstance()->getCurrentPool()->clear();
    for (Texture2D* texture : textures) {
      texture->release();
    }
    RenderFixture::TearDown();
  }

  // A texture of `width` x `height` pixels, rows from the top, nearest sampling.
  Texture2D* makeTexture(int width, int height, const std::vector<Rgba>& pixels) {
    auto* texture = new Texture2D();
    EXPECT_TRUE(texture->initWithData(pixels.data(), pixels.size() * 4, backend::PixelFormat::RGBA8, width, height));
    texture->setNearestFiltering();
    textures.push_back(texture);
    return texture;
  }

  // Clip space from -1 to 1 shows points 0 to `width` x `height` of the parent.
  static Mat4 showing(float width, float height) {
    Mat4 scale;
    Mat4::createScale(2.0f / width, 2.0f / height, 1.0f, &scale);
    Mat4 shift;
    Mat4::createTranslation(-1.0f, -1.0f, 0.0f, &shift);
    return shift * scale;
  }

  void drawNode(Node* node, const Mat4& parent) {
    frame(Color4F(0.0f, 0.0f, 0.0f, 1.0f), [&] { node->visit(renderer, parent, 1); });
  }

  std::vector<Texture2D*> textures;
};

TEST_F(ShapesAndClippingTest, ASlicedSpriteKeepsItsCornersAndStretchesItsCentre) {
  // Corners red, edges green, centre blue.
  Texture2D* texture = makeTexture(3, 3, {kRed, kGreen, kRed, kGreen, kBlue, kGreen, kRed, kGreen, kRed});
  Sprite* sprite = Sprite::createWithTexture(texture);
  sprite->setAnchorPoint(Vec2(0.0f, 0.0f));
  sprite->setCenterRectNormalized(Rect(1.0f / 3, 1.0f / 3, 1.0f / 3, 1.0f / 3));
  ASSERT_EQ(sprite->getRenderMode(), Sprite::RenderMode::SLICE9);
  EXPECT_EQ(sprite->getPolygonInfo().getVertCount(), 16u);
  EXPECT_EQ(sprite->getPolygonInfo().getTrianglesCount(), 18u);
  sprite->setContentSize(Size(30, 30));
  drawNode(sprite, showing(30, 30));

  struct Case {
    const char* where;
    int x, y;
    Rgba expected;
  };
  // One point of the 30-point sprite is about two pixels: the borders stay that thin.
  const Case cases[] = {
      {"top-left corner", 0, 0, kRed},
      {"bottom-right corner", kWidth - 1, kHeight - 1, kRed},
      {"top edge", kWidth / 2, 0, kGreen},
      {"left edge", 0, kHeight / 2, kGreen},
      {"centre", kWidth / 2, kHeight / 2, kBlue},
      {"inside the centre near its corner", 4, 4, kBlue},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pixel(c.x, c.y), c.expected) << c.where;
  }

  // Back to one quad: the picture is scaled as a whole, the centre cell a third of it.
  sprite->setCenterRectNormalized(Rect(0, 0, 1, 1));
  EXPECT_EQ(sprite->getRenderMode(), Sprite::RenderMode::QUAD);
  drawNode(sprite, showing(30, 30));
  EXPECT_EQ(pixel(4, 4), kRed);
  EXPECT_EQ(pixel(kWidth / 2, kHeight / 2), kBlue);
}

TEST_F(ShapesAndClippingTest, CentreRectanglesApplyOnlyInQuadAndSliceModes) {
  Texture2D* texture = makeTexture(1, 1, {kWhite});
  Sprite* sprite = Sprite::createWithTexture(texture, Rect(0, 0, 1, 1));
  sprite->setContentSize(Size(9, 9));
  // In points of the texture rectangle.
  sprite->setCenterRect(Rect(0.25f, 0.25f, 0.5f, 0.5f));
  EXPECT_EQ(sprite->getCenterRectNormalized(), Rect(0.25f, 0.25f, 0.5f, 0.5f));
  EXPECT_EQ(sprite->getRenderMode(), Sprite::RenderMode::SLICE9);
  // Stretching off forces the whole picture.
  sprite->setStretchEnabled(false);
  EXPECT_EQ(sprite->getRenderMode(), Sprite::RenderMode::QUAD);
  EXPECT_EQ(sprite->getCenterRectNormalized(), Rect(0, 0, 1, 1));
  sprite->setStretchEnabled(true);

  PolygonInfo mesh;
  mesh.vertices.resize(3);
  mesh.vertices[1].vertices = Vec3(1, 0, 0);
  mesh.vertices[2].vertices = Vec3(0, 1, 0);
  mesh.indices = {0, 1, 2};
  sprite->setPolygonInfo(mesh);
  EXPECT_EQ(sprite->getRenderMode(), Sprite::RenderMode::POLYGON);
  sprite->setCenterRectNormalized(Rect(0.1f, 0.1f, 0.8f, 0.8f));
  EXPECT_EQ(sprite->getRenderMode(), Sprite::RenderMode::POLYGON);
  EXPECT_EQ(sprite->getPolygonInfo().getVertCount(), 3u);

  // A mesh whose indices name missing vertices is refused.
  PolygonInfo broken = mesh;
  broken.indices = {0, 1, 7};
  sprite->setPolygonInfo(broken);
  EXPECT_EQ(sprite->getPolygonInfo().indices, (std::vector<uint16_t>{0, 1, 2}));
}

TEST_F(ShapesAndClippingTest, APolygonSpriteDrawsItsMesh) {
  Texture2D* texture = makeTexture(1, 1, {kGreen});
  Sprite* sprite = Sprite::createWithTexture(texture);
  sprite->setAnchorPoint(Vec2(0, 0));
  // The lower-left half of the view.
  PolygonInfo mesh;
  mesh.vertices.resize(3);
  mesh.vertices[0].vertices = Vec3(0, 0, 0);
  mesh.vertices[1].vertices = Vec3(1, 0, 0);
  mesh.vertices[2].vertices = Vec3(0, 1, 0);
  for (V3F_C4B_T2F& vertex : mesh.vertices) {
    vertex.texCoords = Vec2(0.5f, 0.5f);
  }
  mesh.indices = {0, 1, 2};
  sprite->setPolygonInfo(mesh);
  drawNode(sprite, showing(1, 1));
  EXPECT_EQ(pixel(2, kHeight - 3), kGreen);
  EXPECT_EQ(pixel(kWidth - 3, 2), kBlack);
}

TEST_F(ShapesAndClippingTest, FlipsMirrorThePicture) {
  // Red, green on the top row; blue, white below.
  Texture2D* texture = makeTexture(2, 2, {kRed, kGreen, kBlue, kWhite});
  struct Case {
    bool flipX, flipY;
    Rgba topLeft, bottomRight;
  };
  const Case cases[] = {
      {false, false, kRed, kWhite},
      {true, false, kGreen, kBlue},
      {false, true, kBlue, kGreen},
      {true, true, kWhite, kRed},
  };
  for (const Case& c : cases) {
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setFlippedX(c.flipX);
    sprite->setFlippedY(c.flipY);
    drawNode(sprite, showing(2, 2));
    EXPECT_EQ(pixel(2, 2), c.topLeft) << c.flipX << c.flipY;
    EXPECT_EQ(pixel(kWidth - 3, kHeight - 3), c.bottomRight) << c.flipX << c.flipY;
  }
}

TEST_F(ShapesAndClippingTest, TheGreyProgramDrawsInGrey) {
  Texture2D* texture = makeTexture(1, 1, {kRed});
  Sprite* sprite = Sprite::createWithTexture(texture);
  sprite->setAnchorPoint(Vec2(0, 0));
  ASSERT_TRUE(sprite->setBuiltinProgram(backend::GRAY_SCALE));
  drawNode(sprite, showing(1, 1));
  const Rgba grey = pixel(kWidth / 2, kHeight / 2);
  EXPECT_EQ(grey.r, grey.g);
  EXPECT_EQ(grey.g, grey.b);
  EXPECT_GT(grey.r, 0);
  EXPECT_LT(grey.r, 255);
  ASSERT_TRUE(sprite->setBuiltinProgram(backend::POSITION_TEXTURE_COLOR));
  drawNode(sprite, showing(1, 1));
  EXPECT_EQ(pixel(kWidth / 2, kHeight / 2), kRed);
  EXPECT_FALSE(sprite->setBuiltinProgram(9999));
}

TEST_F(ShapesAndClippingTest, ABatchNodeDrawsItsSpritesInOneDraw) {
  Texture2D* texture = makeTexture(2, 1, {kRed, kBlue});
  SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture, 1);
  ASSERT_NE(batch, nullptr);
  Sprite* left = Sprite::createWithTexture(texture, Rect(0, 0, 1, 1));
  Sprite* right = Sprite::createWithTexture(texture, Rect(1, 0, 1, 1));
  left->setAnchorPoint(Vec2(0, 0));
  right->setAnchorPoint(Vec2(0, 0));
  right->setPosition(Vec2(1, 0));
  batch->addChild(left);
  batch->addChild(right);
  EXPECT_EQ(left->getRenderMode(), Sprite::RenderMode::QUAD_BATCHNODE);
  drawNode(batch, showing(2, 1));
  EXPECT_EQ(pixel(4, kHeight / 2), kRed);
  EXPECT_EQ(pixel(kWidth - 4, kHeight / 2), kBlue);
  EXPECT_EQ(renderer->getDrawnBatches(), 1u);
  EXPECT_EQ(right->getAtlasIndex(), 1);
  // The atlas grew past its first capacity.
  EXPECT_GE(batch->getTextureAtlas()->getCapacity(), 2u);

  batch->removeChild(right, true);
  EXPECT_EQ(right->getRenderMode(), Sprite::RenderMode::QUAD);
  drawNode(batch, showing(2, 1));
  EXPECT_EQ(pixel(kWidth - 4, kHeight / 2), kBlack);
}

TEST_F(ShapesAndClippingTest, DrawNodeShapes) {
  DrawNode* shapes = DrawNode::create(2.0f);
  ASSERT_NE(shapes, nullptr);
  // On a 64 x 48 point view: a red rectangle on the left, a green border-only square on the
  // right, a blue line along the bottom.
  shapes->drawSolidRect(Vec2(0, 0), Vec2(20, 48), Color4F(1, 0, 0, 1));
  const Vec2 square[] = {Vec2(40, 10), Vec2(60, 10), Vec2(60, 40), Vec2(40, 40)};
  shapes->drawPolygon(square, 4, Color4F(0, 0, 0, 0), 2.0f, Color4F(0, 1, 0, 1));
  shapes->drawLine(Vec2(24, 2), Vec2(36, 2), Color4F(0, 0, 1, 1));
  drawNode(shapes, showing(kWidth, kHeight));

  struct Case {
    const char* where;
    int x, y;
    Rgba expected;
  };
  const Case cases[] = {
      {"inside the rectangle", 10, 24, kRed},
      {"right of the rectangle", 22, 24, kBlack},
      {"on the square's left edge", 40, 24, kGreen},
      {"inside the square", 50, 24, kBlack},
      {"on the line", 30, kHeight - 2, kBlue},
      {"above the line", 30, kHeight - 6, kBlack},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pixel(c.x, c.y), c.expected) << c.where;
  }
  // Fewer than three points add nothing; clear removes everything.
  const size_t before = shapes->getVertices().size();
  shapes->drawPolygon(square, 2, Color4F(1, 1, 1, 1), 1.0f, Color4F(1, 1, 1, 1));
  EXPECT_EQ(shapes->getVertices().size(), before);
  shapes->clear();
  drawNode(shapes, showing(kWidth, kHeight));
  EXPECT_EQ(pixel(10, 24), kBlack);
}

TEST_F(ShapesAndClippingTest, ADrawNodeOfManyShapesDrawsThemAll) {
  // More vertices than one 16-bit draw can index.
  DrawNode* shapes = DrawNode::create();
  for (int i = 0; i < 11000; ++i) {
    shapes->drawSolidRect(Vec2(0, 0), Vec2(1, 1), Color4F(0, 0, 0, 1));
  }
  shapes->drawSolidRect(Vec2(0, 0), Vec2(kWidth, kHeight), Color4F(1, 1, 1, 1));
  ASSERT_GT(shapes->getVertices().size(), 65535u);
  drawNode(shapes, showing(kWidth, kHeight));
  EXPECT_EQ(pixel(kWidth / 2, kHeight / 2), kWhite);
}

// A clipping node over the whole view whose stencil is a rectangle of it (in points of a
// 64 x 48 view), holding `content`.
ClippingNode* shapesClipTo(const Vec2& from, const Vec2& to, Node* content) {
  DrawNode* stencil = DrawNode::create();
  stencil->drawSolidRect(from, to, Color4F(1, 1, 1, 1));
  ClippingNode* clip = ClippingNode::create(stencil);
  clip->addChild(content);
  return clip;
}

DrawNode* shapesFilled(const Color4F& color) {
  DrawNode* fill = DrawNode::create();
  fill->drawSolidRect(Vec2(0, 0), Vec2(64, 48), color);
  return fill;
}

TEST_F(ShapesAndClippingTest, ClippingNodesNest) {
  // The outer clip keeps the left half, the inner one the bottom half: the content shows in
  // the bottom-left quarter only; the outer clip's own green fill shows in the rest of the left.
  ClippingNode* inner = shapesClipTo(Vec2(0, 0), Vec2(64, 24), shapesFilled(Color4F(1, 0, 0, 1)));
  Node* both = Node::create();
  both->addChild(shapesFilled(Color4F(0, 1, 0, 1)));
  both->addChild(inner);
  ClippingNode* outer = shapesClipTo(Vec2(0, 0), Vec2(32, 48), both);
  drawNode(outer, showing(kWidth, kHeight));
  EXPECT_EQ(pixel(8, kHeight - 8), kRed);
  EXPECT_EQ(pixel(8, 8), kGreen);
  EXPECT_EQ(pixel(kWidth - 8, kHeight - 8), kBlack);
  EXPECT_EQ(pixel(kWidth - 8, 8), kBlack);
  EXPECT_EQ(StencilStateManager::getCurrentLayer(), -1);

  // Inverted, the inner clip shows its content outside its stencil: the top-left quarter.
  inner->setInverted(true);
  drawNode(outer, showing(kWidth, kHeight));
  EXPECT_EQ(pixel(8, 8), kRed);
  EXPECT_EQ(pixel(8, kHeight - 8), kGreen);
  EXPECT_EQ(pixel(kWidth - 8, 8), kBlack);
}

TEST_F(ShapesAndClippingTest, AClippingNodeWithoutAStencilDrawsItsChildrenOnlyWhenInverted) {
  ClippingNode* clip = ClippingNode::create();
  clip->addChild(shapesFilled(Color4F(0, 0, 1, 1)));
  drawNode(clip, showing(kWidth, kHeight));
  EXPECT_EQ(pixel(kWidth / 2, kHeight / 2), kBlack);
  clip->setInverted(true);
  drawNode(clip, showing(kWidth, kHeight));
  EXPECT_EQ(pixel(kWidth / 2, kHeight / 2), kBlue);
}

TEST_F(ShapesAndClippingTest, AnAlphaThresholdClipsToTheStencilSpritesOpaquePixels) {
  // Left pixel opaque, right pixel transparent.
  Texture2D* texture = makeTexture(2, 1, {kWhite, Rgba{255, 255, 255, 0}});
  Sprite* stencil = Sprite::createWithTexture(texture);
  stencil->setAnchorPoint(Vec2(0, 0));
  stencil->setScale(32.0f, 48.0f);
  ClippingNode* clip = ClippingNode::create(stencil);
  clip->setAlphaThreshold(0.5f);
  clip->addChild(shapesFilled(Color4F(0, 1, 0, 1)));
  drawNode(clip, showing(kWidth, kHeight));
  EXPECT_EQ(pixel(8, kHeight / 2), kGreen);
  EXPECT_EQ(pixel(kWidth - 8, kHeight / 2), kBlack);
}

}  // namespace
}  // namespace ax::testing
