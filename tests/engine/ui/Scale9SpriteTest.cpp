// The nine-slice sprite's insets: thirds for zero insets, clamping, keeping the insets across
// loads and rendering types, nine-patch images and images that cannot be loaded.
#include <string>

#include "engine/ui/UiData.h"
#include "engine/ui/UiScene.h"
#include "ui/Scale9Sprite.h"
#include "ui/SpriteSupport.h"

namespace ax::ui::testing {
namespace {

using Scale9SpriteTest = UiScene;

// Distances from the four edges of the image, not a rectangle. On the 90 × 60 panel, Rect(10, 5,
// 60, 40) gives left 10, top 5, right 90 - 10 - 60 = 20 and bottom 60 - 5 - 40 = 15.
struct Insets {
    float left, top, right, bottom;
};

// The rectangle's y is compared with the top inset, so cap insets count downwards from the image's
// top edge.
void expectInsets(const Scale9Sprite* sprite, const Insets& expected) {
    EXPECT_FLOAT_EQ(sprite->getInsetLeft(), expected.left);
    EXPECT_FLOAT_EQ(sprite->getInsetTop(), expected.top);
    EXPECT_FLOAT_EQ(sprite->getInsetRight(), expected.right);
    EXPECT_FLOAT_EQ(sprite->getInsetBottom(), expected.bottom);
}

TEST_F(Scale9SpriteTest, InsetsAreClampedToTheImage) {
    struct Case {
        const char* name;
        Rect capInsets;
        Insets expected;
    };
    // The image is 90 × 60.
    const Case cases[] = {
        {"zero insets mean thirds", Rect::ZERO, {30, 20, 30, 20}},
        {"insets inside the image", Rect(10, 5, 60, 40), {10, 5, 20, 15}},
        {"left beyond the width starts at 0", Rect(95, 5, 10, 10), {0, 5, 80, 45}},
        {"a width larger than the image becomes 1", Rect(10, 5, 200, 10), {10, 5, 79, 45}},
        {"a height larger than the image becomes 1", Rect(10, 5, 10, 61), {10, 5, 70, 54}},
    };
    // The start is corrected first, then the size. A left of 95 lies beyond 90 and becomes 0, so a
    // width of 10 leaves 80 on the right. A width of 200 becomes 1, leaving 90 - 10 - 1 = 79, and
    // a height of 61 becomes 1, leaving 60 - 5 - 1 = 54.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scale9Sprite* sprite = Scale9Sprite::create();
        ASSERT_TRUE(sprite->initWithFile(uiData("panel-90x60.png"), Rect::ZERO, c.capInsets));
        // Whatever the insets are, the size is that of the whole image.
        EXPECT_EQ(sprite->getContentSize(), Size(90, 60));
        expectInsets(sprite, c.expected);
    }
}

TEST_F(Scale9SpriteTest, LoadsAndRenderingTypesKeepTheInsets) {
    Scale9Sprite* sprite = Scale9Sprite::create();
    ASSERT_TRUE(sprite->initWithFile(uiData("panel-90x60.png")));
    sprite->setCapInsets(Rect(10, 5, 60, 40));
    // The simple type draws without slices, but the insets must outlast it so that going back to
    // slices finds them again.
    sprite->setRenderingType(Scale9Sprite::RenderingType::SIMPLE);
    sprite->setRenderingType(Scale9Sprite::RenderingType::SLICE);
    expectInsets(sprite, {10, 5, 20, 15});
    // A new image of another size keeps the inset rectangle, clamped to it.
    ASSERT_TRUE(sprite->initWithFile(uiData("button-normal.png")));
    EXPECT_EQ(sprite->getContentSize(), Size(48, 24));
    // The rectangle is still 60 × 40, both larger than the 48 × 24 image, so both become 1: right
    // 48 - 10 - 1 = 37 and bottom 24 - 5 - 1 = 18.
    expectInsets(sprite, {10, 5, 37, 18});
    // Insets are measured on the image, so stretching the sprite leaves them as they are.
    sprite->setPreferredSize(Size(300, 100));
    EXPECT_EQ(sprite->getPreferredSize(), Size(300, 100));
    expectInsets(sprite, {10, 5, 37, 18});
}

TEST_F(Scale9SpriteTest, ThePictureLoaderKeepsTheInsetsAndIgnoresAnEmptyName) {
    for (const Widget::TextureResType type : {Widget::TextureResType::LOCAL, Widget::TextureResType::PLIST}) {
        SCOPED_TRACE(static_cast<int>(type));
        Scale9Sprite* sprite = Scale9Sprite::create();
        ASSERT_TRUE(sprite->initWithFile(uiData("panel-90x60.png")));
        sprite->setCapInsets(Rect(10, 5, 60, 40));
        // An empty name leaves the sprite with the picture it has, for a file as well as for a
        // sprite frame.
        spritesupport::loadPicture(sprite, "", type);
        EXPECT_EQ(sprite->getContentSize(), Size(90, 60));
        expectInsets(sprite, {10, 5, 20, 15});
    }
    Scale9Sprite* sprite = Scale9Sprite::create();
    ASSERT_TRUE(sprite->initWithFile(uiData("panel-90x60.png")));
    sprite->setCapInsets(Rect(10, 5, 60, 40));
    // A real name goes through the same clamping as a direct load, hence the same 37 and 18.
    spritesupport::loadPicture(sprite, uiData("button-normal.png"), Widget::TextureResType::LOCAL);
    EXPECT_EQ(sprite->getContentSize(), Size(48, 24));
    expectInsets(sprite, {10, 5, 37, 18});
}

TEST_F(Scale9SpriteTest, ANinePatchImageUsesItsOwnInsets) {
    Scale9Sprite* sprite = Scale9Sprite::create();
    // The insets passed in differ on purpose from the ones in the image: (1, 1, 2, 2) read back
    // below shows that the image's own win.
    ASSERT_TRUE(sprite->initWithFile(std::string(std::getenv("VANDREL_TEST_DATA")) + "render/panel.9.png", Rect::ZERO,
                                     Rect(1, 1, 1, 1)));
    EXPECT_TRUE(sprite->isNinePatch());
    // The one-pixel marker border is dropped.
    EXPECT_EQ(sprite->getContentSize(), Size(5, 4));
    EXPECT_TRUE(sprite->getCapInsets().equals(Rect(1, 1, 2, 2)));
}

TEST_F(Scale9SpriteTest, AnImageThatCannotBeLoadedLeavesTheSpriteEmpty) {
    Scale9Sprite* sprite = Scale9Sprite::create();
    // A good image is loaded first, so that the zero size afterwards shows a failed load clearing
    // the old picture and not a sprite that never had one.
    ASSERT_TRUE(sprite->initWithFile(uiData("panel-90x60.png")));
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(sprite->initWithFile(uiData("missing.png")));
    EXPECT_FALSE(sprite->initWithSpriteFrameName("no-such-frame"));
    // The messages go to standard output. Reading them ends the capture, so it comes before the
    // checks, whose own output then appears as usual.
    const std::string logged = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(sprite->getContentSize(), Size::ZERO);
    EXPECT_TRUE(sprite->getTextureRect().equals(Rect::ZERO));
    EXPECT_NE(logged.find("Scale9Sprite: can't load image \"" + uiData("missing.png") + "\"; the image stays empty"),
              std::string::npos)
        << logged;
    EXPECT_NE(logged.find("Scale9Sprite: can't load sprite frame \"no-such-frame\""), std::string::npos) << logged;
}

TEST_F(Scale9SpriteTest, CopySettingsCarriesInsetsTypeAndState) {
    Scale9Sprite* model = Scale9Sprite::create();
    ASSERT_TRUE(model->initWithFile(uiData("panel-90x60.png")));
    model->setCapInsets(Rect(10, 5, 60, 40));
    // The insets are not in use under the simple type, and they still have to be copied.
    model->setRenderingType(Scale9Sprite::RenderingType::SIMPLE);
    model->setState(Scale9Sprite::State::GRAY);
    model->setPreferredSize(Size(120, 80));
    Scale9Sprite* copy = Scale9Sprite::create();
    model->copySettingsTo(copy);
    EXPECT_EQ(copy->getRenderingType(), Scale9Sprite::RenderingType::SIMPLE);
    EXPECT_EQ(copy->getState(), Scale9Sprite::State::GRAY);
    EXPECT_EQ(copy->getContentSize(), Size(120, 80));
    // The right and bottom insets of 20 and 15 come out only for a 90 × 60 image, so this also
    // shows that the copy took over the image.
    expectInsets(copy, {10, 5, 20, 15});
}

}  // namespace
}  // namespace ax::ui::testing
