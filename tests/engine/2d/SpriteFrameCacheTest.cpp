// The sprite-frame cache: frames read from a sheet, looked up by name, and purged only when
// nothing else holds them.
#include <gtest/gtest.h>

#include "2d/Animation.h"
#include "2d/AnimationCache.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "engine/renderer/RenderFixture.h"
#include "renderer/Texture2D.h"

namespace ax::testing {
namespace {

// The tests load small sheets from disk into the shared sprite-frame cache and check what it then
// holds: which names resolve, which frames survive a purge, and when a sheet counts as loaded. A
// sheet's state follows its frames, so removing frames by name, by sheet or all at once also
// decides what a later load adds. The animation tests go one step further and resolve frame names
// through the same cache. Every test starts by filling the cache it needs, because the fixture
// destroys the singleton after each one.
class SpriteFrameCacheTest : public RenderFixture {
protected:
  void TearDown() override {
    // The pool goes first, so autoreleased sprites and frames let go of what they hold while the
    // cache and the render fixture still exist.
    PoolManager::getInstance()->getCurrentPool()->clear();
    SpriteFrameCache::destroyInstance();
    RenderFixture::TearDown();
  }
  // Fetched when the fixture object is constructed, which is before SetUp runs. The pointer is
  // stale once the singleton has been destroyed, be it by TearDown or by the director's reset.
  SpriteFrameCache* cache = SpriteFrameCache::getInstance();
};

TEST_F(SpriteFrameCacheTest, SheetFramesArriveInNameOrderInPointsWithTheirTexture) {
  struct Case {
    float scale;
    // In points. The sheet's green frame is (2, 0, 2, 2) in pixels, so at scale 2 each number
    // halves to (1, 0, 1, 1).
    Rect greenRect;
  };
  // The sheet's numbers are texture pixels: at content scale 2 a frame is half as many points.
  const Case cases[] = {{1.0f, Rect(2, 0, 2, 2)}, {2.0f, Rect(1, 0, 1, 1)}};
  for (const Case& c : cases) {
    Director::getInstance()->setContentScaleFactor(c.scale);
    const std::vector<SpriteFrame*> added = cache->addSpriteFramesWithFile("tests/data/render/sheet/pieces.plist");
    // Back to 1 before the checks. The halved points expected below must therefore have been
    // worked out during the load, and an ASSERT that ends the test early leaves no changed scale
    // behind.
    Director::getInstance()->setContentScaleFactor(1.0f);
    // Must stop the test on failure, since both elements are indexed below.
    ASSERT_EQ(added.size(), 2u) << c.scale;
    EXPECT_EQ(added[0], cache->getSpriteFrameByName("green.png"));
    EXPECT_EQ(added[1], cache->getSpriteFrameByName("red.png"));
    SpriteFrame* green = added[0];
    EXPECT_EQ(green->getRect(), c.greenRect) << c.scale;
    EXPECT_EQ(green->getRectInPixels(), Rect(2, 0, 2, 2)) << c.scale;
    EXPECT_TRUE(green->isRotated());
    // The offset is one pixel to the right, which is 1 point at scale 1 and 0.5 at scale 2.
    EXPECT_EQ(green->getOffset(), Vec2(1.0f / c.scale, 0.0f)) << c.scale;
    ASSERT_NE(green->getTexture(), nullptr);
    EXPECT_EQ(green->getTexture()->getPixelsWide(), 4);
    // Frames of one sheet share a single texture object instead of loading the picture once each.
    EXPECT_EQ(green->getTexture(), added[1]->getTexture());
    // A second load of the same sheet adds nothing new.
    EXPECT_TRUE(cache->addSpriteFramesWithFile("tests/data/render/sheet/pieces.plist").empty());
    // Without this the next scale would find the sheet already loaded and get an empty list.
    cache->removeSpriteFrames();
  }
}

TEST_F(SpriteFrameCacheTest, PurgeKeepsFramesInUse) {
  cache->addSpriteFramesWithFile("tests/data/render/sheet/pieces.plist");
  ASSERT_EQ(cache->getSpriteFrameCount(), 2u);
  Sprite* sprite = Sprite::createWithSpriteFrame(cache->getSpriteFrameByName("red.png"));
  // Keeps the sprite, and through it the red frame, alive when the pool is cleared on the next
  // line.
  sprite->retain();
  // References still waiting in the pool would count as uses, and the purge would then keep frames
  // that nobody needs.
  PoolManager::getInstance()->getCurrentPool()->clear();
  cache->removeUnusedSpriteFrames();
  // Red is held by the sprite and stays; green was held by the cache alone and goes.
  EXPECT_EQ(cache->getSpriteFrameCount(), 1u);
  EXPECT_NE(cache->getSpriteFrameByName("red.png"), nullptr);
  EXPECT_EQ(cache->getSpriteFrameByName("green.png"), nullptr);
  // The test's reference was the last one, so the sprite dies here and gives up the red frame,
  // which the second purge can then take.
  sprite->release();
  cache->removeUnusedSpriteFrames();
  EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
}

TEST_F(SpriteFrameCacheTest, MissingSheetsAndTexturesAddNothing) {
  EXPECT_TRUE(cache->addSpriteFramesWithFile("tests/data/render/sheet/no-such.plist").empty());
  // A sheet without frames, and a sheet whose texture cannot be made.
  EXPECT_TRUE(cache->addSpriteFramesWithFile("tests/data/render/render-check.png").empty());
  EXPECT_TRUE(cache->addSpriteFramesWithFile("tests/data/render/sheet/pieces.plist", nullptr).empty());
  // One count covers the three loads above: a failed load leaves no partial frames behind.
  EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
}

TEST_F(SpriteFrameCacheTest, LookupsOfWhatIsNotThereAnswerNull) {
  // Loaded first so that the misses are judged against a filled cache and not an empty one.
  cache->addSpriteFramesWithFile("tests/data/render/sheet/pieces.plist");
  struct Case {
    const char* name;
  };
  // Names match exactly: a missing extension, another letter case or a trailing space is each
  // enough to miss.
  const Case cases[] = {{""}, {"blue.png"}, {"red"}, {"RED.PNG"}, {"red.png "}};
  for (const Case& c : cases) {
    EXPECT_EQ(cache->getSpriteFrameByName(c.name), nullptr) << c.name;
    EXPECT_EQ(cache->findFrame(c.name), nullptr) << c.name;
    // Creation by an unknown name gives null, not a sprite without a picture, so callers have to
    // check the result.
    EXPECT_EQ(Sprite::createFromFrameName(c.name), nullptr) << c.name;
  }
  EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
  EXPECT_FALSE(cache->removeSpriteFrameByName("blue.png"));
  EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("tests/data/render/sheet/no-such.plist"));
  EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded(""));
  EXPECT_FALSE(cache->removeSpriteFramesFromFile("tests/data/render/sheet/no-such.plist"));
  // A format without a loader reads nothing.
  EXPECT_TRUE(cache->addSpriteFramesWithFile("tests/data/render/sheet/pieces.plist", 7).empty());
  cache->deregisterSpriteSheetLoader(SpriteFrameCache::kPlistFormat);
  // The frames have to go before the load is tried again; otherwise the empty result could come
  // from the sheet being loaded already and not from the missing loader.
  cache->removeSpriteFrames();
  EXPECT_TRUE(cache->addSpriteFramesWithFile("tests/data/render/sheet/pieces.plist").empty());
}

