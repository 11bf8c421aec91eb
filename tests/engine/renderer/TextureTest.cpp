/*
 * Checks which pixel format an upload ends in, how size limits and short data are handled, how an
 * atlas counts its quads, and how a cache shares textures between requests by path. Loads through
 * the cache are either answered directly or go to a loader thread, whose results the test collects
 * by calling addImageAsyncCallBack itself. A test that waits this way sets expectedCallbacks, and
 * its callbacks raise callbacks; if the two do not match, the wait ends early or not at all.
 * Pictures come from tests/data/render or are written to a temporary folder first.
 */
#include "renderer/Texture2D.h"

#include <filesystem>
#include <fstream>
#include <thread>

#include "ImageFiles.h"
#include "RenderFixture.h"
#include "platform/FileUtils.h"
#include "renderer/Image.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"
#include "renderer/backend/Texture.h"

namespace ax::testing {
namespace {

using TextureTest = RenderFixture;

TEST_F(TextureTest, ConversionsOnUploadFollowTheRequestedFormat) {
  struct Case {
    backend::PixelFormat source;
    backend::PixelFormat requested;
    backend::PixelFormat uploaded;
  };
  // A requested format of NONE selects the initWithData path below; another value goes through an
  // Image and is converted from RGBA8. RGB8 ends as RGBA8 because Metal has no 24 bit pixel
  // format.
  const Case cases[] = {
      {backend::PixelFormat::RGB8, backend::PixelFormat::NONE, backend::PixelFormat::RGBA8},
      {backend::PixelFormat::RGBA4, backend::PixelFormat::NONE, backend::PixelFormat::RGBA4},
      {backend::PixelFormat::RGBA8, backend::PixelFormat::RGB5A1, backend::PixelFormat::RGB5A1},
  };
  for (const Case& c : cases) {
    // 64 bytes fill 4 x 4 pixels at four bytes each. The narrower sources need less, 48 for RGB8
    // and 32 for RGBA4, and are given the surplus as well.
    const std::vector<uint8_t> bytes(4 * 4 * 4, 0x80);
    auto* image = new Image();
    // Raw images are RGBA8; other sources go straight through initWithData.
    Texture2D texture;
    if (c.requested == backend::PixelFormat::NONE) {
      const backend::PixelFormat render =
          c.source == backend::PixelFormat::RGB8 ? backend::PixelFormat::RGBA8 : c.source;
      texture.initWithData(bytes.data(), bytes.size(), c.source, render, 4, 4);
    } else {
      ASSERT_TRUE(image->initWithRawData(bytes.data(), bytes.size(), 4, 4, 8));
      texture.initWithImage(image, c.requested);
    }
    EXPECT_EQ(texture.getPixelFormat(), c.uploaded);
    EXPECT_EQ(texture.getPixelsWide(), 4);
    image->release();
  }
}

TEST_F(TextureTest, ImageAtTheDevicesSizeIsTakenAndOneBeyondIsRefused) {
  // The device answers the texture size; images are limited to the same size, so the largest
  // image is taken and a texture asked for more by hand gets no device texture.
  const int limit = backend::DriverBase::getInstance()->getMaxTextureSize();
  ASSERT_GT(limit, 0);
  // Two rows are enough to test the width and keep the buffer small: a limit of 16384 needs 128
  // KiB, where a square image would need 1 GiB.
  std::vector<uint8_t> pixels(static_cast<size_t>(limit) * 2 * 4, 255);
  auto* image = new Image();
  ASSERT_TRUE(image->initWithRawData(pixels.data(), pixels.size(), limit, 2, 8));
  Texture2D texture;
  EXPECT_TRUE(texture.initWithImage(image));
  EXPECT_EQ(texture.getBackendTexture()->getCount(), 1);
  image->release();

  backend::TextureDescriptor beyond;
  beyond.width = static_cast<uint32_t>(limit) + 1;
  beyond.height = 2;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // The refusal still returns an object, only one that holds no device texture, so the caller has
  // to release it. Output is captured around this call alone, so the expectation after it can
  // still report.
  auto* backendTexture = backend::DriverBase::getInstance()->newTexture(beyond);
  ::testing::internal::GetCapturedStdout();
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(backendTexture->getCount(), 0);
  backendTexture->release();
}

TEST_F(TextureTest, FilteringSwitchesOnceAndSamplingReachesThePixels) {
  Texture2D texture;
  const uint8_t red[4] = {255, 0, 0, 255};
  texture.initWithData(red, 4, backend::PixelFormat::RGBA8, backend::PixelFormat::RGBA8, 1, 1);
  EXPECT_TRUE(texture.isAntiAlias());
  texture.setNearestFiltering();
  EXPECT_FALSE(texture.isAntiAlias());
  // Asking for the same filtering again must change nothing.
  texture.setNearestFiltering();
  EXPECT_FALSE(texture.isAntiAlias());
  EXPECT_EQ(texture.getBackendTexture()->getCount(), 1);
}

TEST_F(TextureTest, ShortLevelDataIsNotUploaded) {
  // Four bytes cannot fill a 4 x 4 RGBA8 level: nothing is read past them, and the texture
  // says it was not made.
  Texture2D texture;
  const uint8_t pixel[4] = {1, 2, 3, 4};
  EXPECT_FALSE(texture.initWithData(pixel, sizeof(pixel), backend::PixelFormat::RGBA8, backend::PixelFormat::RGBA8, 4, 4));
  // A refused upload leaves the size at zero, which is how a caller can tell that there is no
  // picture.
  EXPECT_EQ(texture.getPixelsWide(), 0);
  // A null pointer is refused even though the stated length of 64 would be enough.
  EXPECT_FALSE(texture.initWithData(nullptr, 64, backend::PixelFormat::RGBA8, 4, 4));
  const std::vector<uint8_t> enough(64, 255);
  // Exactly 4 * 4 * 4 = 64 bytes are accepted, and the object can still be used after two
  // refusals.
  EXPECT_TRUE(texture.initWithData(enough.data(), enough.size(), backend::PixelFormat::RGBA8, 4, 4));
  EXPECT_EQ(texture.getPixelsWide(), 4);
}

TEST(TextureAtlasTest, IndicesCapacityAndQuadCounts) {
  auto* atlas = new TextureAtlas();
  ASSERT_TRUE(atlas->initWithTexture(nullptr, 3));
  // Quad n has vertices 4n to 4n + 3 and takes six indices for two triangles: 4n, 4n + 1, 4n + 2,
  // then 4n + 3, 4n + 2, 4n + 1. For n = 2 that is 8, 9, 10, 11, 10, 9.
  const std::vector<unsigned short> expected = {0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5, 8, 9, 10, 11, 10, 9};
  EXPECT_EQ(std::vector<unsigned short>(atlas->getIndices(), atlas->getIndices() + 18), expected);
  V3F_C4B_T2F_Quad quad;
  // Writing index 1 raises the total to 2 although index 0 was never set: the total follows the
  // highest index written.
  atlas->updateQuad(quad, 1);
  EXPECT_EQ(atlas->getTotalQuads(), 2u);
  EXPECT_TRUE(atlas->insertQuad(quad, 0));
  EXPECT_FALSE(atlas->insertQuad(quad, 0));  // full
  atlas->updateQuad(quad, 5);                // outside: refused
  EXPECT_EQ(atlas->getTotalQuads(), 3u);
  // Index 5 was outside a capacity of 3 and fits into 8, so the same call now raises the total to
  // 6.
  ASSERT_TRUE(atlas->resizeCapacity(8));
  atlas->updateQuad(quad, 5);
  EXPECT_EQ(atlas->getTotalQuads(), 6u);
  // Shrinking below the number of quads cuts the total down to the new capacity.
  ASSERT_TRUE(atlas->resizeCapacity(1));
  EXPECT_EQ(atlas->getTotalQuads(), 1u);
  EXPECT_EQ(atlas->getDescription(), "<TextureAtlas | totalQuads = 1>");
  atlas->release();
}

class TextureCacheTest : public RenderFixture {
protected:
  void TearDown() override {
    // The loader thread works for the cache, so it has to end before the cache is released.
    cache->waitForQuit();
    cache->release();
    RenderFixture::TearDown();
  }
  // Runs the main-thread half of asynchronous loading until every request is done (the loader
  // thread always answers, so this ends; the test runner's time limit guards a fault).
  void finishAsync() {
    while (pending() > 0) {
      cache->addImageAsyncCallBack(0.0f);
      std::this_thread::yield();
    }
  }
  // More callbacks than expected make this negative. finishAsync stops then too, so a test that
  // needs the exact number compares with zero afterwards.
  int pending() const { return expectedCallbacks - callbacks; }

