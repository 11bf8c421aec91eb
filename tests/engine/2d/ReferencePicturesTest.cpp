// Scenes of the 2D scene graph drawn headless and compared with pictures in the repository
// (tests/data/render/2d/*.png) within a small per-pixel tolerance. Set VANDREL_UPDATE_REFERENCE=1
// to write the pictures anew after a deliberate change, and look at each before committing it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "2d/ClippingNode.h"
#include "2d/DrawNode.h"
#include "2d/FastTMXTiledMap.h"
#include "2d/ParticleSystemQuad.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "base/RandomEngine.h"
#include "engine/renderer/ReferencePicture.h"
#include "engine/renderer/RenderFixture.h"
#include "platform/FileUtils.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"

namespace ax::testing {
namespace {

// The surface, the viewport and the view matrix all take their size from these two constants, so
// one point of a scene covers one pixel. The tests place their shapes by these numbers, and a new
// size would need new reference pictures.
constexpr int kPictureWidth = 128;
constexpr int kPictureHeight = 96;

class ReferencePicturesTest : public RenderFixture {
protected:
  // The base class goes first because the surface and renderer adjusted here belong to it. Surface
  // and viewport must change together, or the scene would fill only part of the picture or run
  // past it.
  void SetUp() override {
    RenderFixture::SetUp();
    surface.resize(kPictureWidth, kPictureHeight);
    renderer->setViewPort(0, 0, kPictureWidth, kPictureHeight);
    Director::getInstance()->setContentScaleFactor(1.0f);
  }
  void TearDown() override {
    // Clearing the pool lets go of the autoreleased nodes while the frame cache and the renderer
    // still exist; the base class takes its part down last.
    PoolManager::getInstance()->getCurrentPool()->clear();
    SpriteFrameCache::destroyInstance();
    RenderFixture::TearDown();
  }

  // Draws `scene` (in points of a 128 x 96 view, origin bottom-left) over a dark grey ground.
  void drawScene(Node* scene) {
    Mat4 scale;
    Mat4::createScale(2.0f / kPictureWidth, 2.0f / kPictureHeight, 1.0f, &scale);
    Mat4 shift;
    Mat4::createTranslation(-1.0f, -1.0f, 0.0f, &shift);
    // The product applies the scale first and then the shift: point (64, 48) becomes (1, 1) and
    // then (0, 0), the middle of clip space, and (128, 96) becomes (1, 1). In the other order the
    // shift would be scaled too and move the scene by a single pixel.
    const Mat4 view = shift * scale;
    frame(Color4F(0.15f, 0.15f, 0.15f, 1.0f), [&] { scene->visit(renderer, view, 1); });
  }

  // Compares what the last drawScene left on the surface, so it must follow that call.
  // VANDREL_TEST_DATA has to be set and end in a slash, because the rest of the path is appended
  // directly.
  void expectPicture(const std::string& name) {
    expectMatchesReferencePicture(surface, std::string(std::getenv("VANDREL_TEST_DATA")) + "render/2d/" + name + ".png");
  }