TEST_F(SpriteFrameCacheTest, ASheetIsRemovedWholeAndLoadsAgain) {
  const char* sheet = "tests/data/render/sheet/pieces.plist";
  EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded(sheet));
  ASSERT_EQ(cache->addSpriteFramesWithFile(sheet, SpriteFrameCache::kPlistFormat).size(), 2u);
  EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded(sheet));
  // A frame added by hand under a sheet's name replaces it and leaves the sheet.
  SpriteFrame* own = SpriteFrame::createWithTexture(cache->findFrame("red.png")->getTexture(), Rect(0, 0, 1, 1));
  // From here on "red.png" no longer belongs to the sheet, whose only remaining frame is green.
  cache->addSpriteFrame(own, "red.png");
  EXPECT_EQ(cache->findFrame("red.png"), own);
  EXPECT_TRUE(cache->removeSpriteFramesFromFile(sheet));
  EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded(sheet));
  EXPECT_EQ(cache->findFrame("green.png"), nullptr);
  // Removing the sheet goes by which frames belong to it, not by the names in its file, so the
  // hand-made frame survives.
  EXPECT_EQ(cache->findFrame("red.png"), own);
  EXPECT_FALSE(cache->removeSpriteFramesFromFile(sheet));
  // Reloaded: the sheet's frames come back, except the name taken meanwhile.
  const std::vector<SpriteFrame*> again = cache->addSpriteFramesWithFileAndImage(sheet, "tests/data/render/sheet/pieces.png");
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0], cache->findFrame("green.png"));
  // One frame of its own is enough for the sheet to count as loaded, even though its other name is
  // taken.
  EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded(sheet));
  // The sheet's last frame removed by name: the sheet is gone too.
  EXPECT_TRUE(cache->removeSpriteFrameByName("green.png"));
  EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded(sheet));
}

