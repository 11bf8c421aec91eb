// Textures from text, cube textures and nine-patch images: what reaches the GPU, read back.
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "RenderFixture.h"
#include "platform/FileUtils.h"
#include "platform/FontDefinition.h"
#include "platform/linux/text/SystemFont.h"
#include "renderer/Image.h"
#include "renderer/NinePatchImageParser.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "renderer/TextureCube.h"
#include "renderer/backend/Texture.h"
#include "renderer/backend/metal/ResourcesMTL.h"

namespace ax::testing {
namespace {

// The RGBA bytes of a texture's level 0 (or of one cube face).
std::vector<uint8_t> readBack(const std::shared_ptr<mtl::Texture>& texture, uint32_t face = 0) {
  // Four bytes a pixel is assumed here and in the row pitch, so this suits only textures with a
  // four-byte format: a 96 x 96 text box gives 36864 bytes, a 4 x 4 cube face 64. The width is
  // widened to size_t first so that the product is not computed in 32 bits.
  std::vector<uint8_t> bytes(size_t{texture->width()} * texture->height() * 4);
  // A fatal assertion needs a function returning void, so a failed read is only recorded here and
  // the caller goes on.
  EXPECT_TRUE(texture->getBytes(bytes.data(), size_t{texture->width()} * 4, face));
  return bytes;
}

// Where a text's ink lies in its bitmap: the first and last columns and rows with alpha.
struct InkBox {
  // -1 means that no ink was found; the first ink pixel sets all four together.
  int left = -1, right = -1, top = -1, bottom = -1;
};

InkBox inkOf(const std::vector<uint8_t>& rgba, int width, int height) {
  InkBox box;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Alpha is the last of the four bytes: pixel (5, 2) of a 96 wide bitmap has it at (2 * 96 +
      // 5) * 4 + 3 = 791. Alpha of 64 or less counts as empty, so faint edge pixels do not widen
      // the box.
      if (rgba[(size_t(y) * width + x) * 4 + 3] > 64) {
        // The minimum with -1 would stay -1 for good, hence the separate case for the first hit.
        box.left = box.left < 0 ? x : std::min(box.left, x);
        box.right = std::max(box.right, x);
        // Rows are visited in rising order, so the first one with ink is the top and the last one
        // written is the bottom. Columns start again on each row and need the minimum and maximum.
        box.top = box.top < 0 ? y : box.top;
        box.bottom = y;
      }
    }
  }
  return box;
}

class TextTextureTest : public RenderFixture {
protected:
  void SetUp() override {
    RenderFixture::SetUp();
    // Skipping in SetUp keeps the test body from running, but TearDown still runs, so the base
    // fixture must be set up before this point.
    if (SystemFont::findFont("DejaVuSans", 12.0f) == nullptr) {
      GTEST_SKIP() << "the font DejaVu Sans is not installed (Debian package fonts-dejavu-core)";
    }
    definition._fontName = "DejaVuSans";
    definition._fontSize = 12;
    definition._fontFillColor = Color3B(255, 255, 255);
  }
  void TearDown() override {
    // The default format is static and outlives the test. Resetting it here also covers a test
    // that stopped at a fatal assertion, so later tests do not inherit RGBA4.
    Texture2D::setDefaultAlphaPixelFormat(backend::PixelFormat::RGBA8);
    RenderFixture::TearDown();
  }