  void loadUnits() {
    // The count matches the five names the tests ask for: infantry, cavalry, artillery, flag and
    // panel. A failed ASSERT leaves only this helper and not the calling test, which is why the
    // tests check for null sprites as well.
    ASSERT_EQ(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(VANDREL_GENERATED_SHEETS) + "units.plist").size(),
              5u);
  }
};

TEST_F(ReferencePicturesTest, SheetSprites) {
  loadUnits();
  Node* scene = Node::create();
  struct Placed {
    const char* frame;
    Vec2 at;
    float scale;
    bool flipX;
  };
  const Placed placed[] = {
      {"infantry.png", Vec2(24, 72), 2.0f, false},
      {"cavalry.png", Vec2(80, 72), 2.0f, true},
      {"artillery.png", Vec2(24, 28), 2.0f, false},
      {"flag.png", Vec2(70, 28), 3.0f, false},
      {"flag.png", Vec2(100, 28), 3.0f, true},
  };
  for (const Placed& p : placed) {
    Sprite* sprite = Sprite::createFromFrameName(p.frame);
    ASSERT_NE(sprite, nullptr) << p.frame;
    // Nearest sampling keeps the enlarged pixels hard-edged, so the comparison does not depend on
    // how a filter blends neighbouring texels.
    sprite->getTexture()->setNearestFiltering();
    sprite->setPosition(p.at);
    sprite->setScale(p.scale);
    sprite->setFlippedX(p.flipX);
    scene->addChild(sprite);
  }
  drawScene(scene);
  expectPicture("sheet-sprites");
}

TEST_F(ReferencePicturesTest, SlicedSprite) {
  loadUnits();
  Sprite* panel = Sprite::createFromFrameName("panel.png");
  ASSERT_NE(panel, nullptr);
  panel->getTexture()->setNearestFiltering();
  // The one-pixel frame stays one pixel while the panel grows.
  panel->setCenterRect(Rect(2, 2, 8, 8));
  panel->setContentSize(Size(100, 60));
  panel->setPosition(Vec2(64, 48));
  // A second panel from the same frame, 30 x 14, lies over the middle of the first and is smaller
  // in height than in width, so both a large and a small stretch show in one picture. It shares
  // the sheet's texture, and with it the nearest filtering set above.
  Sprite* small = Sprite::createFromFrameName("panel.png");
  small->setCenterRect(Rect(2, 2, 8, 8));
  small->setContentSize(Size(30, 14));
  small->setPosition(Vec2(64, 48));
  small->setColor(Color3B(255, 200, 120));
  Node* scene = Node::create();
  scene->addChild(panel);
  scene->addChild(small);
  drawScene(scene);
  expectPicture("sliced-sprite");
}

TEST_F(ReferencePicturesTest, DrawNodeShapes) {
  DrawNode* shapes = DrawNode::create(2.0f);
  // The shapes keep clear of each other, so a difference in the picture points to one kind of
  // call. Only the two lines overlap, crossing at (92, 76).
  shapes->drawSolidRect(Vec2(8, 8), Vec2(48, 40), Color4F(0.8f, 0.2f, 0.2f, 1.0f));
  const Vec2 hexagon[] = {Vec2(88, 20), Vec2(104, 28), Vec2(104, 48), Vec2(88, 56), Vec2(72, 48), Vec2(72, 28)};
  shapes->drawPolygon(hexagon, 6, Color4F(0.2f, 0.5f, 0.9f, 1.0f), 2.0f, Color4F(1, 1, 1, 1));
  const Vec2 triangle[] = {Vec2(20, 60), Vec2(56, 60), Vec2(38, 88)};
  shapes->drawPolygon(triangle, 3, Color4F(0.2f, 0.8f, 0.3f, 1.0f), 0.0f, Color4F(0, 0, 0, 0));
  shapes->drawLine(Vec2(64, 88), Vec2(120, 64), Color4F(1.0f, 0.85f, 0.2f, 1.0f));
  shapes->drawLine(Vec2(64, 64), Vec2(120, 88), Color4F(1.0f, 0.85f, 0.2f, 1.0f));
  drawScene(shapes);
  expectPicture("draw-node-shapes");
}

TEST_F(ReferencePicturesTest, TwoNestedClips) {
  // Stripes clipped by a disc-like octagon, inside a clip by a tilted square.
  DrawNode* stripes = DrawNode::create();
  // Stripes are 4 points wide and start every 8, so the 4-point gaps let the purple ground of the
  // outer clip show through.
  for (int i = 0; i < 16; ++i) {
    const float x = static_cast<float>(i * 8);
    stripes->drawSolidRect(Vec2(x, 0), Vec2(x + 4, 96), i % 2 == 0 ? Color4F(0.9f, 0.9f, 0.2f, 1) : Color4F(0.2f, 0.9f, 0.9f, 1));
  }
  DrawNode* octagon = DrawNode::create();
  Vec2 points[8];
  for (int i = 0; i < 8; ++i) {
    // Starting at an eighth of pi turns the octagon so that it has upright left and right sides,
    // about 31 points from its centre at x = 76. It therefore reaches x = 107, past the tilted
    // square's right corner at 92, and the outer clip must cut it.
    const float angle = 3.14159265f / 8.0f + static_cast<float>(i) * 3.14159265f / 4.0f;
    points[i] = Vec2(76.0f + 34.0f * std::cos(angle), 48.0f + 34.0f * std::sin(angle));
  }
  octagon->drawPolygon(points, 8, Color4F(1, 1, 1, 1), 0.0f, Color4F(0, 0, 0, 0));
  ClippingNode* inner = ClippingNode::create(octagon);
  inner->addChild(stripes);

  DrawNode* square = DrawNode::create();
  const Vec2 tilted[] = {Vec2(48, 4), Vec2(92, 48), Vec2(48, 92), Vec2(4, 48)};
  square->drawPolygon(tilted, 4, Color4F(1, 1, 1, 1), 0.0f, Color4F(0, 0, 0, 0));
  DrawNode* ground = DrawNode::create();
  ground->drawSolidRect(Vec2(0, 0), Vec2(128, 96), Color4F(0.5f, 0.1f, 0.5f, 1));
  ClippingNode* outer = ClippingNode::create(square);
  // The ground is added before the inner clip so that the stripes are drawn over it. It belongs to
  // the outer clip alone and so fills the whole tilted square, also outside the octagon.
  outer->addChild(ground);
  outer->addChild(inner);
  drawScene(outer);
  expectPicture("two-nested-clips");
}

TEST_F(ReferencePicturesTest, TileMap) {
  // The map's XML comes from the repository, while the images it names are looked up in the
  // directory of generated sheets passed as the second argument.
  FastTMXTiledMap* map = FastTMXTiledMap::createWithXML(
      FileUtils::getInstance()->getStringFromFile("tests/data/render/2d/map.tmx"), VANDREL_GENERATED_SHEETS);
  ASSERT_NE(map, nullptr);
  map->setScale(2.5f);
  map->setPosition(Vec2(4, 8));
  drawScene(map);
  expectPicture("tile-map");
}

TEST_F(ReferencePicturesTest, ParticlesAfterFixedSteps) {
  // Seeding comes before the system is created, so that every random draw, from the first particle
  // on, repeats from run to run.
  randomEngine().seed(2026);
  ValueMap embers = FileUtils::getInstance()->getValueMapFromFile("tests/data/render/particles/embers.plist");
  // The texture name must be replaced before create, which reads its settings from this map.
  embers["textureFileName"] = Value(std::string(VANDREL_GENERATED_SHEETS) + "dot.png");
  ParticleSystemQuad* system = ParticleSystemQuad::create(embers);
  ASSERT_NE(system, nullptr);
  system->setPositionType(ParticleSystem::PositionType::GROUPED);
  system->setPosition(Vec2(64, 12));
  // Sixty fixed steps of 1/30 second simulate two seconds without the real clock. Another step
  // count or length would give a different picture.
  for (int step = 0; step < 60; ++step) {
    system->update(1.0f / 30.0f);
  }
  // Makes sure there is a real cloud of particles to compare, so that a nearly empty picture
  // cannot be written or accepted as the reference.
  ASSERT_GT(system->getParticleCount(), 40);
  drawScene(system);
  expectPicture("particles");
}

}  // namespace
}  // namespace ax::testing