TEST_F(SpriteFrameCacheTest, FramesOutsideTheirTextureAreSkippedWithALogLine) {
  ::testing::internal::CaptureStdout();
  // Only the load runs while output is captured, so the log holds its lines and the later failure
  // messages still print normally.
  const std::vector<SpriteFrame*> added = cache->addSpriteFramesWithFile("tests/data/render/sheet/outside.plist");
  const std::string log = ::testing::internal::GetCapturedStdout();
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0], cache->findFrame("inside.png"));
  for (const char* name : {"past-the-right.png", "taller-than-the-texture.png", "negative.png", "huge.png"}) {
    EXPECT_EQ(cache->findFrame(name), nullptr) << name;
    // Each skipped frame has to be named in the log, so one general message for the whole sheet
    // would not pass.
    EXPECT_NE(log.find(std::string("frame '") + name + "'"), std::string::npos) << log;
  }
  EXPECT_NE(log.find("lies outside its texture"), std::string::npos) << log;
}

TEST_F(SpriteFrameCacheTest, AnimationsNameFramesOfTheCache) {
  cache->addSpriteFramesWithFile("tests/data/render/sheet/pieces.plist");
  AnimationCache* animations = AnimationCache::getInstance();
  ValueMap walk;
  // The unknown name sits in the middle to show that the list closes up around it: green moves
  // from index 2 to index 1.
  walk["frames"] = Value(ValueVector{Value("red.png"), Value("missing.png"), Value("green.png")});
  walk["delay"] = 0.25f;
  // An animation in which no frame name resolves is not registered at all, rather than being
  // stored empty.
  ValueMap none;
  none["frames"] = Value(ValueVector{Value("missing.png")});
  ValueMap list;
  list["walk"] = Value(walk);
  list["none"] = Value(none);
  ValueMap file;
  file["animations"] = Value(list);
  ::testing::internal::CaptureStdout();
  animations->addAnimationsWithDictionary(file, "test");
  const std::string log = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("missing.png"), std::string::npos);
  ASSERT_NE(animations->getAnimation("walk"), nullptr);
  EXPECT_EQ(animations->getAnimation("none"), nullptr);
  const Animation* animation = animations->getAnimation("walk");
  ASSERT_EQ(animation->getFrames().size(), 2u);
  EXPECT_EQ(animation->getFrames()[1]->getSpriteFrame(), cache->findFrame("green.png"));
  // Two frames at 0.25 s each make 0.5 s; had the missing frame been counted, it would be 0.75 s.
  EXPECT_FLOAT_EQ(animation->getDuration(), 0.5f);
  animations->removeAnimation("walk");
  EXPECT_EQ(animations->getAnimation("walk"), nullptr);
}

TEST_F(SpriteFrameCacheTest, TheDirectorsResetDeletesTheCaches) {
  struct Case {
    const char* cache;
    // Plain function pointers, which the captureless lambdas below convert to. Asking through
    // hasInstance matters because getInstance would create the very cache whose absence is being
    // checked.
    bool (*exists)();
    void (*make)();
  };
  const Case cases[] = {
      {"sprite frames", &SpriteFrameCache::hasInstance,
       [] { SpriteFrameCache::getInstance()->addSpriteFramesWithFile("tests/data/render/sheet/pieces.plist"); }},
      {"animations", &AnimationCache::hasInstance,
       [] { AnimationCache::getInstance()->addAnimation(Animation::create(), "empty"); }},
  };
  for (const Case& c : cases) {
    // Goes through getInstance and not the fixture's pointer, which the first reset leaves
    // dangling.
    c.make();
    ASSERT_TRUE(c.exists()) << c.cache;
    Director::getInstance()->reset();
    EXPECT_FALSE(c.exists()) << c.cache;
    // Absent, the purge does nothing.
    Director::getInstance()->reset();
    EXPECT_FALSE(c.exists()) << c.cache;
  }
}

}  // namespace
}  // namespace ax::testing
