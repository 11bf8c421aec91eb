// Buttons: the looks of the three states, nine-slicing and ignore size, inset clamping, the
// title and its font, and sizes from the images and the title.
#include <string>

#include "2d/Label.h"
#include "engine/ui/UiData.h"
#include "engine/ui/UiScene.h"
#include "ui/Button.h"
#include "ui/Scale9Sprite.h"

namespace ax::ui::testing {
namespace {

// Each test builds its buttons from small test images and reads the renderers and the title label
// directly. Tests that simulate touches go through placed(), which also names the button "b" in
// the recorded calls.
class ButtonTest : public UiScene {
protected:
    Button* placed(Button* button) {
        // With the anchor at zero the lower left corner sits at (100, 100). The normal image is 48
        // x 24, so the button covers x 100..148 and y 100..124: a touch at (110, 110) hits it and
        // one at (400, 300) misses.
        button->setAnchorPoint(Vec2::ZERO);
        button->setPosition(Vec2(100, 100));
        record(button, "b");
        scene->addChild(button);
        frame();
        return button;
    }
};

TEST_F(ButtonTest, WithoutAPressedImageTheNormalImageZooms) {
    Button* button = placed(Button::create(uiData("button-normal.png")));
    button->setTitleText("Go");
    EXPECT_TRUE(button->isTouchEnabled());
    press(110, 110);
    // The zoom adds 0.1 to the scale of 1, and the title must grow together with the picture.
    EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleX(), 1.1f);
    EXPECT_FLOAT_EQ(button->getTitleLabel()->getScaleY(), 1.1f);
    // Leaving the button drops the zoom at once, while the finger is still down.
    move(400, 300);
    EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(button->getTitleLabel()->getScaleX(), 1.0f);
    lift(400, 300);
    // A lift outside the button ends in "canceled"; neither "ended" nor "click" may appear.
    EXPECT_EQ(calls, (std::vector<std::string>{"b began", "b moved", "b canceled"}));
}

TEST_F(ButtonTest, WithAPressedImageTheImagesSwap) {
    Button* button = placed(Button::create(uiData("button-normal.png"), uiData("button-pressed.png")));
    press(110, 110);
    EXPECT_FALSE(button->getRendererNormal()->isVisible());
    EXPECT_TRUE(button->getRendererClicked()->isVisible());
    // The swap takes the place of the zoom, so the hidden normal image must keep its scale of 1.
    EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleX(), 1.0f);
    lift(110, 110);
    EXPECT_TRUE(button->getRendererNormal()->isVisible());
    EXPECT_FALSE(button->getRendererClicked()->isVisible());
    // An empty name keeps the picture but the button acts as having no pressed image.
    button->loadPressedImage("");
    EXPECT_FALSE(button->isPressedImageLoaded());
    press(110, 110);
    // With no pressed image counted as loaded, the press falls back to zooming the normal image,
    // which therefore has to stay visible.
    EXPECT_TRUE(button->getRendererNormal()->isVisible());
    EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleX(), 1.1f);
    lift(110, 110);
}