  // GoogleTest builds a new fixture object for each test, so what one test changes here does not
  // reach the next.
  FontDefinition definition;
};

TEST_F(TextTextureTest, TextSitsWhereItsAlignmentPutsItInTheBox) {
  // A short word in a box much larger than the word: each alignment must move the ink to its
  // side of the box, horizontally and vertically, not along the other axis.
  constexpr int kBox = 96;
  struct Case {
    TextHAlignment horizontal;
    TextVAlignment vertical;
    bool inkLeft, inkRight, inkTop, inkBottom;  // ink within a quarter of that edge
  };
  // A centred axis expects ink near neither of its edges, so both of its flags are false.
  const Case cases[] = {
      {TextHAlignment::LEFT, TextVAlignment::TOP, true, false, true, false},
      {TextHAlignment::RIGHT, TextVAlignment::TOP, false, true, true, false},
      {TextHAlignment::CENTER, TextVAlignment::BOTTOM, false, false, false, true},
      {TextHAlignment::LEFT, TextVAlignment::BOTTOM, true, false, false, true},
      {TextHAlignment::RIGHT, TextVAlignment::CENTER, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.horizontal) << " " << int(c.vertical));
    definition._alignment = c.horizontal;
    definition._vertAlignment = c.vertical;
    definition._dimensions = Size(kBox, kBox);
    Texture2D texture;
    ASSERT_TRUE(texture.initWithString("Ab", definition));
    // inkOf indexes with kBox while readBack sizes its buffer from the texture, so the two sizes
    // must agree before the scan.
    ASSERT_EQ(texture.getPixelsWide(), kBox);
    ASSERT_EQ(texture.getPixelsHigh(), kBox);
    EXPECT_TRUE(texture.hasPremultipliedAlpha());
    const auto* backendTexture = static_cast<backend::TextureMTL*>(texture.getBackendTexture());
    const InkBox ink = inkOf(readBack(backendTexture->getHandler()), kBox, kBox);
    // Without ink, left is -1, which is below 24 and would pass for ink at the left edge.
    ASSERT_GE(ink.left, 0) << "no ink";
    // The outer quarters of the 96 pixel box are 0 to 23 and 72 to 95. Comparing two booleans
    // checks both directions: ink from column 2 to 17 must count as left and must not count as
    // right.
    EXPECT_EQ(ink.left < kBox / 4, c.inkLeft) << ink.left;
    EXPECT_EQ(ink.right >= kBox * 3 / 4, c.inkRight) << ink.right;
    EXPECT_EQ(ink.top < kBox / 4, c.inkTop) << ink.top;
    EXPECT_EQ(ink.bottom >= kBox * 3 / 4, c.inkBottom) << ink.bottom;
  }
}

TEST_F(TextTextureTest, SizesFollowTheContentScaleAndTheDefaultFormat) {
  Texture2D single;
  ASSERT_TRUE(single.initWithString("Wide text", definition));
  Director::getInstance()->setContentScaleFactor(2.0f);
  // The default is taken when a texture is made, so the one created above keeps RGBA8 and only the
  // next one gets RGBA4.
  Texture2D::setDefaultAlphaPixelFormat(backend::PixelFormat::RGBA4);
  Texture2D doubled;
  ASSERT_TRUE(doubled.initWithString("Wide text", definition));
  Director::getInstance()->setContentScaleFactor(1.0f);
  // Twice the font size measures about twice as wide; the content size in points stays.
  EXPECT_NEAR(doubled.getPixelsWide(), 2 * single.getPixelsWide(), 4);
  EXPECT_EQ(single.getPixelFormat(), backend::PixelFormat::RGBA8);
  EXPECT_EQ(doubled.getPixelFormat(), backend::PixelFormat::RGBA4);
}

TEST_F(TextTextureTest, NothingToDrawGivesNoTexture) {
  Texture2D texture;
  EXPECT_FALSE(texture.initWithString("", definition));
  // This value is none of the alignments used above, so text that could be drawn is refused for
  // its alignment alone.
  definition._alignment = static_cast<TextHAlignment>(7);
  EXPECT_FALSE(texture.initWithString("text", definition));
  // The same object went through both attempts; a format of NONE shows that neither left anything
  // half made.
  EXPECT_EQ(texture.getPixelFormat(), backend::PixelFormat::NONE);
}

using TextureCubeTest = RenderFixture;

std::string cubeFile(const std::string& name) { return std::string("tests/data/render/cube/") + name; }

TEST_F(TextureCubeTest, SixFacesReachTheirSlotsWithAlphaAndWithout) {
  TextureCube* cube = TextureCube::create(cubeFile("face0.png"), cubeFile("face1.png"), cubeFile("face2.png"),
                                          cubeFile("face3.png"), cubeFile("face4.png"), cubeFile("face5.png"));
  ASSERT_NE(cube, nullptr);
  EXPECT_EQ(cube->getImagePaths()[3], cubeFile("face3.png"));
  const auto* backendCube = static_cast<backend::TextureCubeMTL*>(cube->getBackendTexture());
  // The cast above checks nothing at run time, so this stops the test before faces are read from a
  // texture of another kind.
  ASSERT_EQ(backendCube->getTextureType(), backend::TextureType::TEXTURE_CUBE);
  // Even faces are RGBA with alpha 200 (premultiplied on decoding), odd ones RGB.
  const Rgba expected[6] = {{200, 0, 0, 200},   {0, 255, 0, 255},   {0, 0, 200, 200},
                            {255, 255, 0, 255}, {0, 200, 200, 200}, {255, 0, 255, 255}};
  for (uint32_t face = 0; face < 6; ++face) {
    const std::vector<uint8_t> bytes = readBack(backendCube->getHandler(), face);
    ASSERT_EQ(bytes.size(), 4u * 4u * 4u);
    // In a face four pixels wide, byte 20 starts pixel 5, which is column 1 of row 1, and byte 60
    // starts pixel 15, the last one. An inner pixel and a corner together show that the whole face
    // arrived.
    EXPECT_EQ((Rgba{bytes[20], bytes[21], bytes[22], bytes[23]}), expected[face]) << "face " << face;
    EXPECT_EQ((Rgba{bytes[60], bytes[61], bytes[62], bytes[63]}), expected[face]) << "face " << face;
  }
}

