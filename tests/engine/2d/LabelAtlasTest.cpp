// Character-map text drawn with fixed cells: which cell each character shows, and the size.
#include <gtest/gtest.h>

#include "2d/LabelAtlas.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/PoolManager.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TrianglesCommand.h"

namespace ax::testing {
namespace {

// Lays out text from a small grid texture and reads the resulting quads straight from the label's
// texture atlas, without drawing. The fixture makes the texture with new and so holds its own
// reference, while the labels belong to the autorelease pool. The teardown clears the pool before
// it releases the texture and destroys the director, so labels go before the texture they use.
class LabelAtlasTest : public ::testing::Test {
protected:
  void SetUp() override {
    // 40 × 20 pixels: 4 columns and 2 rows of 10 × 10 cells.
    std::vector<uint8_t> pixels(40 * 20 * 4, 255);
    texture = new Texture2D();
    texture->initWithData(pixels.data(), pixels.size(), backend::PixelFormat::RGBA8, backend::PixelFormat::RGBA8, 40,
                          20);
  }
  void TearDown() override {
    PoolManager::getInstance()->getCurrentPool()->clear();
    texture->release();
    Director::destroyInstance();
  }
  Texture2D* texture = nullptr;
};

TEST_F(LabelAtlasTest, EachCharacterShowsTheCellOfItsCodeMinusTheFirstCharacter) {
  LabelAtlas* label = LabelAtlas::create("", texture, 10, 10, '0');
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getItemsPerRow(), 4);
  EXPECT_EQ(label->getItemsPerColumn(), 2);
  struct Case {
    char character;
    bool drawn;
    float left, top;  // texture coordinates of the cell's top-left
  };
  // The cell number is the code minus '0', counted along rows of four. '7' is cell 7: column 3 and
  // row 1, so left is 3 / 4 = 0.75 and top is 1 / 2 = 0.5. '8' is one past the last cell and '/'
  // is one before the first.
  const Case cases[] = {
      {'0', true, 0.0f, 0.0f},  {'3', true, 0.75f, 0.0f}, {'4', true, 0.0f, 0.5f},
      {'7', true, 0.75f, 0.5f}, {'8', false, 0, 0},        {'/', false, 0, 0},
  };
  for (const Case& c : cases) {
    // The leading 1 puts the tested character in the second quad, which therefore starts at x =
    // 10.
    label->setString(std::string("1") + c.character);
    // Guards the read of quad 1 below, which would be out of range in a smaller atlas.
    ASSERT_GE(label->getTextureAtlas()->getTotalQuads(), 2u);
    const V3F_C4B_T2F_Quad& quad = label->getTextureAtlas()->getQuads()[1];
    EXPECT_EQ(quad.bl.vertices.x, 10.0f) << c.character;
    if (c.drawn) {
      EXPECT_FLOAT_EQ(quad.tl.texCoords.x, c.left) << c.character;
      EXPECT_FLOAT_EQ(quad.tl.texCoords.y, c.top) << c.character;
      EXPECT_FLOAT_EQ(quad.br.texCoords.x, c.left + 0.25f) << c.character;
      EXPECT_FLOAT_EQ(quad.br.texCoords.y, c.top + 0.5f) << c.character;
      EXPECT_EQ(quad.tr.vertices, Vec3(20.0f, 10.0f, 0.0f)) << c.character;
    } else {
      // No cell: the quad has no area.
      EXPECT_EQ(quad.tr.vertices.x, quad.tl.vertices.x) << c.character;
      EXPECT_EQ(quad.tl.vertices.y, quad.bl.vertices.y) << c.character;
    }
    // A character without a cell still takes its 10 units of width and still counts as a quad.
    EXPECT_EQ(label->getContentSize(), Size(20, 10)) << c.character;
    EXPECT_EQ(label->getQuadsToDraw(), 2u);
  }
  EXPECT_EQ(label->getString(), "1/");
}

TEST_F(LabelAtlasTest, LongerTextGrowsTheAtlasAndColourReachesTheQuads) {
  LabelAtlas* label = LabelAtlas::create("0", texture, 10, 10, '0');
  ASSERT_NE(label, nullptr);
  // The label was made with one character, so twenty need more room than it began with; the width
  // becomes 20 x 10 = 200.
  label->setString("01234567012345670123");
  EXPECT_EQ(label->getQuadsToDraw(), 20u);
  EXPECT_EQ(label->getContentSize(), Size(200, 10));
  label->setColor(Color3B(255, 0, 0));
  // Quad 19 is the last one, so the colour must have reached the part that was added by growing.
  EXPECT_EQ(label->getTextureAtlas()->getQuads()[19].br.colors[1], 0);
  EXPECT_EQ(label->getTextureAtlas()->getQuads()[19].br.colors[0], 255);
  EXPECT_EQ(LabelAtlas::create("0", texture, 0, 10, '0'), nullptr);
  EXPECT_EQ(LabelAtlas::create("0", static_cast<Texture2D*>(nullptr), 10, 10, '0'), nullptr);
}

TEST_F(LabelAtlasTest, IgnoringTheContentScaleFactorMeasuresCellsInPixels) {
  Director::getInstance()->setContentScaleFactor(2.0f);
  LabelAtlas* label = LabelAtlas::create("5", texture, 10, 10, '0');
  ASSERT_NE(label, nullptr);
  // In points the 40 × 20 pixel image is 20 × 10: two cells of 10 points a row, one row.
  EXPECT_EQ(label->getItemsPerRow(), 2);
  EXPECT_EQ(label->getItemsPerColumn(), 1);
  // '5' is cell 5: past the last of the two.
  EXPECT_EQ(label->getTextureAtlas()->getQuads()[0].tr.vertices.x, 0.0f);
  label->setIgnoreContentScaleFactor(true);
  EXPECT_EQ(label->getItemsPerRow(), 4);
  EXPECT_EQ(label->getItemsPerColumn(), 2);
  // With four cells a row again, cell 5 is column 1 of row 1: 1 / 4 = 0.25 and 1 / 2 = 0.5.
  // Changing the setting must rebuild the quads without a new setString.
  EXPECT_FLOAT_EQ(label->getTextureAtlas()->getQuads()[0].tl.texCoords.x, 0.25f);
  EXPECT_FLOAT_EQ(label->getTextureAtlas()->getQuads()[0].tl.texCoords.y, 0.5f);
  Director::getInstance()->setContentScaleFactor(1.0f);
}

}  // namespace
}  // namespace ax::testing