// A disabled button shows its disabled image if it has one. Otherwise it keeps the normal renderer
// visible, and greys it only if a normal image was loaded.
TEST_F(ButtonTest, DisabledLooks) {
    struct Case {
        const char* name;
        const char* normal;
        const char* disabled;
        Scale9Sprite::State normalState;
        // Also gives the expectation for the disabled renderer, which must be visible exactly when
        // the normal one is not.
        bool normalVisible;
    };
    const Case cases[] = {
        {"grey normal image", "button-normal.png", "", Scale9Sprite::State::GRAY, true},
        {"no normal image: not grey", "", "", Scale9Sprite::State::NORMAL, true},
        {"a disabled image", "button-normal.png", "button-pressed.png", Scale9Sprite::State::NORMAL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Button* button = Button::create();
        if (*c.normal != '\0') {
            button->loadNormalImage(uiData(c.normal));
        }
        if (*c.disabled != '\0') {
            button->loadDisabledImage(uiData(c.disabled));
        }
        button->setEnabled(false);
        EXPECT_EQ(button->getRendererNormal()->getState(), c.normalState);
        EXPECT_EQ(button->getRendererNormal()->isVisible(), c.normalVisible);
        EXPECT_EQ(button->getRendererDisabled()->isVisible(), !c.normalVisible);
        // Enabling must undo both effects, the grey state and the hidden normal renderer,
        // whichever of them the row produced.
        button->setEnabled(true);
        EXPECT_EQ(button->getRendererNormal()->getState(), Scale9Sprite::State::NORMAL);
        EXPECT_TRUE(button->getRendererNormal()->isVisible());
    }
}

TEST_F(ButtonTest, NineSliceRefusesIgnoreSizeAndClampsInsets) {
    Button* button = Button::create(uiData("button-normal.png"));
    scene->addChild(button);
    EXPECT_TRUE(button->isIgnoringSize());
    EXPECT_EQ(button->getContentSize(), Size(48, 24));
    button->setScale9Enabled(true);
    EXPECT_FALSE(button->isIgnoringSize());
    // While slicing is on, a request to ignore the size is refused, because a sliced button is
    // stretched to a size of its own.
    button->setIgnoreSize(true);
    EXPECT_FALSE(button->isIgnoringSize());
    EXPECT_EQ(button->getRendererNormal()->getRenderingType(), Scale9Sprite::RenderingType::SLICE);
    // The image is 48 x 24. A width of 100 does not fit in 48, so x becomes 48 / 2 = 24 with width
    // 1; a height of 30 does not fit in 24, so y becomes 12 with height 1.
    button->setCapInsets(Rect(4, 4, 100, 30));
    EXPECT_TRUE(button->getCapInsetsNormalRenderer().equals(Rect(24, 12, 1, 1)));
    EXPECT_TRUE(button->getRendererNormal()->getCapInsets().equals(Rect(24, 12, 1, 1)));
    // Insets for an image of no size become 0 at 0.
    EXPECT_TRUE(button->getCapInsetsPressedRenderer().equals(Rect(0, 0, 0, 0)));
    button->setContentSize(Size(200, 60));
    frame();
    EXPECT_EQ(button->getRendererNormal()->getContentSize(), Size(200, 60));
    // Switching slicing off brings back ignoring the size, so the 200 x 60 set above gives way to
    // the image's 48 x 24.
    button->setScale9Enabled(false);
    EXPECT_TRUE(button->isIgnoringSize());
    EXPECT_EQ(button->getContentSize(), Size(48, 24));
}

TEST_F(ButtonTest, TitleTextSizeAndFont) {
    Button* button = Button::create();
    // The label does not exist until a title is first set, so callers of getTitleLabel() must
    // expect null, while getTitleText() still answers an empty string.
    EXPECT_EQ(button->getTitleLabel(), nullptr);
    EXPECT_EQ(button->getTitleText(), "");
    button->setTitleText("Fire");
    ASSERT_NE(button->getTitleLabel(), nullptr);
    EXPECT_FLOAT_EQ(button->getTitleLabel()->getRenderingFontSize(), 12.0f);
    // Ignoring its size, a button without a normal image takes the title's size.
    const Size titleSize = button->getTitleLabel()->getContentSize();
    EXPECT_GT(titleSize.width, 0.0f);
    EXPECT_EQ(button->getContentSize(), titleSize);
    // Setting the same text again must leave the size as it was.
    button->setTitleText("Fire");
    EXPECT_EQ(button->getContentSize(), titleSize);

    // The kind of label follows from the name: this font name gives a STRING_TEXTURE label, and
    // the path of a bitmap font below gives a BMFONT one.
    button->setTitleFontName("Thonburi");
    EXPECT_EQ(button->getTitleLabel()->getLabelType(), Label::LabelType::STRING_TEXTURE);
    EXPECT_EQ(button->getTitleFontName(), "Thonburi");
    button->setTitleFontSize(20.0f);
    EXPECT_FLOAT_EQ(button->getTitleLabel()->getRenderingFontSize(), 20.0f);
    EXPECT_GT(button->getContentSize().height, titleSize.height);

    button->setTitleFontName(kBitmapFontPath());
    EXPECT_EQ(button->getTitleLabel()->getLabelType(), Label::LabelType::BMFONT);
    const Size bitmapSize = button->getContentSize();
    // The font size does not scale a bitmap font's title, so the button keeps its size even at 40.
    button->setTitleFontSize(40.0f);
    EXPECT_EQ(button->getContentSize(), bitmapSize);
    button->setTitleColor(Color3B(10, 20, 30));
    // The title colour has no alpha of its own and arrives in the label as fully opaque, 255.
    EXPECT_EQ(button->getTitleLabel()->getTextColor(), Color4B(10, 20, 30, 255));
}

TEST_F(ButtonTest, ACloneCopiesImagesInsetsAndTitle) {
    Button* model = Button::create(uiData("button-normal.png"), uiData("button-pressed.png"));
    model->setScale9Enabled(true);
    // These insets fit the 48 x 24 image (4 + 40 = 44 and 4 + 16 = 20), so they are stored
    // unclamped and the copy can be compared with the same numbers.
    model->setCapInsets(Rect(4, 4, 40, 16));
    // Differs from the image's 48 x 24, so a match in the copy shows that the set size was carried
    // over.
    model->setContentSize(Size(120, 40));
    model->setTitleText("Copy");
    auto* copy = dynamic_cast<Button*>(model->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isScale9Enabled());
    EXPECT_TRUE(copy->isPressedImageLoaded());
    EXPECT_EQ(copy->getContentSize(), Size(120, 40));
    EXPECT_TRUE(copy->getCapInsetsNormalRenderer().equals(Rect(4, 4, 40, 16)));
    EXPECT_EQ(copy->getTitleText(), "Copy");
    EXPECT_EQ(copy->description(), "Button");
}

}  // namespace
}  // namespace ax::ui::testing