TEST_F(TextureCubeTest, AFaceMissingOrOfAnotherSizeGivesNoCube) {
  const std::string good = cubeFile("face0.png");
  const std::vector<std::string> badFaces = {cubeFile("wide.png"), cubeFile("no-such-face.png"),
                                             "tests/data/render/render-check.png"};
  for (const std::string& bad : badFaces) {
    // The bad face comes fourth, behind three good ones, so checking only the first image would
    // not be enough to refuse it.
    EXPECT_EQ(TextureCube::create(good, good, good, bad, good, good), nullptr) << bad;
  }
}

TEST(NinePatchImageParserTest, NamesOfNinePatchImages) {
  // The suffix must match in lower case and must have a name before it, so ".9.png" alone does not
  // count.
  const std::pair<const char*, bool> cases[] = {
      {"button.9.png", true}, {"a.9.png", true}, {".9.png", false}, {"button.png", false}, {"button.9.PNG", false}};
  for (const auto& [path, expected] : cases) {
    EXPECT_EQ(NinePatchImageParser::isNinePatchImage(path), expected) << path;
  }
}

TEST(NinePatchImageParserTest, MarkersInTheBorderGiveTheStretchRectangle) {
  // A 6 x 5 picture: transparent border, opaque white inside, black markers where asked.
  struct Case {
    const char* name;
    int firstColumn, lastColumn;  // marked columns of the top row; -1 for none
    int firstRow, lastRow;        // marked rows of the left column
    Rect expected;
  };
  // The result leaves out the one pixel border, so its origin is the first marked position minus
  // one and its size is last - first + 1. Column 2 and row 1 give (1, 0, 1, 1); columns 1 to 4 and
  // rows 1 to 3 give (0, 0, 4, 3). Marks on one axis only give no rectangle.
  const Case cases[] = {
      {"one pixel each way", 2, 2, 1, 1, Rect(1, 0, 1, 1)},
      {"whole inside", 1, 4, 1, 3, Rect(0, 0, 4, 3)},
      {"corners are not markers", 0, 5, 0, 4, Rect(0, 0, 4, 3)},
      {"no column marked", -1, -1, 1, 2, Rect::ZERO},
  };
  constexpr int kWidth = 6;
  constexpr int kHeight = 5;
  for (const Case& c : cases) {
    std::vector<uint8_t> pixels(kWidth * kHeight * 4, 0);
    // The bounds leave out the outermost pixels, so columns 1 to 4 of rows 1 to 3 turn white and
    // the border stays transparent.
    for (int y = 1; y + 1 < kHeight; ++y) {
      for (int x = 1; x + 1 < kWidth; ++x) {
        std::fill_n(&pixels[(y * kWidth + x) * 4], 4, 255);
      }
    }
    // The colour bytes of the border are already zero, so raising alpha alone makes a black
    // marker.
    auto mark = [&](int x, int y) { pixels[(y * kWidth + x) * 4 + 3] = 255; };
    // A first index of -1 fails the condition at once and marks nothing.
    for (int x = c.firstColumn; x >= 0 && x <= c.lastColumn; ++x) mark(x, 0);
    for (int y = c.firstRow; y >= 0 && y <= c.lastRow; ++y) mark(0, y);
    auto* image = new Image();
    ASSERT_TRUE(image->initWithRawData(pixels.data(), pixels.size(), kWidth, kHeight, 8, false));
    EXPECT_EQ(NinePatchImageParser(image, Rect(0, 0, kWidth, kHeight), false).getRecognizedCapInset(), c.expected)
        << c.name;
    // A frame reaching past the image is not read.
    EXPECT_EQ(NinePatchImageParser(image, Rect(1, 0, kWidth, kHeight), false).getRecognizedCapInset(), Rect::ZERO)
        << c.name;
    // The parsers were handed this bare pointer, so the reference from new is given up only after
    // the last of them.
    image->release();
  }
}

