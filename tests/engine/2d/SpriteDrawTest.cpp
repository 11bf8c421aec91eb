// Sprites drawn through the renderer: the frame's part of the texture, its colour, trimming and
// blending reach the pixels.
#include <gtest/gtest.h>

#include "2d/DrawProgram.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "engine/renderer/RenderFixture.h"
#include "renderer/Texture2D.h"
#include "renderer/backend/Program.h"
#include "renderer/backend/ProgramState.h"
#include "renderer/backend/Texture.h"

#include <algorithm>
#include <new>

namespace ax::testing {
namespace {

class SpriteDrawTest : public RenderFixture {
protected:
  void SetUp() override {
    RenderFixture::SetUp();
    // A 2 x 2 texture: red, green on the top row; blue, white below.
    const uint8_t pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    texture = new Texture2D();
    texture->initWithData(pixels, sizeof(pixels), backend::PixelFormat::RGBA8, backend::PixelFormat::RGBA8, 2, 2);
    texture->setNearestFiltering();
  }
  void TearDown() override {
    PoolManager::getInstance()->getCurrentPool()->clear();
    texture->release();
    RenderFixture::TearDown();
  }

  // Draws the sprite with `parent` as its parent's transform (the projection is the identity,
  // so the parent maps the sprite's points straight into clip space).
  void drawSprite(Sprite* sprite, const Mat4& parent) {
    frame(Color4F(0.0f, 0.0f, 0.0f, 1.0f), [&] { sprite->visit(renderer, parent, 1); });
  }
  // Clip space from -1 to 1 shows points 0 to `size` of the parent.
  static Mat4 showing(float size) {
    Mat4 scale;
    Mat4::createScale(2.0f / size, 2.0f / size, 1.0f, &scale);
    Mat4 shift;
    Mat4::createTranslation(-1.0f, -1.0f, 0.0f, &shift);
    return shift * scale;
  }

  Texture2D* texture = nullptr;
};

TEST_F(SpriteDrawTest, EachFrameShowsItsPartOfTheTexture) {
  struct Case {
    const char* name;
    Rect rect;
    Rgba top, bottom;
  };
  const Case cases[] = {
      {"left column", Rect(0, 0, 1, 2), {255, 0, 0, 255}, {0, 0, 255, 255}},
      {"right column", Rect(1, 0, 1, 2), {0, 255, 0, 255}, {255, 255, 255, 255}},
      {"whole texture", Rect(0, 0, 2, 2), {255, 0, 0, 255}, {0, 0, 255, 255}},
  };
  for (const Case& c : cases) {
    Sprite* sprite = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(texture, c.rect));
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint(Vec2(0.0f, 0.0f));
    // The sprite's own size fills the view.
    const Size size = sprite->getContentSize();
    Mat4 scale;
    Mat4::createScale(size.height / size.width, 1.0f, 1.0f, &scale);
    drawSprite(sprite, showing(size.height) * scale);
    EXPECT_EQ(pixel(2, 2), c.top) << c.name;
    EXPECT_EQ(pixel(2, kHeight - 3), c.bottom) << c.name;
    EXPECT_EQ(sprite->getSpriteFrame()->getRect(), c.rect) << c.name;
  }
}

TEST_F(SpriteDrawTest, ATrimmedFrameSitsAtItsOffsetInItsUntrimmedSize) {
  // A 1 x 1 picture (the white pixel) in a 4 x 4 frame, its centre half a point right of and
  // half a point above the frame's centre: it covers points (2..3, 2..3) of the frame.
  SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(1, 1, 1, 1), false, Vec2(0.5f, 0.5f), Size(4, 4));
  Sprite* sprite = Sprite::createWithSpriteFrame(frame);
  sprite->setAnchorPoint(Vec2(0.0f, 0.0f));
  drawSprite(sprite, showing(4.0f));
  const Rgba white{255, 255, 255, 255};
  const Rgba black{0, 0, 0, 255};
  // The picture lies in the top-right quarter of the view, at its inner corner.
  EXPECT_EQ(pixel(kWidth * 5 / 8, kHeight * 3 / 8), white);
  EXPECT_EQ(pixel(kWidth * 3 / 8, kHeight * 3 / 8), black);
  EXPECT_EQ(pixel(kWidth * 5 / 8, kHeight * 5 / 8), black);
  EXPECT_EQ(sprite->getContentSize(), Size(4, 4));
}

TEST_F(SpriteDrawTest, ColourTintsTheTextureAndASpriteWithoutOneIsAPlainQuad) {
  Sprite* tinted = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(1, 1, 1, 1)));
  tinted->setAnchorPoint(Vec2(0.0f, 0.0f));
  tinted->setColor(Color3B(255, 0, 0));
  drawSprite(tinted, showing(1.0f));
  EXPECT_EQ(pixel(kWidth / 2, kHeight / 2), (Rgba{255, 0, 0, 255}));

  Sprite* plain = Sprite::create();
  plain->setTextureRect(Rect(0, 0, 1, 1));
  plain->setAnchorPoint(Vec2(0.0f, 0.0f));
  plain->setColor(Color3B(0, 255, 0));
  drawSprite(plain, showing(1.0f));
  EXPECT_EQ(pixel(kWidth / 2, kHeight / 2), (Rgba{0, 255, 0, 255}));
  // Half opacity over black: a texture without premultiplied alpha blends by its alpha.
  plain->setOpacity(128);
  drawSprite(plain, showing(1.0f));
  EXPECT_NEAR(pixel(kWidth / 2, kHeight / 2).g, 128, 2);
}

TEST_F(SpriteDrawTest, HiddenSpritesAndEmptyRectanglesDrawNothing) {
  Sprite* hidden = Sprite::createWithTexture(texture);
  hidden->setVisible(false);
  drawSprite(hidden, showing(2.0f));
  Sprite* empty = Sprite::create();
  drawSprite(empty, showing(2.0f));
  EXPECT_EQ(pixel(kWidth / 2, kHeight / 2), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(renderer->getDrawnBatches(), 0u);
}

// A button's face changes program state when it turns grey and back; the new state can be made
// where the freed one lived. Its draw must still write the projection and the texture into it
// (it did not: the button's face vanished after it had been disabled once, in builds whose
// allocator hands the same block straight back).
TEST_F(SpriteDrawTest, AStateMadeWhereAFreedOneLivedIsWrittenAfresh) {
  backend::Program* program = backend::Program::getBuiltinProgram(backend::POSITION_TEXTURE_COLOR);
  ASSERT_NE(program, nullptr);
  alignas(backend::ProgramState) unsigned char storage[sizeof(backend::ProgramState)];
  DrawProgramBinding binding;
  auto* first = new (storage) backend::ProgramState(program);
  binding.apply(first, texture->getBackendTexture());
  ASSERT_FALSE(first->getFragmentTextureInfos().empty());
  first->~ProgramState();

  auto* second = new (storage) backend::ProgramState(program);
  ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
  binding.apply(second, texture->getBackendTexture());
  EXPECT_FALSE(second->getFragmentTextureInfos().empty()) << "the texture was not bound";
  size_t size = 0;
  const uint8_t* uniforms = second->getVertexUniformBuffer(size);
  EXPECT_TRUE(size > 0 && std::any_of(uniforms, uniforms + size, [](uint8_t byte) { return byte != 0; }))
      << "the projection was not written";
  second->~ProgramState();
}

}  // namespace
}  // namespace ax::testing