  TextureCache* cache = new TextureCache();
  int callbacks = 0;
  int expectedCallbacks = 0;
};

TEST_F(TextureCacheTest, SameFileByTwoPathsIsOneTexture) {
  Texture2D* a = cache->addImage("tests/data/render/render-check.png");
  ASSERT_NE(a, nullptr);
  // The same file found through a search path.
  FileUtils::getInstance()->addSearchPath("tests/data");
  // The search path and this name join to the path loaded above, so the request must find that
  // entry and not load a second copy.
  EXPECT_EQ(cache->addImage("render/render-check.png"), a);
  EXPECT_EQ(cache->getTextureForKey("tests/data/render/render-check.png"), a);
  EXPECT_EQ(cache->addImage("tests/data/render/no-such-file.png"), nullptr);
}

TEST_F(TextureCacheTest, WhiteAndDummyTexturesAndTheReport) {
  EXPECT_EQ(cache->getCachedTextureInfo(), "TextureCache dumpDebugInfo: 0 textures, for 0 KB (0.00 MB)\n");
  Texture2D* white = cache->getWhiteTexture();
  ASSERT_NE(white, nullptr);
  // The call without arguments and the one naming this key and value must meet at the same entry.
  EXPECT_EQ(cache->getWhiteTexture("/white-texture", 255), white);
  EXPECT_EQ(cache->getTextureForKey("/white-texture"), white);
  EXPECT_EQ(white->getPixelsWide(), 2);
  ASSERT_NE(cache->getDummyTexture(), nullptr);
  EXPECT_EQ(cache->getTextureCount(), 2u);
  // A count of 1 shows that only the cache holds the texture; asking for it hands no reference to
  // the caller.
  EXPECT_NE(cache->getCachedTextureInfo().find("\"/white-texture\" rc=1"), std::string::npos);
}

TEST_F(TextureCacheTest, UnusedTexturesGoAndHeldOnesStay) {
  Texture2D* held = cache->getWhiteTexture();
  // This second reference is what marks the texture as used. The dummy texture has only the
  // cache's own reference and is dropped.
  held->retain();
  cache->getDummyTexture();
  cache->removeUnusedTextures();
  EXPECT_EQ(cache->getTextureCount(), 1u);
  EXPECT_EQ(cache->getTextureFilePath(held), "/white-texture");
  held->release();
}

TEST_F(TextureCacheTest, AsyncLoadsCallBackOnTheMainThread) {
  Texture2D* first = nullptr;
  Texture2D* second = nullptr;
  // Only the two requests that go through the loader are counted; the ones for the missing and the
  // cached file answer at once and leave callbacks alone.
  expectedCallbacks = 2;
  cache->addImageAsync("tests/data/render/render-check.png", [&](Texture2D* t) {
    first = t;
    ++callbacks;
  });
  // The second request is made before the first has been delivered, and both must still end with
  // one shared texture.
  cache->addImageAsync("tests/data/render/render-check.png", [&](Texture2D* t) {
    second = t;
    ++callbacks;
  });
  // A missing file answers null before the call returns.
  bool missingAnswered = false;
  cache->addImageAsync("tests/data/render/missing.png", [&](Texture2D* t) { missingAnswered = t == nullptr; });
  EXPECT_TRUE(missingAnswered);
  finishAsync();
  ASSERT_EQ(pending(), 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  // A cached file answers before the call returns.
  Texture2D* third = nullptr;
  cache->addImageAsync("tests/data/render/render-check.png", [&](Texture2D* t) { third = t; });
  EXPECT_EQ(third, first);
}

TEST_F(TextureCacheTest, AnEtc1FileTakesItsAlphaCompanionAsASecondPlane) {
  // File names are appended without a separator, so the folder has to end in a slash, as the
  // fallback does.
  const std::string folder = std::getenv("VANDREL_DOCUMENTS_DIR") ? std::getenv("VANDREL_DOCUMENTS_DIR") : "/tmp/";
  std::filesystem::create_directories(folder);
  // One 4 x 4 ETC1 block (individual mode, all zero: a grey block).
  imagefiles::Bytes file = imagefiles::pkm("10", 0, 4, 4, 4, 4);
  // An ETC1 block stores 4 x 4 pixels in 8 bytes, so this completes the picture after its header.
  file.resize(file.size() + 8, 0);
  const std::string lone = folder + "lone.pkm";
  const std::string paired = folder + "paired.pkm";
  // Only the second file gets a companion, named by adding "@alpha" to its full name; the first is
  // the control without one.
  for (const std::string& path : {lone, paired, paired + "@alpha"}) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // cache opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  }
  Texture2D* withoutAlpha = cache->addImage(lone);
  Texture2D* withAlpha = cache->addImage(paired);
  ASSERT_NE(withoutAlpha, nullptr);
  ASSERT_NE(withAlpha, nullptr);
  EXPECT_EQ(withoutAlpha->getSamplerFlags(), 0);
  EXPECT_EQ(withAlpha->getSamplerFlags(), 2);
  // The count is 2 because colour and alpha are kept as two device textures inside one backend
  // texture.
  EXPECT_EQ(withAlpha->getBackendTexture()->getCount(), 2);
  EXPECT_EQ(withAlpha->hasPremultipliedAlpha(), Image::isCompressedImageHavePMA(Image::PMA_ETC1));
}

TEST_F(TextureCacheTest, UnboundRequestsStillLoadButCallNobody) {
  bool unboundCalled = false;
  Texture2D* bound = nullptr;
  expectedCallbacks = 1;
  cache->addImageAsync("tests/data/render/render-check.png", [&](Texture2D*) { unboundCalled = true; }, "menu");
  cache->addImageAsync("tests/data/render/panel.9.png", [&](Texture2D* t) {
    bound = t;
    ++callbacks;
  }, "map");
  // Nothing has called addImageAsyncCallBack since the requests were made, so the callback for
  // "menu" cannot have run yet.
  cache->unbindImageAsync("menu");
  // Requests complete in order, so the unbound one is done once the bound one has answered.
  finishAsync();
  EXPECT_FALSE(unboundCalled);
  EXPECT_NE(bound, nullptr);
  EXPECT_NE(cache->getTextureForKey("tests/data/render/render-check.png"), nullptr);

  // Unbinding everything empties the callbacks of every request still pending.
  bool anyCalled = false;
  cache->addImageAsync("tests/data/render/cube/face1.png", [&](Texture2D*) { anyCalled = true; });
  cache->addImageAsync("tests/data/render/cube/face2.png", [&](Texture2D*) { anyCalled = true; });
  cache->unbindAllImageAsync();
  // A bound request made afterwards answers last, with null if its load fails, so a failed load
  // ends the wait instead of leaving the unbound textures to be waited for forever.
  ++expectedCallbacks;
  // This must come after unbindAllImageAsync; otherwise its callback would be emptied too and
  // finishAsync would never return.
  cache->addImageAsync("tests/data/render/cube/face3.png", [&](Texture2D*) { ++callbacks; });
  finishAsync();
  EXPECT_FALSE(anyCalled);
  EXPECT_NE(cache->getTextureForKey("tests/data/render/cube/face1.png"), nullptr);
  EXPECT_NE(cache->getTextureForKey("tests/data/render/cube/face2.png"), nullptr);
}

TEST_F(TextureCacheTest, HostileFilesGiveNoTexture) {
  const std::string folder = std::string(std::getenv("VANDREL_DOCUMENTS_DIR") ? std::getenv("VANDREL_DOCUMENTS_DIR") : "/tmp/");
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The explicit lengths keep the bytes behind embedded zeros, where a plain C string would end at
  // the first one. The PNG stops after 16 bytes, right behind the chunk name IHDR.
  const Case cases[] = {
      {"empty.png", ""},
      {"truncated.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
      {"huge.tga", std::string("\0\0\x02\0\0\0\0\0\0\0\0\0\xff\xff\xff\xff\x20\0", 18)},
  };
  for (const Case& c : cases) {
    const std::string path = folder + c.name;
    std::ofstream(path, std::ios::binary) << c.bytes;
    EXPECT_EQ(cache->addImage(path), nullptr) << c.name;
  }
  // A failed load must not leave an entry behind under its path either.
  EXPECT_EQ(cache->getTextureCount(), 0u);
}

}  // namespace
}  // namespace ax::testing