TEST(NinePatchImageParserTest, PicturesUnderThreeByThreeHaveNoInsets) {
  struct Case {
    int width, height;
    bool logged;
  };
  // The cases 2 x 5 and 5 x 2 show that one short side is enough for a refusal.
  const Case cases[] = {{1, 1, true}, {2, 2, true}, {2, 5, true}, {5, 2, true}, {3, 3, false}};
  for (const Case& c : cases) {
    // Every pixel black and opaque: a marker wherever the parser looks.
    const std::vector<uint8_t> pixels(static_cast<size_t>(c.width * c.height * 4), 0);
    std::vector<uint8_t> opaque = pixels;
    for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
    auto* image = new Image();
    ASSERT_TRUE(image->initWithRawData(opaque.data(), opaque.size(), c.width, c.height, 8, false));
    ::testing::internal::CaptureStdout();
    const Rect insets = NinePatchImageParser(image, Rect(0, 0, c.width, c.height), false).getRecognizedCapInset();
    // The capture ends before the expectations, so their failure messages reach the real output.
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("too small") != std::string::npos, c.logged) << c.width << " x " << c.height << ": " << log;
    if (c.logged) {
      EXPECT_EQ(insets, Rect::ZERO) << c.width << " x " << c.height;
    } else {
      // In a 3 x 3 picture only column 1 and row 1 lie between the corners, which leaves a single
      // pixel at the origin.
      EXPECT_EQ(insets, Rect(0, 0, 1, 1));
    }
    image->release();
  }
}

TEST(NinePatchInfoTest, FramesKeepTheirOwnInsetsAndOthersGetTheTexturesOwn) {
  Texture2D texture;
  EXPECT_FALSE(texture.isContain9PatchInfo());
  // Frames are only compared by address here.
  int first = 0;
  int second = 0;
  auto* frame = reinterpret_cast<SpriteFrame*>(&first);
  auto* other = reinterpret_cast<SpriteFrame*>(&second);
  texture.addSpriteFrameCapInset(frame, Rect(1, 2, 3, 4));
  EXPECT_TRUE(texture.isContain9PatchInfo());
  // A frame without an entry falls back to the texture's own inset, which is still unset here and
  // therefore zero.
  EXPECT_EQ(texture.getSpriteFrameCapInset(other), Rect::ZERO);
  // A null frame is the key for the texture's own inset.
  texture.addSpriteFrameCapInset(nullptr, Rect(5, 5, 5, 5));
  EXPECT_EQ(texture.getSpriteFrameCapInset(nullptr), Rect(5, 5, 5, 5));
  EXPECT_EQ(texture.getSpriteFrameCapInset(other), Rect(5, 5, 5, 5));
  EXPECT_EQ(texture.getSpriteFrameCapInset(frame), Rect(1, 2, 3, 4));
  // Removing an entry uncovers the texture's own inset again instead of leaving zero.
  texture.removeSpriteFrameCapInset(frame);
  EXPECT_EQ(texture.getSpriteFrameCapInset(frame), Rect(5, 5, 5, 5));
  texture.addSpriteFrameCapInset(frame, Rect(0, 0, 2, 2));
  EXPECT_EQ(texture.getSpriteFrameCapInset(frame), Rect(0, 0, 2, 2));
}

class NinePatchCacheTest : public RenderFixture {
protected:
  void TearDown() override {
    cache->release();
    RenderFixture::TearDown();
  }
  // Made with the fixture object, so before SetUp runs, and new for each test.
  TextureCache* cache = new TextureCache();
};

TEST_F(NinePatchCacheTest, NinePatchFilesCarryTheirInsetsSynchronouslyAndAsynchronously) {
  Texture2D* panel = cache->addImage("tests/data/render/panel.9.png");
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->isContain9PatchInfo());
  EXPECT_EQ(panel->getSpriteFrameCapInset(nullptr), Rect(1, 1, 2, 2));
  Texture2D* plain = cache->addImage("tests/data/render/cube/face0.png");
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->isContain9PatchInfo());

  // A cached texture would answer the next request directly, so it is removed to force a real
  // load. The pointer must not be used after this.
  cache->removeTexture(panel);
  Texture2D* loaded = nullptr;
  bool called = false;
  cache->addImageAsync("tests/data/render/panel.9.png", [&](Texture2D* texture) {
    loaded = texture;
    called = true;
  });
  // The loader thread always answers; the test runner's time limit guards a fault.
  while (!called) {
    // The callback runs inside this call on the test's own thread, so plain variables are enough
    // for its results.
    cache->addImageAsyncCallBack(0.0f);
    std::this_thread::yield();
  }
  // The loader thread must have ended before TearDown releases the cache.
  cache->waitForQuit();
  ASSERT_NE(loaded, nullptr);
  ASSERT_TRUE(loaded->isContain9PatchInfo());
  EXPECT_EQ(loaded->getSpriteFrameCapInset(nullptr), Rect(1, 1, 2, 2));
}

}  // namespace
}  // namespace ax::testing
