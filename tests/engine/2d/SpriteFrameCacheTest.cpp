// The sprite-frame cache: frames read from a sheet, looked up by name, and purged only when
// nothing else holds them.
#include <gtest/gtest.h>

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "engine/renderer/RenderFixture.h"
#include "renderer/Texture2D.h"

namespace ax::testing {
namespace {

class SpriteFrameCacheTest : public RenderFixture {
protected:
  void TearDown() override {
    PoolManager::getInstance()->getCurrentPool()->clear();
    SpriteFrameCache::destroyInstance();
    RenderFixture::TearDown();
  }
  SpriteFrameCache* cache = SpriteFrameCache::getInstance();
};

TEST_F(SpriteFrameCacheTest, SheetFramesArriveInNameOrderInPointsWithTheirTexture) {
  struct Case {
    float scale;
    Rect greenRect;
  };
  // The sheet's numbers are texture pixels: at content scale 2 a frame is half as many points.
  const Case cases[] = {{1.0f, Rect(2, 0, 2, 2)}, {2.0f, Rect(1, 0, 1, 1)}};
  for (const Case& c : cases) {
    Director::getInstance()->setContentScaleFactor(c.scale);
    const std::vector<SpriteFrame*> added = cache->addSpriteFramesWithFile("tests/data/render/sheet/pieces.plist");
    Director::getInstance()->setContentScaleFactor(1.0f);
    ASSERT_EQ(added.size(), 2u) << c.scale;
    EXPECT_EQ(added[0], cache->getSpriteFrameByName("green.png"));
    EXPECT_EQ(added[1], cache->getSpriteFrameByName("red.png"));
    SpriteFrame* green = added[0];
    EXPECT_EQ(green->getRect(), c.greenRect) << c.scale;
    EXPECT_EQ(green->getRectInPixels(), Rect(2, 0, 2, 2)) << c.scale;
    EXPECT_TRUE(green->isRotated());
    EXPECT_EQ(green->getOffset(), Vec2(1.0f / c.scale, 0.0f)) << c.scale;
    ASSERT_NE(green->getTexture(), nullptr);
    EXPECT_EQ(green->getTexture()->getPixelsWide(), 4);
    EXPECT_EQ(green->getTexture(), added[1]->getTexture());
    // A second load of the same sheet adds nothing new.
    EXPECT_TRUE(cache->addSpriteFramesWithFile("tests/data/render/sheet/pieces.plist").empty());
    cache->removeSpriteFrames();
  }
}

TEST_F(SpriteFrameCacheTest, PurgeKeepsFramesInUse) {
  cache->addSpriteFramesWithFile("tests/data/render/sheet/pieces.plist");
  ASSERT_EQ(cache->getSpriteFrameCount(), 2u);
  Sprite* sprite = Sprite::createWithSpriteFrame(cache->getSpriteFrameByName("red.png"));
  sprite->retain();
  PoolManager::getInstance()->getCurrentPool()->clear();
  cache->removeUnusedSpriteFrames();
  EXPECT_EQ(cache->getSpriteFrameCount(), 1u);
  EXPECT_NE(cache->getSpriteFrameByName("red.png"), nullptr);
  EXPECT_EQ(cache->getSpriteFrameByName("green.png"), nullptr);
  sprite->release();
  cache->removeUnusedSpriteFrames();
  EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
}

TEST_F(SpriteFrameCacheTest, MissingSheetsAndTexturesAddNothing) {
  EXPECT_TRUE(cache->addSpriteFramesWithFile("tests/data/render/sheet/no-such.plist").empty());
  // A sheet without frames, and a sheet whose texture cannot be made.
  EXPECT_TRUE(cache->addSpriteFramesWithFile("tests/data/render/render-check.png").empty());
  EXPECT_TRUE(cache->addSpriteFramesWithFile("tests/data/render/sheet/pieces.plist", nullptr).empty());
  EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
}

}  // namespace
}  // namespace ax::testing
